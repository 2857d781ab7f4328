// The lines of a list box: stored compactly, shown through Qt's model, and read as they
// stood at one moment from any thread.
#pragma once

#include <QAbstractListModel>

#include "analysis/Encoding.h"
#include "analysis/Table.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Lines First to Last of a list, both included.
struct TLineRange {
    std::size_t First = 0;
    std::size_t Last = 0;
};

// Hands lines `from` to `to` (both included) of a block to `span` as runs of whole lines,
// each followed by '\n', and how many lines a run holds: stored lines at once, rows held as
// bits made about a megabyte at a time in `made`; stops, returning false, when `span`
// returns false.
bool ForEachRunOfLines(const Analizator::TRowBlock& rows, std::size_t from, std::size_t to,
                       std::string& made,
                       const std::function<bool(std::string_view bytes, std::size_t lines)>& span);

// The lines of a list as they stood at one moment, readable from any thread while the list
// goes on changing or is cleared: the blocks are shared, never copied.
class TListSnapshot {
public:
    std::size_t Count() const { return LineCount; }
    // The line at index, made in `scratch` when the list holds its rows as bits.
    std::string_view Line(std::size_t index, std::string& scratch) const;
    // The bytes that ForEachSpan hands out for the lines `first` to `last`, found without
    // making them.
    std::uint64_t SpanBytes(std::size_t first, std::size_t last) const;
    // Hands the lines `first` to `last` (both included, within Count) to `span` in order, as
    // runs of whole lines, each line followed by '\n', and how many lines a run holds; stops,
    // returning false, when `span` returns false.
    bool
    ForEachSpan(std::size_t first, std::size_t last,
                const std::function<bool(std::string_view bytes, std::size_t lines)>& span) const;

    // Hands the lines `first` to `last` (both included, within Count) to `part` in order,
    // a block at a time: the block and the first and last of its lines that are wanted;
    // stops, returning false, when `part` returns false.
    bool ForEachBlock(std::size_t first, std::size_t last,
                      const std::function<bool(const Analizator::TRowBlock& rows, std::size_t from,
                                               std::size_t to)>& part) const;

private:
    friend class TListItems;
    struct TPart {
        std::shared_ptr<const Analizator::TRowBlock> Rows;
        std::size_t FirstLine = 0;
    };
    std::vector<TPart> Parts;
    std::size_t LineCount = 0;
};

// The lines of a list box, stored compactly as Windows-1250 bytes: blocks of lines, each
// line followed by '\n', with one 32-bit end offset per line, so that a table of millions of
// rows costs memory in proportion to its text; a compiled table's rows as bits, a line made
// only when it is shown, copied or saved. Shown through Qt's model/view with uniform item
// sizes.
class TListItems : public QAbstractListModel {
public:
    explicit TListItems(QObject* parent);
    // Appends one line.
    void Add(std::string_view line);
    // Appends a block of lines whole, with one view update.
    void AddBlock(Analizator::TRowBlock&& block);
    void Clear();
    std::size_t Count() const { return LineCount; }
    // The line at index, as Windows-1250 bytes, made in `scratch` when the list holds its
    // rows as bits.
    std::string_view Line(std::size_t index, std::string& scratch) const;
    // The line at index, as a text of its own.
    std::string LineText(std::size_t index) const {
        std::string scratch;
        return std::string(Line(index, scratch));
    }
    // Sets the height of every item, and the width of one character of the list's
    // fixed-pitch font, in pixels.
    void SetItemHeight(int height);
    void SetCharWidth(int width);
    // Width in pixels of the longest line.
    int LongestLineWidth() const;
    // The lines as they stand now.
    TListSnapshot Snapshot() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct TStoredBlock {
        std::shared_ptr<Analizator::TRowBlock> Rows;
        std::size_t FirstLine = 0;
        // Lines added one by one go on into the last block while it is open; a snapshot copies
        // it then, and shares every other.
        bool Open = false;
    };
    void NoteLongest(std::size_t length);
    std::vector<TStoredBlock> Blocks;
    std::size_t LineCount = 0;
    std::size_t LongestLine = 0;
    int ItemHeight = 14;
    int CharWidth = 7;
    Analizator::TUtf8Encoder Encoder;
};
