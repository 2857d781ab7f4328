// Writing a table's rows into blocks: what every maker of rows offers the production, the
// combination's digits, and the maker for tables that compile. Internal to analysis/.
#pragma once

#if !defined(ANALIZATOR_ANALYSIS_INTERNALS)
#error "analysis/internal/ is the core's own; a test of it defines ANALIZATOR_ANALYSIS_INTERNALS"
#endif

#include "analysis/CompiledTable.h"
#include "analysis/Table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Analizator {

// A block holds at most 2^BlockBits rows; the production may choose fewer.
inline constexpr std::size_t BlockBits = 14;

// What the production asks of a maker of rows. The rows are cut into blocks of 2^bits rows
// (SetBlockBits, no more than the variables give); block b holds the combinations whose
// digits past the first `bits` are those of b, and BlockCount says how many blocks there are,
// saturating at UINT64_MAX. MakeBlock fills `out` with block b's rows, none longer than
// `rowBytes` with its '\n', and may be called from several threads at once, each with a
// scratch of its own: the maker's nested type TWorkerScratch, which each thread makes
// empty and keeps from block to block. It returns false, `out` incomplete, once cancelled.
// RowCost is what making one row costs, in characters handled.
template <class TMaker>
concept TableRowMaker = requires(TMaker& maker, const TMaker& constMaker, std::uint64_t block,
                                 TRowBlock& out, typename TMaker::TWorkerScratch& scratch,
                                 std::size_t bits, std::size_t rowBytes) {
    { constMaker.RowCost() } -> std::convertible_to<std::uint64_t>;
    { constMaker.WritingBound() } -> std::same_as<bool>;
    { constMaker.MostBlockBits() } -> std::same_as<std::size_t>;
    maker.SetBlockBits(bits);
    { constMaker.BlockCount() } -> std::same_as<std::uint64_t>;
    { constMaker.MakeBlock(block, out, scratch, rowBytes) } -> std::same_as<bool>;
};

// The eight digits of each byte value, lowest bit first, as a combination writes them.
inline constexpr std::array<std::array<char, 8>, 256> ByteDigits = [] {
    std::array<std::array<char, 8>, 256> digits{};
    for (std::size_t value = 0; value < 256; ++value) {
        for (std::size_t bit = 0; bit < 8; ++bit) {
            digits[value][bit] = (value >> bit & 1) != 0 ? '1' : '0';
        }
    }
    return digits;
}();

// Writes the first `count` (at most 64) digits of a combination at `out`, the first
// variable's digit from the lowest bit of `bits`.
inline void WriteCombinationDigits(std::uint64_t bits, std::size_t count, char* out) {
    for (std::size_t k = 0; k < count; k += 8) {
        std::memcpy(out + k, ByteDigits[bits >> k & 0xFF].data(),
                    std::min<std::size_t>(8, count - k));
    }
}

// The rows of a compiled table: the digits of whole words of rows at once, written into a
// copy of the block before, where only the combination's digits that differ are changed. Rows
// are the table's lines, or with `shape` (a template for this table) the rows it lays out,
// handed over as TRowBlock::Formatted. With `bits`, over fewer than 64 variables, the
// blocks hold the rows as bits (TRowBlock::BitRows) instead.
class TCompiledRows {
public:
    // What a worker keeps between the blocks of a compiled table: the rows of its last block,
    // whose combinations and separators the next block mostly shares.
    struct TWorkerScratch {
        std::string Rows;
        std::uint64_t Block = 0;
        std::vector<std::uint64_t> Words;
        std::vector<std::pair<std::size_t, char>> Changes;
        std::vector<std::uint64_t> Tails;
    };
    TCompiledRows(TCompiledTable table, const std::atomic<bool>* cancel, bool bits,
                  std::optional<TRowTemplate> shape = std::nullopt);
    // Every row is this long, its '\n' (or its format's end) included.
    std::size_t RowWidth() const { return Shape.Bytes.size(); }
    std::uint64_t RowCost() const {
        return (AsBits ? 1 : RowWidth()) + Table.ProgramSize() / 64 + 1;
    }
    // Bits are small: their blocks may hold up to 2^20 rows, as long as the words of the
    // program's stack keep to a few megabytes.
    std::size_t MostBlockBits() const;
    // Bytes that one row takes as handed over.
    std::uint64_t RowBytes() const {
        return AsBits ? std::max<std::uint64_t>(1, (Table.DigitCount() + 7) / 8) : RowWidth();
    }
    // Rows whose program costs less than copying them: one thread writes them faster than
    // several, which would only pass fresh memory between them.
    bool WritingBound() const { return Table.ProgramSize() < 64 * RowWidth(); }
    void SetBlockBits(std::size_t bits) { BlockBitCount = std::min(Table.VariableCount(), bits); }
    std::uint64_t BlockCount() const;
    // Every row is RowWidth long, so `rowBytes` is not needed.
    bool MakeBlock(std::uint64_t block, TRowBlock& out, TWorkerScratch& scratch,
                   std::size_t rowBytes) const;

private:
    // Lays out a first block: the rows' low digits, separators and ';' between the results.
    void StartRows(TWorkerScratch& scratch) const;

    std::shared_ptr<const TCompiledTable> Shared;
    const TCompiledTable& Table;
    const std::atomic<bool>* Cancel;
    bool AsBits;
    bool Formatted;
    TRowTemplate Shape;
    std::size_t BlockBitCount = 0;
};

// The rows of a compiled table with choices, of a few widths: each row is its shape's row
// (the layout with the texts its choices take, as a line or in a format), with its
// combination's and results' digits put in, handed over as TRowBlock::Lines, or
// TRowBlock::Formatted in a format; or as bits (TRowBlock::BitRows), from which the lines are
// made the same way when they are read.
class TChoiceRows {
public:
    // What a worker keeps while it makes the blocks of a table with choices: the words of a
    // block, and the lines of the last few words of rows whose shapes differed, ready to be
    // copied when a word's rows fall the same way.
    struct TWorkerScratch {
        struct TTile {
            // Each row's shape, how many rows, and the row number of the first.
            std::array<std::uint8_t, 64> Shapes{};
            // For a table's one choice keyed by one digit, that digit's word.
            std::uint64_t OneBitWord = 0;
            std::size_t Count = 0;
            std::uint64_t Number = 0;
            std::string Bytes;
            // Where each line starts in Bytes, and Bytes' size after the last.
            std::array<std::uint32_t, 65> Starts{};
        };
        std::vector<std::uint64_t> Words;
        std::array<TTile, 8> Tiles;
        std::size_t NextTile = 0;
    };
    // With `templateOf`, the format's layout of a row for a table (TTableOptions::Template),
    // rows are made in the format where it lays out every shape, handed over as
    // TRowBlock::Formatted.
    using TTemplateOf = std::function<std::optional<TRowTemplate>(const TCompiledTable& table)>;
    // With `bits` (over fewer than 64 variables, without `templateOf`), the blocks hold every
    // output's digits (TRowBlock::BitRows), and each row's line is made from its shape's when
    // it is read.
    TChoiceRows(std::shared_ptr<const TCompiledTable> table, const std::atomic<bool>* cancel,
                const TTemplateOf& templateOf = nullptr, bool bits = false);
    TChoiceRows(TCompiledTable table, const std::atomic<bool>* cancel,
                const TTemplateOf& templateOf = nullptr, bool bits = false)
        : TChoiceRows(std::make_shared<const TCompiledTable>(std::move(table)), cancel, templateOf,
                      bits) {}
    // Whether the rows are made in the format.
    bool InFormat() const { return Formatted; }
    // The longest row, its '\n' included.
    std::size_t RowWidth() const { return LongestRow; }
    // Bytes that one row takes as handed over: for bits, a bit of every output.
    std::uint64_t RowBytes() const {
        return AsBits ? std::max<std::uint64_t>(1, (OutputCount + 7) / 8) : RowWidth();
    }
    std::uint64_t RowCost() const {
        return (AsBits ? 1 : RowWidth()) + Table.ProgramSize() / 64 + 1;
    }
    // As for the rows of one width: a program cheaper than copying its rows is made on one
    // thread, which several would only pass fresh memory between.
    bool WritingBound() const { return Table.ProgramSize() < 64 * RowWidth(); }
    // Bits are small: as for the rows of one width, up to 2^20 rows a block.
    std::size_t MostBlockBits() const;
    void SetBlockBits(std::size_t bits) { BlockBitCount = std::min(Table.VariableCount(), bits); }
    std::uint64_t BlockCount() const;
    // No row is longer than RowWidth, so `rowBytes` is not needed.
    bool MakeBlock(std::uint64_t block, TRowBlock& out, TWorkerScratch& scratch,
                   std::size_t rowBytes) const;

    // The outputs that Evaluate leaves, digits and keys: what bits hold of every row.
    std::size_t Outputs() const { return OutputCount; }
    // The shape of row `row` of words that Evaluate left (output o's at values[o * words]).
    std::size_t RowShape(const std::uint64_t* values, std::size_t words, std::size_t row) const;
    // The length of shape s's row, its '\n' (or its format's end) included; the table's
    // first row is FirstRowSkip(s) shorter.
    std::size_t ShapeWidth(std::size_t s) const { return Lines[s].size(); }
    std::size_t FirstRowSkip(std::size_t s) const { return FirstRowSkips[s]; }
    // Writes row `row` of such words, the table's row `number`, at `out`: its shape's row
    // without the last byte (a line's '\n').
    void WriteRow(const std::uint64_t* values, std::size_t words, std::size_t row,
                  std::uint64_t number, char* out) const;
    // Appends rows first to last (both included) of `rows` rows of such words, the first
    // the table's row `number` (a multiple of 64, or 0), made a word of 64 rows at a time.
    void AppendRows(const std::uint64_t* values, std::size_t words, std::size_t rows,
                    std::uint64_t number, std::size_t first, std::size_t last,
                    std::string& out) const;

private:
    // Appends the rows of words fromWord to toWord (of `rows` rows from the table's row
    // `number`) to `bytes`, each row's last byte's place to `ends`; the shape of the first
    // row made goes to `firstShape`.
    void MakeWords(const std::uint64_t* values, std::size_t words, std::size_t rows,
                   std::uint64_t number, std::size_t fromWord, std::size_t toWord,
                   TWorkerScratch& scratch, std::string& bytes, std::uint32_t* ends,
                   std::size_t& firstShape) const;
    // The lines of a word of rows that fall into `shapeOf`, from the scratch's tiles where
    // one fell so, else made anew in place of the oldest: combinations from `number` on,
    // each digit '0'. With `oneBitWord`, the table's one choice keyed by one digit, those
    // are its digits for the rows, and shapeOf is worked out from it where a tile is made.
    const TWorkerScratch::TTile& WordTile(TWorkerScratch& scratch,
                                          std::array<std::uint8_t, 64>& shapeOf,
                                          const std::uint64_t* oneBitWord, std::size_t count,
                                          std::uint64_t number) const;

    std::shared_ptr<const TCompiledTable> Shared;
    const TCompiledTable& Table;
    const std::atomic<bool>* Cancel;
    bool AsBits = false;
    std::size_t OutputCount = 0;
    // For bits: the rows as lines, which every block's bits share.
    std::shared_ptr<const TChoiceRows> LineShapes;
    // The ways the choices can fall, shapes: shape s takes text (s / ShapeStrides[c]) %
    // Texts.size() of choice c. Its line has '0' for every digit, and its digits stand at
    // DigitPlaces[s * DigitCount(), (s + 1) * DigitCount()).
    std::vector<std::string> Lines;
    std::vector<std::uint32_t> DigitPlaces;
    std::vector<std::size_t> ShapeStrides;
    // Where shape s's combination digit k stands: CombinationPlaces[s * VariableCount() + k];
    // what its row leaves out as the table's first.
    std::vector<std::uint32_t> CombinationPlaces;
    std::vector<std::size_t> FirstRowSkips;
    bool Formatted = false;
    std::size_t LongestRow = 0;
    std::size_t BlockBitCount = 0;
};

} // namespace Analizator
