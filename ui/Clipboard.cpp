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
