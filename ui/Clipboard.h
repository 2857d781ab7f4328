// The text that a copy of list lines puts on the clipboard, made off the window's thread.
#pragma once

#include "ui/ListItems.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

// Text for the clipboard: lines joined by '\n', as UTF-8.
struct TClipboardText {
    QByteArray Utf8;
    std::uint64_t Lines = 0;
    // The text would not fit in the memory allowed, or could not be had.
    bool Refused = false;
    bool Cancelled = false;
};

// Makes the clipboard text of the ranges of a snapshot, in order. Refuses, before taking the
// memory, a text longer than `memoryLimit` bytes. Looks at `cancel` and counts the lines done
// in `progress` as it goes; both may be null.
TClipboardText MakeClipboardText(const TListSnapshot& snapshot,
                                 const std::vector<TLineRange>& ranges, std::uint64_t memoryLimit,
                                 const std::atomic<bool>* cancel,
                                 std::atomic<std::uint64_t>* progress);

// Hands UTF-8 text to the clipboard without converting it again: a program that pastes gets
// these bytes as they are.
void SetClipboardText(QByteArray utf8);

// Copies of list lines to the clipboard, made as the main window makes its own: a copy of
// more than QuickBytes is made by a thread of its own while the window goes on answering, and
// handed to the clipboard on the window's thread once made; a smaller one is made at once.
class TClipboardCopy : public QObject {
public:
    static constexpr std::uint64_t QuickBytes = std::uint64_t{1} << 20;

    explicit TClipboardCopy(QObject* parent);
    // Stops a copy still being made.
    ~TClipboardCopy() override;
    // Stops a copy still being made, then copies the ranges of `snapshot`; a text longer than
    // `memoryLimit` bytes, or one that cannot be had, is not copied, and OnRefused is called
    // with its number of lines.
    void Start(TListSnapshot snapshot, std::vector<TLineRange> ranges, std::uint64_t memoryLimit);
    // Stops a copy still being made within milliseconds, leaving the clipboard as it was.
    void Stop();
    bool IsCopying() const { return Active; }
    std::function<void(std::uint64_t lines)> OnRefused;

private:
    void Finish(std::uint64_t copy, TClipboardText&& text);
    void Take(TClipboardText&& text);
    std::thread Thread;
    std::atomic<bool> Cancel{false};
    // The result of a copy stopped meanwhile carries an old number, and is dropped.
    std::uint64_t Number = 0;
    bool Active = false;
};
