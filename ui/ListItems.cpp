/*
 * Keeps a list's lines in consecutive blocks, each stamped with the number of its first line, so a
 * line is found by a binary search over the blocks and an offset into one. Single lines grow the
 * last block while it is open; a ready-made block is taken over whole and stays closed. A snapshot
 * shares the closed blocks and copies the open one, so later changes to the list don't reach it.
 * Inserting and clearing are bracketed by the Qt model's begin and end calls, with LineCount
 * changed between them.
 */
#include "ui/ListItems.h"

#include "ui/QtText.h"

#include <QSize>

#include <algorithm>

using namespace Analizator;

namespace {
// Lines added one by one are gathered in blocks of about this many bytes.
constexpr std::size_t OpenBlockBytes = std::size_t{1} << 20;
} // namespace

TListItems::TListItems(QObject* parent) : QAbstractListModel(parent) {}

void TListItems::NoteLongest(std::size_t length) {
    LongestLine = std::max(LongestLine, length);
}

// A line goes into the open block if it and its '\n' still fit. With 1,048,570 bytes held, a line
// of 5 makes 1,048,576, fits and closes the block; a line of 6 starts a new one. A line longer
// than a whole block gets a block of its own, closed at once.
void TListItems::Add(std::string_view line) {
    auto row = static_cast<int>(LineCount);
    beginInsertRows(QModelIndex(), row, row);
    if (Blocks.empty() || !Blocks.back().Open ||
        Blocks.back().Rows->Bytes().size() + line.size() + 1 > OpenBlockBytes) {
        // At most the last block may be open: closing this one before the next is pushed keeps
        // that true.
        if (!Blocks.empty()) {
            Blocks.back().Open = false;
        }
        TStoredBlock block;
        block.FirstLine = LineCount;
        block.Open = true;
        block.Rows = std::make_shared<TRowBlock>();
        block.Rows->Reserve(std::max(OpenBlockBytes, line.size() + 1));
        Blocks.push_back(std::move(block));
    }
    TRowBlock& rows = *Blocks.back().Rows;
    rows.AppendLine(line);
    // A full block never changes again: snapshots share it rather than copy it.
    if (rows.Bytes().size() >= OpenBlockBytes) {
        Blocks.back().Open = false;
    }
    ++LineCount;
    NoteLongest(line.size());
    endInsertRows();
}

void TListItems::AddBlock(TRowBlock&& block) {
    // An empty block would give beginInsertRows a last row before the first, and would leave two
    // blocks with the same FirstLine, which the binary search can't tell apart.
    if (block.Count() == 0) {
        return;
    }
    auto first = static_cast<int>(LineCount);
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(block.Count()) - 1);
    if (!Blocks.empty() && Blocks.back().Open) {
        // Lines added one by one stop here; give back what their block reserved.
        Blocks.back().Open = false;
        Blocks.back().Rows->ShrinkToFit();
    }
    // Rows with ends of their own may be longest anywhere (a hand list that leaves some
    // variables in the results).
    NoteLongest(block.LongestLine());
    // Open stays false, so a later Add starts a new block instead of growing this one.
    TStoredBlock stored;
    stored.FirstLine = LineCount;
    LineCount += block.Count();
    // Moved only now, since LongestLine and Count had to be read from the block first.
    stored.Rows = std::make_shared<TRowBlock>(std::move(block));
    Blocks.push_back(std::move(stored));
    endInsertRows();
}

// Snapshots taken earlier keep their blocks alive through their shared pointers.
void TListItems::Clear() {
    beginResetModel();
    Blocks.clear();
    Blocks.shrink_to_fit();
    LineCount = 0;
    LongestLine = 0;
    endResetModel();
}

std::string_view TListItems::Line(std::size_t index, std::string& scratch) const {
    auto block =
        std::upper_bound(Blocks.begin(), Blocks.end(), index,
                         [](std::size_t i, const TStoredBlock& b) { return i < b.FirstLine; }) -
        1;
    return block->Rows->Line(index - block->FirstLine, scratch);
}

// Nothing here locks, so a snapshot has to be taken on the thread that changes the list; only
// reading it is free of that.
TListSnapshot TListItems::Snapshot() const {
    TListSnapshot snapshot;
    snapshot.Parts.reserve(Blocks.size());
    for (const TStoredBlock& block : Blocks) {
        // An open block still grows; a closed one never changes again.
        snapshot.Parts.push_back(
            {block.Open ? std::make_shared<const TRowBlock>(*block.Rows) : block.Rows,
             block.FirstLine});
    }
    snapshot.LineCount = LineCount;
    return snapshot;
}

std::string_view TListSnapshot::Line(std::size_t index, std::string& scratch) const {
    auto part = std::upper_bound(Parts.begin(), Parts.end(), index,
                                 [](std::size_t i, const TPart& p) { return i < p.FirstLine; }) -
                1;
    return part->Rows->Line(index - part->FirstLine, scratch);
}

std::uint64_t TListSnapshot::SpanBytes(std::size_t first, std::size_t last) const {
    if (first > last || last >= LineCount) {
        return 0;
    }
    auto part = std::upper_bound(Parts.begin(), Parts.end(), first,
                                 [](std::size_t i, const TPart& p) { return i < p.FirstLine; }) -
                1;
    std::uint64_t bytes = 0;
    for (std::size_t line = first; line <= last; ++part) {
        const TRowBlock& rows = *part->Rows;
        const std::size_t begin = line - part->FirstLine;
        const std::size_t end = std::min(last - part->FirstLine, rows.Count() - 1);
        bytes += rows.LinesBytes(begin, end);
        line = part->FirstLine + end + 1;
    }
    return bytes;
}

bool ForEachRunOfLines(const TRowBlock& rows, std::size_t from, std::size_t to, std::string& made,
                       const std::function<bool(std::string_view bytes, std::size_t lines)>& span) {
    if (rows.Bits() == nullptr) {
        return span(rows.StoredLines(from, to), to - from + 1);
    }
    // Rows held as bits are made into text a run of about this many bytes at a time.
    constexpr std::size_t RunBytes = std::size_t{1} << 20;
    // With a longest line of 63 bytes, 64 with its '\n', a run is 16,384 lines. The minimum of 1
    // keeps the loop advancing when one line is longer than a run.
    const std::size_t runLines = std::max<std::size_t>(1, RunBytes / (rows.LongestLine() + 1));
    for (std::size_t first = from; first <= to; first += runLines) {
        const std::size_t last = std::min(to, first + runLines - 1);
        // The text is overwritten by each run, so `span` must not keep the view it was given.
        made.clear();
        rows.AppendLines(first, last, made);
        if (!span(made, last - first + 1)) {
            return false;
        }
    }
    return true;
}

bool TListSnapshot::ForEachSpan(
    std::size_t first, std::size_t last,
    const std::function<bool(std::string_view bytes, std::size_t lines)>& span) const {
    // One buffer serves all blocks of the walk, so its room is reused.
    std::string made;
    return ForEachBlock(first, last, [&](const TRowBlock& rows, std::size_t from, std::size_t to) {
        return ForEachRunOfLines(rows, from, to, made, span);
    });
}

bool TListSnapshot::ForEachBlock(std::size_t first, std::size_t last,
                                 const std::function<bool(const TRowBlock& rows, std::size_t from,
                                                          std::size_t to)>& part) const {
    // Nothing is handed out for a bad range, and the result is true because `part` stopped
    // nothing.
    if (first > last || last >= LineCount) {
        return true;
    }
    auto at = std::upper_bound(Parts.begin(), Parts.end(), first,
                               [](std::size_t i, const TPart& p) { return i < p.FirstLine; }) -
              1;
    for (std::size_t line = first; line <= last; ++at) {
        const TRowBlock& rows = *at->Rows;
        const std::size_t from = line - at->FirstLine;
        // When the range goes on into a later block, this stops at the block's last line, and the
        // next step begins at the next block's first.
        const std::size_t to = std::min(last - at->FirstLine, rows.Count() - 1);
        if (!part(rows, from, to)) {
            return false;
        }
        line = at->FirstLine + to + 1;
    }
    return true;
}

void TListItems::SetItemHeight(int height) {
    ItemHeight = height;
}

void TListItems::SetCharWidth(int width) {
    CharWidth = width;
}

int TListItems::LongestLineWidth() const {
    // Two characters wider than the text: 80 characters of 7 pixels give 560 + 14 = 574.
    return static_cast<int>(LongestLine) * CharWidth + 2 * CharWidth;
}

int TListItems::rowCount(const QModelIndex& parent) const {
    // A flat list: a valid parent is itself a line, and lines have no children.
    return parent.isValid() ? 0 : static_cast<int>(LineCount);
}

QVariant TListItems::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= LineCount) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        std::string scratch;
        return QStringFromWindows1250(Line(static_cast<std::size_t>(index.row()), scratch),
                                      &Encoder);
    }
    if (role == Qt::SizeHintRole) {
        // Fixed-pitch font: the longest line decides the width of every item.
        return QSize(LongestLineWidth(), ItemHeight);
    }
    return {};
}
