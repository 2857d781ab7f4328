#include "ui/Clipboard.h"

#include "analysis/CompiledTable.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

using namespace Analizator;

namespace {

// Whether the lines of a block are ASCII whatever their digits: a compiled table's always
// are, so their UTF-8 is as long as they are, known without making them.
bool AsciiBits(const TRowBlock& rows) {
    const TBitRows* bits = rows.Bits();
    if (bits == nullptr || !IsAscii(bits->Table->ResultLayout())) {
        return false;
    }
    for (const TCompiledTable::TChoice& choice : bits->Table->Choices()) {
        for (const std::string& text : choice.Texts) {
            if (!IsAscii(text)) {
                return false;
            }
        }
    }
    return true;
}

// Lets the kernel back a text of hundreds of megabytes with large pages where it can: its
// first writes then fault a few hundred times, not a page of 4 KB at a time.
void PreferLargePages([[maybe_unused]] QByteArray& text) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t Large = std::uintptr_t{2} << 20;
    const auto from = (reinterpret_cast<std::uintptr_t>(text.data()) + Large - 1) / Large * Large;
    const auto end = reinterpret_cast<std::uintptr_t>(text.data() + text.size()) / Large * Large;
    if (from < end) {
        ::madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
    }
#endif
}

} // namespace

TClipboardText MakeClipboardText(const TListSnapshot& snapshot,
                                 const std::vector<TLineRange>& ranges, std::uint64_t memoryLimit,
                                 const std::atomic<bool>* cancel,
                                 std::atomic<std::uint64_t>* progress) {
    TClipboardText text;
    auto cancelled = [&] { return cancel != nullptr && cancel->load(std::memory_order_relaxed); };
    // Whole runs of lines at a time: the list keeps them with their '\n' already, which is
    // what joins the lines of the copy.
    const TUtf8Encoder encoder;
    std::string made;
    std::uint64_t bytes = 0;
    for (const TLineRange& range : ranges) {
        const bool whole = snapshot.ForEachBlock(
            range.First, std::min(range.Last, snapshot.Count() - 1),
            [&](const TRowBlock& rows, std::size_t from, std::size_t to) {
                text.Lines += to - from + 1;
                if (AsciiBits(rows)) {
                    bytes += rows.LinesBytes(from, to);
                    return !cancelled();
                }
                return ForEachRunOfLines(rows, from, to, made,
                                         [&](std::string_view span, std::size_t) {
                                             bytes += encoder.Utf8Length(span);
                                             return !cancelled();
                                         });
            });
        if (!whole) {
            text.Cancelled = true;
            return text;
        }
    }
    // No '\n' after the last line.
    const std::uint64_t length = bytes > 0 ? bytes - 1 : 0;
    if (length > memoryLimit ||
        bytes > static_cast<std::uint64_t>(std::numeric_limits<qsizetype>::max())) {
        text.Refused = true;
        return text;
    }
    try {
        text.Utf8.resize(static_cast<qsizetype>(bytes));
    } catch (const std::bad_alloc&) {
        text.Refused = true;
        return text;
    }
    PreferLargePages(text.Utf8);
    char* out = text.Utf8.data();
    std::uint64_t done = 0;
    for (const TLineRange& range : ranges) {
        const bool whole = snapshot.ForEachBlock(
            range.First, std::min(range.Last, snapshot.Count() - 1),
            [&](const TRowBlock& rows, std::size_t from, std::size_t to) {
                const bool ascii = AsciiBits(rows);
                return ForEachRunOfLines(rows, from, to, made,
                                         [&](std::string_view span, std::size_t lines) {
                                             if (ascii || encoder.Utf8Length(span) == span.size()) {
                                                 std::memcpy(out, span.data(), span.size());
                                                 out += span.size();
                                             } else {
                                                 out = encoder.Write(out, span);
                                             }
                                             done += lines;
                                             if (progress != nullptr) {
                                                 progress->store(done, std::memory_order_relaxed);
                                             }
                                             return !cancelled();
                                         });
            });
        if (!whole) {
            text.Utf8.clear();
            text.Cancelled = true;
            return text;
        }
    }
    text.Utf8.resize(static_cast<qsizetype>(length));
    return text;
}

namespace {

// Drops the text. Its pages given back a piece at a time leave the address space to the
// other threads meanwhile, which one unmapping of them all would hold up until it is done.
void Release(QByteArray& text) {
#if defined(__linux__)
    if (text.isDetached()) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        auto from = (reinterpret_cast<std::uintptr_t>(text.data()) + page - 1) / page * page;
        const auto end = reinterpret_cast<std::uintptr_t>(text.data() + text.size()) / page * page;
        constexpr std::uintptr_t Piece = std::uintptr_t{4} << 20;
        for (; from + Piece <= end; from += Piece) {
            ::madvise(reinterpret_cast<void*>(from), Piece, MADV_DONTNEED);
        }
    }
#endif
    text = QByteArray();
}

// The clipboard deletes its data on the window's thread when it is replaced or cleared; giving
// back the pages of a copy of millions of rows takes tens of milliseconds, so the last
// reference to a big text is dropped on a thread of its own.
class TReleasedApartMimeData : public QMimeData {
public:
    explicit TReleasedApartMimeData(QByteArray text) : Text(std::move(text)) {}
    ~TReleasedApartMimeData() override {
        clear();
        if (Text.size() < (qsizetype{1} << 24)) {
            return;
        }
        try {
            std::thread([text = std::move(Text)]() mutable { Release(text); }).detach();
        } catch (const std::system_error&) {
            // No thread to be had: the text goes here, as any other would.
        }
    }

private:
    QByteArray Text;
};

} // namespace

void SetClipboardText(QByteArray utf8) {
    auto* data = new TReleasedApartMimeData(utf8);
    data->setData(QStringLiteral("text/plain;charset=utf-8"), utf8);
    data->setData(QStringLiteral("text/plain"), utf8);
    QApplication::clipboard()->setMimeData(data);
}

TClipboardCopy::TClipboardCopy(QObject* parent) : QObject(parent) {}

TClipboardCopy::~TClipboardCopy() {
    Stop();
}

void TClipboardCopy::Stop() {
    if (Thread.joinable()) {
        Cancel = true;
        Thread.join();
    }
    ++Number;
    Active = false;
}

void TClipboardCopy::Start(TListSnapshot snapshot, std::vector<TLineRange> ranges,
                           std::uint64_t memoryLimit) {
    Stop();
    std::uint64_t bytes = 0;
    for (const TLineRange& range : ranges) {
        bytes += snapshot.SpanBytes(range.First, range.Last);
    }
    if (bytes == 0) {
        return;
    }
    if (bytes <= QuickBytes) {
        Take(MakeClipboardText(snapshot, ranges, memoryLimit, nullptr, nullptr));
        return;
    }
    Cancel = false;
    Active = true;
    const std::uint64_t copy = Number;
    Thread = std::thread([this, copy, memoryLimit, snapshot = std::move(snapshot),
                          ranges = std::move(ranges)] {
        TClipboardText text = MakeClipboardText(snapshot, ranges, memoryLimit, &Cancel, nullptr);
        QMetaObject::invokeMethod(
            this, [this, copy, text = std::move(text)]() mutable { Finish(copy, std::move(text)); },
            Qt::QueuedConnection);
    });
}

void TClipboardCopy::Finish(std::uint64_t copy, TClipboardText&& text) {
    if (copy != Number) {
        return;
    }
    // The thread's last act was to post this.
    Stop();
    Take(std::move(text));
}

void TClipboardCopy::Take(TClipboardText&& text) {
    if (text.Refused) {
        if (OnRefused) {
            OnRefused(text.Lines);
        }
    } else if (!text.Cancelled) {
        SetClipboardText(std::move(text.Utf8));
    }
}
