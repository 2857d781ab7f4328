#include "Clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <cstring>
#include <limits>
#include <new>

TClipboardText MakeClipboardText(const TListSnapshot& snapshot,
                                 const std::vector<TLineRange>& ranges, std::uint64_t memoryLimit,
                                 const std::atomic<bool>* cancel,
                                 std::atomic<std::uint64_t>* progress) {
    TClipboardText text;
    auto cancelled = [&] { return cancel != nullptr && cancel->load(std::memory_order_relaxed); };
    // Whole runs of lines at a time: the list keeps them with their '\n' already, which is
    // what joins the lines of the copy.
    const TUtf8Encoder encoder;
    std::uint64_t bytes = 0;
    for (const TLineRange& range : ranges) {
        bool whole = snapshot.ForEachSpan(range.First, std::min(range.Last, snapshot.Count() - 1),
                                          [&](std::string_view span, std::size_t lines) {
                                              bytes += encoder.Utf8Length(span);
                                              text.Lines += lines;
                                              return !cancelled();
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
    char* out = text.Utf8.data();
    std::uint64_t done = 0;
    for (const TLineRange& range : ranges) {
        bool whole = snapshot.ForEachSpan(range.First, std::min(range.Last, snapshot.Count() - 1),
                                          [&](std::string_view span, std::size_t lines) {
                                              if (encoder.Utf8Length(span) == span.size()) {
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
        if (!whole) {
            text.Utf8.clear();
            text.Cancelled = true;
            return text;
        }
    }
    text.Utf8.resize(static_cast<qsizetype>(length));
    return text;
}

void SetClipboardText(QByteArray utf8) {
    auto* data = new QMimeData;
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
