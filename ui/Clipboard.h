// The text that a copy of list lines puts on the clipboard, made off the window's thread.
#pragma once

#include "ListItems.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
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
