// The lines of a block, and the rows of a compiled table written from its words of bits.
#include "analysis/internal/TableRows.h"

#include <algorithm>
#include <bit>

namespace Analizator {

// A row's layout from Shapes ends in its line break, which a line does not count, hence the one
// taken off. Without Shapes every row has the same parts, so i does not matter and no word is
// read.
std::size_t TBitRows::LineLength(std::size_t i) const {
    if (Shapes) {
        return Shapes->ShapeWidth(Shapes->RowShape(Words.data(), WordCount, i)) - 1;
    }
    return Table->VariableCount() + RowSeparator.size() + Table->ResultWidth();
}

// Row 0 can stand for the whole block only without Shapes. With them the widest layout is taken,
// which may be longer than any line this block really holds.
std::size_t TBitRows::LongestLine() const {
    return Shapes ? Shapes->RowWidth() - 1 : LineLength(0);
}

// The caller must give at least LineLength(i) bytes at out; neither a line break nor a closing
// zero is written. Here i counts from the start of the block and picks the bits, while First + i
// is the row's number in the table and gives the combination.
void TBitRows::WriteLine(std::size_t i, char* out) const {
    if (Shapes) {
        Shapes->WriteRow(Words.data(), WordCount, i, First + i, out);
        return;
    }
    const std::size_t n = Table->VariableCount();
    WriteCombinationDigits(First + i, n, out);
    std::memcpy(out + n, RowSeparator.data(), RowSeparator.size());
    Table->WriteResult(Words.data(), WordCount, i, out + n + RowSeparator.size());
}

// Builds a row whose bytes are the same for all combinations and results, with '0' in the
// combination, and lists where the changing digits go. Digit k of the combination stands at byte
// k. Row writers copy Bytes whole and then overwrite only the listed places.
TRowTemplate LineTemplate(std::size_t variableCount, std::string_view resultLayout,
                          const std::vector<std::size_t>& digitPlaces, std::string_view close) {
    TRowTemplate shape;
    // Exactly: the row of a long result is as long, and a string grows to twice its room.
    shape.Bytes.reserve(variableCount + RowSeparator.size() + resultLayout.size() + close.size());
    shape.Bytes.assign(variableCount, '0');
    shape.Bytes += RowSeparator;
    for (std::size_t i = 0; i < variableCount; ++i) {
        shape.CombinationPlaces.push_back(static_cast<std::uint32_t>(i));
    }
    // This must come before resultLayout is appended: the size of Bytes is then just the offset at
    // which the result starts. With 3 variables and a separator of s bytes, place 2 of the result
    // becomes byte 5 + s of the row.
    for (std::size_t place : digitPlaces) {
        shape.DigitPlaces.push_back(static_cast<std::uint32_t>(shape.Bytes.size() + place));
    }
    shape.Bytes += resultLayout;
    shape.Bytes += close;
    return shape;
}

namespace {

// Writes the combination of row `number` in `row`, its k-th digit at places[k].
void PutCombination(const std::uint32_t* places, std::size_t count, std::uint64_t number,
                    char* row) {
    // Digit k is bit k of the number, so the lowest bit comes first: number 6 over three places
    // gives 0, 1, 1. The test k < 64 keeps the shift defined, and places from the 65th on get '0'.
    for (std::size_t k = 0; k < count; ++k) {
        row[places[k]] = k < 64 && (number >> k & 1) != 0 ? '1' : '0';
    }
}

// Writes the combination of row `number` at its places in a row laid out by `shape`.
void PutCombination(const TRowTemplate& shape, std::uint64_t number, char* row) {
    PutCombination(shape.CombinationPlaces.data(), shape.CombinationPlaces.size(), number, row);
}

// Writes the digits of `value`, the first `count` rows' bits of one result, at `digit` and
// every `width` bytes after it.
void PutResultDigits(std::uint64_t value, std::size_t count, std::size_t width, char* digit) {
    // Bit j of value goes to row j, so value 5 with a count of 3 writes 1, 0, 1 down the column.
    // Whole bytes go through ByteDigits, eight rows at a time, and the second loop takes the rows
    // left over when count is not a multiple of eight.
    std::size_t j = 0;
    for (; j + 8 <= count; j += 8, value >>= 8) {
        const std::array<char, 8>& eight = ByteDigits[value & 0xFF];
        for (std::size_t i = 0; i < 8; ++i) {
            digit[(j + i) * width] = eight[i];
        }
    }
    for (; j < count; ++j, value >>= 1) {
        digit[j * width] = static_cast<char>('0' + (value & 1));
    }
}

} // namespace

// Rows first to last are counted within the block and both are included. What out already holds is
// kept. Full words go through a tile of 64 ready rows, and the rows before and after them are made
// one at a time.
void TBitRows::AppendRows(const TRowTemplate& shape, std::size_t first, std::size_t last,
                          std::string& out) const {
    const std::size_t width = shape.Bytes.size();
    const std::size_t at = out.size();
    // The whole room is made at once, so out does not move while p walks through it.
    out.resize(at + (last - first + 1) * width);
    char* p = out.data() + at;
    // 64 rows of one word, kept from word to word: only the combination's digits above the
    // sixth change between them, and seldom.
    std::string tile;
    std::uint64_t tileNumber = 0;
    for (std::size_t i = first; i <= last;) {
        const std::uint64_t number = First + i;
        // A tile needs all three conditions: the row's number on a multiple of 64, so that its low
        // six digits run from 0 to 63; i on a word's start, so that one word per digit serves all
        // 64 rows; and 64 rows still to write. With First 0, rows 10 to 200 are made as 10 to 63
        // singly, two tiles from 64 and 128, then 192 to 200 singly.
        if (number % 64 == 0 && i % 64 == 0 && last - i >= 63) {
            if (tile.empty()) {
                tile.resize(64 * width);
                for (std::size_t j = 0; j < 64; ++j) {
                    std::memcpy(tile.data() + j * width, shape.Bytes.data(), width);
                    PutCombination(shape, number + j, tile.data() + j * width);
                }
            } else {
                // Each set bit is a digit that differs from the tile's last use, and changed &=
                // changed - 1 drops the lowest one. Going from number 64 to 128 flips bits 6 and
                // 7, so two columns of the tile are rewritten and the rest stays.
                for (std::uint64_t changed = tileNumber ^ number; changed != 0;
                     changed &= changed - 1) {
                    const auto k = static_cast<std::size_t>(std::countr_zero(changed));
                    // Bits come lowest first, so once one lies past the last variable none of the
                    // later ones has a place either.
                    if (k >= shape.CombinationPlaces.size()) {
                        break;
                    }
                    const char digit = (number >> k & 1) != 0 ? '1' : '0';
                    char* place = tile.data() + shape.CombinationPlaces[k];
                    for (std::size_t j = 0; j < 64; ++j) {
                        place[j * width] = digit;
                    }
                }
            }
            tileNumber = number;
            // The results are written into the copy, not into the tile, so the tile depends on the
            // row numbers alone and can serve the next word.
            std::memcpy(p, tile.data(), 64 * width);
            for (std::size_t d = 0; d < shape.DigitPlaces.size(); ++d) {
                // The words are grouped by digit: WordCount words for digit 0, then as many for
                // digit 1, and so on. Row i is bit i % 64 of word i / 64 in its digit's group.
                PutResultDigits(Words[d * WordCount + i / 64], 64, width, p + shape.DigitPlaces[d]);
            }
            p += 64 * width;
            i += 64;
            continue;
        }
        std::memcpy(p, shape.Bytes.data(), width);
        PutCombination(shape, number, p);
        for (std::size_t d = 0; d < shape.DigitPlaces.size(); ++d) {
            p[shape.DigitPlaces[d]] =
                static_cast<char>('0' + (Words[d * WordCount + i / 64] >> i % 64 & 1));
        }
        p += width;
        ++i;
    }
    // Only row 0 of the whole table drops its leading bytes, not the first row of each block or
    // call. Erasing comes last because the writing above counts on every row being exactly width
    // bytes, and it starts at `at` so that earlier text stays.
    if (First + first == 0) {
        out.erase(at, std::min(shape.FirstRowSkip, width));
    }
}

void TBitRows::AppendLines(std::size_t first, std::size_t last, std::string& out) const {
    if (Shapes) {
        Shapes->AppendRows(Words.data(), WordCount, Count, First, first, last, out);
        return;
    }
    AppendRows(LineTemplate(Table->VariableCount(), Table->ResultLayout(),
                            Table->ResultDigitPlaces(), "\n"),
               first, last, out);
}

bool TBitRows::AppendRows(
    const std::function<std::optional<TRowTemplate>(const TCompiledTable& table)>& templateOf,
    std::size_t first, std::size_t last, std::string& out) const {
    // On false nothing has been appended to out, so the caller can still write the rows in another
    // way. Without Shapes one layout serves all rows; with them the format must be able to lay out
    // every shape.
    if (!Shapes) {
        std::optional<TRowTemplate> shape = templateOf(*Table);
        if (shape) {
            AppendRows(*shape, first, last, out);
        }
        return shape.has_value();
    }
    // The shapes in the format are laid out for each run: a few short rows.
    const TChoiceRows inFormat(Table, nullptr, templateOf);
    if (!inFormat.InFormat()) {
        return false;
    }
    inFormat.AppendRows(Words.data(), WordCount, Count, First, first, last, out);
    return true;
}

TRowBlock TRowBlock::Lines(std::string bytes, std::vector<std::uint32_t> ends) {
    TRowBlock block;
    // The count has to be read before ends is moved from. Each entry is the offset of a line's
    // break, not of the byte after it.
    block.Rows = ends.size();
    block.Text = std::move(bytes);
    block.Ends = std::move(ends);
    return block;
}

TRowBlock TRowBlock::EvenLines(std::string bytes, std::uint32_t width) {
    TRowBlock block;
    // The width counts the line break and must not be zero, and the text must be a whole number of
    // such lines: 4096 bytes of width 16 are 256 rows. The size is read before the text is moved
    // away.
    block.Rows = bytes.size() / width;
    block.Text = std::move(bytes);
    block.Width = width;
    return block;
}

TRowBlock TRowBlock::BitRows(TBitRows bits) {
    TRowBlock block;
    block.Form = TForm::Bits;
    // Count is copied before bits is moved into the block.
    block.Rows = bits.Count;
    block.BitsHeld = std::move(bits);
    return block;
}

TRowBlock TRowBlock::Formatted(std::string bytes, std::size_t rows) {
    TRowBlock block;
    block.Form = TForm::Formatted;
    // The number of rows is passed in because the text cannot tell it: the first row may have lost
    // its leading bytes, so dividing by a width would not do.
    block.Rows = rows;
    block.Text = std::move(bytes);
    return block;
}

void TRowBlock::AppendLine(std::string_view line) {
    Text.append(line);
    // The end is taken before the break is added, so it points at the break and the next line
    // starts one past it. Offsets are kept in 32 bits, so the text of a block must stay below 4
    // GiB.
    Ends.push_back(static_cast<std::uint32_t>(Text.size()));
    Text += '\n';
    ++Rows;
}

// Rows is kept, so the new text must stand for the same rows. Ends and Width described the old
// lines and would give wrong offsets into the new bytes, so both are dropped.
void TRowBlock::Rewrite(std::string bytes) {
    Form = TForm::Formatted;
    Text = std::move(bytes);
    Ends = {};
    Width = 0;
}

void TRowBlock::Reserve(std::size_t bytes) {
    Text.reserve(bytes);
}

void TRowBlock::ShrinkToFit() {
    Text.shrink_to_fit();
    Ends.shrink_to_fit();
}

// For stored text the view points into the block and scratch is left alone. For bits the line is
// written into scratch, so the view lasts only until scratch is next changed, and a caller holding
// two lines at once needs two scratch strings.
std::string_view TRowBlock::Line(std::size_t i, std::string& scratch) const {
    if (Form != TForm::Bits) {
        return std::string_view(Text).substr(Start(i), End(i) - Start(i));
    }
    scratch.resize(BitsHeld.LineLength(i));
    BitsHeld.WriteLine(i, scratch.data());
    return scratch;
}

std::size_t TRowBlock::LongestLine() const {
    if (Rows == 0) {
        return 0;
    }
    if (Form == TForm::Bits) {
        return BitsHeld.LongestLine();
    }
    if (Width != 0) {
        return LineLength(0);
    }
    std::size_t longest = 0;
    std::size_t start = 0;
    for (std::uint32_t end : Ends) {
        longest = std::max<std::size_t>(longest, end - start);
        // Skips the break that end points at. With ends 3 and 9 the lines are bytes 0 to 2 and 4
        // to 8, so their lengths are 3 and 5.
        start = std::size_t{end} + 1;
    }
    return longest;
}

void TRowBlock::AppendLines(std::size_t first, std::size_t last, std::string& out) const {
    if (Form != TForm::Bits) {
        out.append(StoredLines(first, last));
        return;
    }
    BitsHeld.AppendLines(first, last, out);
}

// Counts the bytes that AppendLines gives for the same lines, each with its line break, without
// writing them. Both first and last are included.
std::uint64_t TRowBlock::LinesBytes(std::size_t first, std::size_t last) const {
    if (Form == TForm::Bits && BitsHeld.Shapes) {
        std::uint64_t bytes = 0;
        // Each row may have another shape, so every one is looked up; the cost grows with the
        // number of rows, unlike the two cases below.
        for (std::size_t i = first; i <= last; ++i) {
            bytes += BitsHeld.LineLength(i) + 1;
        }
        return bytes;
    }
    if (Form == TForm::Bits) {
        return std::uint64_t{last - first + 1} * (BitsHeld.LineLength(0) + 1);
    }
    // End(last) is the offset of the last line's break, and the one added counts that break too.
    return End(last) + 1 - Start(first);
}

// Shared has to be initialised before Table, which refers to what it holds, and Table before
// AsBits and Shape, which read it. Bits are used only below 64 variables, where every row number
// and the shift of a block's number to its first row fit in 64 bits.
TCompiledRows::TCompiledRows(TCompiledTable table, const std::atomic<bool>* cancel, bool bits,
                             std::optional<TRowTemplate> shape)
    : Shared(std::make_shared<const TCompiledTable>(std::move(table))), Table(*Shared),
      Cancel(cancel), AsBits(bits && Table.VariableCount() < 64), Formatted(shape.has_value()),
      Shape(shape ? std::move(*shape)
                  : LineTemplate(Table.VariableCount(), Table.ResultLayout(),
                                 Table.ResultDigitPlaces(), "\n")) {
    SetBlockBits(BlockBits);
}

namespace {

// Bit i of a byte moved to bit 4i: eight rows' digits of one result, a nibble a row.
constexpr std::array<std::uint32_t, 256> SpreadToNibbles = [] {
    std::array<std::uint32_t, 256> spread{};
    for (std::uint32_t value = 0; value < 256; ++value) {
        for (std::uint32_t bit = 0; bit < 8; ++bit) {
            // Value 5, with bits 0 and 2 set, becomes 0x101: the digit is 1 in the nibbles of rows
            // 0 and 2. Shifted left by d and joined with the other results, each nibble then holds
            // all the results of its row.
            spread[value] |= (value >> bit & 1) << (4 * bit);
        }
    }
    return spread;
}();

// The most bits of a block of rows held as bits: up to 2^20 rows, as long as the words of the
// program's stack keep to a few megabytes.
std::size_t BitBlockBits(const TCompiledTable& table) {
    // Each step down halves the rows, and with them the words per digit, 2^(bits - 6). At 20 bits
    // that is 16384 words for each digit. The loop stops at BlockBits even when the stack still
    // takes more than 4 MiB.
    std::size_t bits = 20;
    while (bits > BlockBits &&
           table.ScratchWords(std::size_t{1} << (bits - 6)) * 8 > (std::size_t{4} << 20)) {
        --bits;
    }
    return bits;
}

} // namespace

std::size_t TCompiledRows::MostBlockBits() const {
    return AsBits ? BitBlockBits(Table) : BlockBits;
}

// The lowest BlockBitCount variables run within a block and the others number the blocks: with 20
// variables and 12 bits, eight variables are left for the blocks. BlockBitCount must not be above
// the number of variables, or the unsigned difference would wrap.
std::uint64_t TCompiledRows::BlockCount() const {
    return TableRowCount(Table.VariableCount() - BlockBitCount);
}

// Prepares a worker's scratch for the present block size: the rows of block 0, room for the words,
// and the ready row ends. MakeBlock then only changes these rows from block to block instead of
// laying them out again.
void TCompiledRows::StartRows(TWorkerScratch& scratch) const {
    const std::size_t low = BlockBitCount;
    const std::size_t n = Table.VariableCount();
    const std::size_t width = RowWidth();
    const std::size_t rows = std::size_t{1} << low;
    std::string& bytes = scratch.Rows;
    bytes.resize(rows * width);
    for (std::size_t r = 0; r < rows; ++r) {
        char* row = bytes.data() + r * width;
        std::memcpy(row, Shape.Bytes.data(), width);
        PutCombination(Shape, r, row);
    }
    scratch.Block = 0;
    // Up to 64 rows fit in one word, so a block of 6 bits or fewer still takes a whole one; 8 bits
    // take four.
    const std::size_t words = low > 6 ? std::size_t{1} << (low - 6) : 1;
    scratch.Words.assign(Table.ScratchWords(words), 0);
    const std::vector<std::uint32_t>& places = Shape.DigitPlaces;
    // The last eight bytes of a row for every choice of its results, where two to four
    // results and what stands between them are all that those bytes hold: every digit place
    // must lie in them, not only the last (empty parts put many ';' between two digits), and
    // no digit of the combination.
    std::vector<std::uint64_t>& tails = scratch.Tails;
    tails.clear();
    const std::size_t tailStart = width >= 8 ? width - 8 : 0;
    // The bytes must be the same in all rows apart from the results, or row 0's end could not
    // serve for the others. Checking only the last combination place and the first digit place
    // relies on both lists running upwards. With no variables there is no last place to read,
    // hence the test of n first.
    if (places.size() >= 2 && places.size() <= 4 && width >= 8 &&
        (n == 0 || tailStart > Shape.CombinationPlaces.back()) && places.front() >= tailStart) {
        for (std::size_t choice = 0; choice < (std::size_t{1} << places.size()); ++choice) {
            std::array<char, 8> tail{};
            std::memcpy(tail.data(), bytes.data() + tailStart, 8);
            // Bit d of the choice is the digit of result d, so with two results, choice 2 is the
            // row end with 0 in the first and 1 in the second. MakeBlock builds its index by the
            // same rule.
            for (std::size_t d = 0; d < places.size(); ++d) {
                tail[places[d] - tailStart] = (choice >> d & 1) != 0 ? '1' : '0';
            }
            std::uint64_t packed = 0;
            // Packing and storing both copy raw bytes, so the order of bytes within the number
            // does not matter.
            std::memcpy(&packed, tail.data(), 8);
            tails.push_back(packed);
        }
    }
}

// Returns false when the evaluation does not finish, and out is then left as it was. As text, the
// block is made from the rows kept in scratch, so one scratch must not serve two calls at the same
// time.
bool TCompiledRows::MakeBlock(std::uint64_t block, TRowBlock& out, TWorkerScratch& scratch,
                              std::size_t /*rowBytes*/) const {
    const std::size_t low = BlockBitCount;
    const std::size_t n = Table.VariableCount();
    const std::size_t width = RowWidth();
    const std::size_t rows = std::size_t{1} << low;
    const std::size_t words = low > 6 ? std::size_t{1} << (low - 6) : 1;
    if (AsBits) {
        scratch.Words.resize(Table.ScratchWords(words));
        if (!Table.Evaluate(block, low, scratch.Words.data(), Cancel)) {
            return false;
        }
        TBitRows bits;
        bits.Table = Shared;
        bits.First = block << low;
        bits.Count = rows;
        bits.WordCount = words;
        // Only the first DigitCount() * words words are results; the rest of the scratch is
        // working room for the evaluation and is not carried into the block.
        bits.Words.assign(scratch.Words.begin(),
                          scratch.Words.begin() +
                              static_cast<std::ptrdiff_t>(Table.DigitCount() * words));
        out = TRowBlock::BitRows(std::move(bits));
        return true;
    }
    // The size shows whether scratch was prepared for this number of rows: a new worker's is
    // empty, and another block size gives another length. StartRows also gives the words and row
    // ends their size, so it must run before Evaluate below.
    if (scratch.Rows.size() != rows * width) {
        StartRows(scratch);
    }
    char* bytes = scratch.Rows.data();
    // The combination's digits that differ from the block before: where, and what they become.
    std::vector<std::pair<std::size_t, char>>& changes = scratch.Changes;
    changes.clear();
    // Bit b of the block's number is digit low + b of every row in it. From block 3 to block 4 the
    // difference is 7, so three digits change; from 4 to 5 only one does.
    for (std::uint64_t changed = scratch.Block ^ block; changed != 0; changed &= changed - 1) {
        const auto bit = static_cast<std::size_t>(std::countr_zero(changed));
        if (low + bit >= n) {
            break;
        }
        changes.emplace_back(Shape.CombinationPlaces[low + bit],
                             (block >> bit & 1) != 0 ? '1' : '0');
    }
    scratch.Block = block;
    if (!Table.Evaluate(block, low, scratch.Words.data(), Cancel)) {
        return false;
    }
    const std::vector<std::uint32_t>& places = Shape.DigitPlaces;
    const std::vector<std::uint64_t>& tails = scratch.Tails;
    // A word's rows at a time: the block before's changed to this one's combinations, copied,
    // then given their results, all while they are in the cache: the block is passed over once.
    const std::uint64_t* values = scratch.Words.data();
    std::string made;
    made.reserve(rows * width);
    for (std::size_t w = 0; w < words; ++w) {
        // Less than 64 only when the whole block is smaller than a word.
        const std::size_t count = std::min<std::size_t>(64, rows - w * 64);
        char* rowsBefore = bytes + w * 64 * width;
        // The change is made in the scratch rows, not in the copy, because the next block starts
        // from them.
        for (auto [place, digit] : changes) {
            for (std::size_t j = 0; j < count; ++j) {
                rowsBefore[j * width + place] = digit;
            }
        }
        const std::size_t start = made.size();
        made.append(rowsBefore, count * width);
        char* first = made.data() + start;
        // The rows are taken eight at a time over all eight bytes of the word, so this path is
        // open only to full words. StartRows leaves tails empty when the row ends do not suit it.
        if (!tails.empty() && count == 64) {
            // Two to four results whose row ends in at most eight bytes: each row's end is
            // one store of the eight bytes that its results make.
            for (std::size_t q = 0; q < 8; ++q) {
                std::uint32_t nibbles = 0;
                for (std::size_t d = 0; d < places.size(); ++d) {
                    // Byte q of each result's word holds rows 8q to 8q + 7. After the loop nibble
                    // i has result d of row 8q + i in its bit d: results 1, 0, 1 give 5, the index
                    // of that row's end in tails.
                    nibbles |= SpreadToNibbles[values[d * words + w] >> (8 * q) & 0xFF] << d;
                }
                char* row = first + 8 * q * width + width - 8;
                for (std::size_t i = 0; i < 8; ++i, row += width, nibbles >>= 4) {
                    std::memcpy(row, &tails[nibbles & 0xF], 8);
                }
            }
            continue;
        }
        for (std::size_t d = 0; d < places.size(); ++d) {
            PutResultDigits(values[d * words + w], count, width, first + places[d]);
        }
    }
    if (Formatted) {
        // This has to wait until all results are in, since they are placed by whole row widths.
        if (block == 0) {
            made.erase(0, std::min(Shape.FirstRowSkip, width));
        }
        out = TRowBlock::Formatted(std::move(made), rows);
    } else {
        out = TRowBlock::EvenLines(std::move(made), static_cast<std::uint32_t>(width));
    }
    return true;
}

// Lays out one row for each way of picking a text for every choice, so that making rows is only
// copying a layout and setting digits. The number of shapes is the product of the numbers of
// texts.
TChoiceRows::TChoiceRows(std::shared_ptr<const TCompiledTable> table,
                         const std::atomic<bool>* cancel, const TTemplateOf& templateOf, bool bits)
    : Shared(std::move(table)), Table(*Shared), Cancel(cancel) {
    const std::vector<TCompiledTable::TChoice>& choices = Table.Choices();
    std::size_t count = 1;
    for (const TCompiledTable::TChoice& choice : choices) {
        // A shape's number has one place for each choice, the first counting least. Choices of 3
        // and 2 texts get strides 1 and 3 and make six shapes; without choices the count stays 1,
        // a single shape.
        ShapeStrides.push_back(count);
        count *= choice.Texts.size();
        // OutputCount ends one past the highest output that a key or a digit reads, which tells
        // how many words a block of bits must keep.
        OutputCount = std::max(OutputCount, choice.FirstOutput + choice.KeyBits);
    }
    for (std::size_t d = 0; d < Table.DigitCount(); ++d) {
        OutputCount = std::max(OutputCount, Table.DigitOutput(d) + 1);
    }
    // A block of bits is later written as lines, so a format for the rows rules it out.
    AsBits = bits && !templateOf && Table.VariableCount() < 64;
    if (AsBits) {
        // Outlives the run, whose cancel flag it must not keep: it never evaluates.
        LineShapes = std::make_shared<const TChoiceRows>(Shared, nullptr);
    }
    // AsBits must be settled before this call, because MostBlockBits reads it.
    SetBlockBits(MostBlockBits());
    // Each shape's row in the format, or nothing where the format cannot lay one out.
    auto shapesOf = [&](const TTemplateOf& of) {
        std::vector<TRowTemplate> shapes;
        for (std::size_t s = 0; s < count; ++s) {
            std::vector<std::size_t> texts;
            for (std::size_t c = 0; c < choices.size(); ++c) {
                // Takes the shape's number apart again: with strides 1 and 3, shape 5 is text 2 of
                // the first choice and text 1 of the second.
                texts.push_back(s / ShapeStrides[c] % choices[c].Texts.size());
            }
            const TCompiledTable layout = Table.LayoutWithTexts(texts);
            std::optional<TRowTemplate> shape =
                of ? of(layout)
                   : LineTemplate(Table.VariableCount(), layout.ResultLayout(),
                                  layout.ResultDigitPlaces(), "\n");
            // One shape without a layout is enough to give up the format for the whole table,
            // since any row might need it.
            if (!shape) {
                return std::optional<std::vector<TRowTemplate>>();
            }
            shapes.push_back(std::move(*shape));
        }
        return std::optional<std::vector<TRowTemplate>>(std::move(shapes));
    };
    std::optional<std::vector<TRowTemplate>> formatted;
    if (templateOf) {
        formatted = shapesOf(templateOf);
    }
    Formatted = formatted.has_value();
    // When the format fails, plain lines are used instead. The second call always has a value, as
    // LineTemplate gives a layout for every shape.
    std::vector<TRowTemplate> shapes = Formatted ? std::move(*formatted) : *shapesOf(nullptr);
    for (TRowTemplate& shape : shapes) {
        LongestRow = std::max(LongestRow, shape.Bytes.size());
        Lines.push_back(std::move(shape.Bytes));
        // The places of all shapes lie end to end: digit d of shape s is at s * DigitCount() + d,
        // and combination digit k at s * VariableCount() + k. This needs each layout to list the
        // same number of places; with three digits, digit 1 of shape 2 is entry 7.
        DigitPlaces.insert(DigitPlaces.end(), shape.DigitPlaces.begin(), shape.DigitPlaces.end());
        CombinationPlaces.insert(CombinationPlaces.end(), shape.CombinationPlaces.begin(),
                                 shape.CombinationPlaces.end());
        FirstRowSkips.push_back(shape.FirstRowSkip);
    }
}

std::size_t TChoiceRows::MostBlockBits() const {
    return AsBits ? BitBlockBits(Table) : BlockBits;
}

std::uint64_t TChoiceRows::BlockCount() const {
    return TableRowCount(Table.VariableCount() - BlockBitCount);
}

bool TChoiceRows::MakeBlock(std::uint64_t block, TRowBlock& out, TWorkerScratch& scratch,
                            std::size_t /*rowBytes*/) const {
    const std::size_t low = BlockBitCount;
    const std::size_t rows = std::size_t{1} << low;
    const std::size_t words = low > 6 ? std::size_t{1} << (low - 6) : 1;
    scratch.Words.resize(Table.ScratchWords(words));
    if (!Table.Evaluate(block, low, scratch.Words.data(), Cancel)) {
        return false;
    }
    const std::uint64_t first = low < 64 ? block << low : 0;
    if (AsBits) {
        TBitRows bits;
        bits.Table = Shared;
        bits.Shapes = LineShapes;
        bits.First = first;
        bits.Count = rows;
        bits.WordCount = words;
        // The outputs that the choices are keyed by are kept along with the digits, since the
        // shape of each row is worked out from them when it is written.
        bits.Words.assign(scratch.Words.begin(),
                          scratch.Words.begin() + static_cast<std::ptrdiff_t>(OutputCount * words));
        out = TRowBlock::BitRows(std::move(bits));
        return true;
    }
    std::string bytes;
    bytes.reserve(rows * LongestRow);
    std::vector<std::uint32_t> ends(rows);
    std::size_t firstShape = 0;
    MakeWords(scratch.Words.data(), words, rows, first, 0, words - 1, scratch, bytes, ends.data(),
              firstShape);
    if (Formatted) {
        if (block == 0) {
            // ends.front() + 1 is the length of row 0 with its last byte, so the skip cannot reach
            // row 1. The ends no longer match the text after this, but formatted blocks do not
            // keep them.
            bytes.erase(0, std::min<std::size_t>(FirstRowSkips[firstShape], ends.front() + 1));
        }
        out = TRowBlock::Formatted(std::move(bytes), rows);
    } else {
        out = TRowBlock::Lines(std::move(bytes), std::move(ends));
    }
    return true;
}

// Gathers each choice's key from the row's bits, turns it into a text and adds the texts up by
// their strides. Key digits 0 then 1 make key 2; texts 2 and 1 with strides 1 and 3 make shape 5,
// the numbering that the constructor used.
std::size_t TChoiceRows::RowShape(const std::uint64_t* values, std::size_t words,
                                  std::size_t row) const {
    const std::vector<TCompiledTable::TChoice>& choices = Table.Choices();
    std::size_t shape = 0;
    for (std::size_t c = 0; c < choices.size(); ++c) {
        const TCompiledTable::TChoice& choice = choices[c];
        std::size_t key = 0;
        for (std::size_t k = 0; k < choice.KeyBits; ++k) {
            key |= static_cast<std::size_t>(
                       values[(choice.FirstOutput + k) * words + row / 64] >> row % 64 & 1)
                   << k;
        }
        shape += choice.TextOfKey[key] * ShapeStrides[c];
    }
    return shape;
}

// Here row finds the bits within values and number gives the combination, as in
// TBitRows::WriteLine. The layout is copied first, without its last byte, the line break, and the
// digits are then written over it.
void TChoiceRows::WriteRow(const std::uint64_t* values, std::size_t words, std::size_t row,
                           std::uint64_t number, char* out) const {
    const std::size_t shape = RowShape(values, words, row);
    const std::string& line = Lines[shape];
    std::memcpy(out, line.data(), line.size() - 1);
    const std::size_t n = Table.VariableCount();
    PutCombination(CombinationPlaces.data() + shape * n, n, number, out);
    const std::size_t digits = Table.DigitCount();
    for (std::size_t d = 0; d < digits; ++d) {
        out[DigitPlaces[shape * digits + d]] = static_cast<char>(
            '0' + (values[Table.DigitOutput(d) * words + row / 64] >> row % 64 & 1));
    }
}

void TChoiceRows::AppendRows(const std::uint64_t* values, std::size_t words, std::size_t rows,
                             std::uint64_t number, std::size_t first, std::size_t last,
                             std::string& out) const {
    // The whole words that hold the rows are made, and the rows cut from them.
    const std::size_t fromWord = first / 64;
    const std::size_t toWord = last / 64;
    std::string made;
    made.reserve((last - first + 1) * LongestRow);
    std::vector<std::uint32_t> ends((toWord - fromWord + 1) * 64);
    TWorkerScratch scratch;
    std::size_t firstShape = 0;
    MakeWords(values, words, rows, number, fromWord, toWord, scratch, made, ends.data(),
              firstShape);
    // The ends count from row fromWord * 64, the first row made. For rows 70 to 130, words 1 and 2
    // are made, the cut starts after row 69, which is entry 5, and runs through entry 66.
    const std::size_t from = first % 64 == 0 ? 0 : ends[first % 64 - 1] + 1;
    std::size_t to = ends[last - fromWord * 64] + 1;
    std::size_t start = from;
    // True only for row 0 of the table, when first is 0 too, so firstShape, the shape of the first
    // row made, is that row's own.
    if (number + first == 0) {
        start += std::min<std::size_t>(FirstRowSkips[firstShape], to - from);
    }
    out.append(made, start, to - start);
}

void TChoiceRows::MakeWords(const std::uint64_t* values, std::size_t words, std::size_t rows,
                            std::uint64_t first, std::size_t fromWord, std::size_t toWord,
                            TWorkerScratch& scratch, std::string& bytes, std::uint32_t* ends,
                            std::size_t& firstShape) const {
    const std::vector<TCompiledTable::TChoice>& choices = Table.Choices();
    const std::size_t digits = Table.DigitCount();
    // One choice keyed by one digit, the most common: its word alone tells the rows' shapes.
    const bool oneBit = choices.size() == 1 && choices.front().KeyBits == 1;
    const std::uint32_t* places = DigitPlaces.data();
    // Shapes and keys are held in a byte each, so a table may have at most 256 shapes and a choice
    // at most eight key digits here.
    std::array<std::uint8_t, 64> shapeOf{};
    std::array<std::uint8_t, 64> keys{};
    for (std::size_t w = fromWord; w <= toWord; ++w) {
        const std::size_t count = std::min<std::size_t>(64, rows - w * 64);
        const std::uint64_t number = first + w * 64;
        const std::uint64_t oneBitWord =
            oneBit ? values[choices.front().FirstOutput * words + w] : 0;
        // With one choice keyed by one digit the shapes are worked out only when the word's
        // tile must be made anew.
        if (!oneBit) {
            shapeOf.fill(0);
            for (std::size_t c = 0; c < choices.size(); ++c) {
                const TCompiledTable::TChoice& choice = choices[c];
                keys.fill(0);
                for (std::size_t k = 0; k < choice.KeyBits; ++k) {
                    const std::uint64_t word = values[(choice.FirstOutput + k) * words + w];
                    for (std::size_t j = 0; j < 64; ++j) {
                        keys[j] |= static_cast<std::uint8_t>((word >> j & 1) << k);
                    }
                }
                const auto stride = static_cast<std::uint8_t>(ShapeStrides[c]);
                for (std::size_t j = 0; j < 64; ++j) {
                    shapeOf[j] =
                        static_cast<std::uint8_t>(shapeOf[j] + choice.TextOfKey[keys[j]] * stride);
                }
            }
        }
        const TChoiceRows::TWorkerScratch::TTile& tile =
            WordTile(scratch, shapeOf, oneBit ? &oneBitWord : nullptr, count, number);
        const std::array<std::uint32_t, 65>& starts = tile.Starts;
        // Set from the first word only, for callers that must shorten row 0 by its own shape's
        // skip.
        firstShape = w == fromWord ? tile.Shapes[0] : firstShape;
        const std::size_t before = bytes.size();
        bytes.append(tile.Bytes.data(), starts[count]);
        // Taken after the append, which may move the text.
        char* const made = bytes.data() + before;
        for (std::size_t d = 0; d < digits; ++d) {
            const std::uint64_t word = values[Table.DigitOutput(d) * words + w];
            if (oneBit) {
                // shapeOf cannot be used here: WordTile fills it only when it makes a tile anew.
                // The key bit itself picks between the digit's two places.
                const std::array<std::uint32_t, 2> place = {
                    places[choices.front().TextOfKey[0] * digits + d],
                    places[choices.front().TextOfKey[1] * digits + d]};
                for (std::size_t j = 0; j < count; ++j) {
                    made[starts[j] + place[oneBitWord >> j & 1]] =
                        static_cast<char>('0' + (word >> j & 1));
                }
                continue;
            }
            for (std::size_t j = 0; j < count; ++j) {
                made[starts[j] + places[shapeOf[j] * digits + d]] =
                    static_cast<char>('0' + (word >> j & 1));
            }
        }
        std::uint32_t* end = ends + (w - fromWord) * 64;
        for (std::size_t j = 0; j < count; ++j) {
            // The next row's start less one is this row's last byte, its line break in plain
            // lines. Adding before makes the offset count from the start of bytes and not of the
            // word.
            end[j] = static_cast<std::uint32_t>(before + starts[j + 1] - 1);
        }
    }
}

const TChoiceRows::TWorkerScratch::TTile&
TChoiceRows::WordTile(TWorkerScratch& scratch, std::array<std::uint8_t, 64>& shapeOf,
                      const std::uint64_t* oneBitWord, std::size_t count,
                      std::uint64_t number) const {
    const std::size_t variables = Table.VariableCount();
    const std::size_t n = std::min<std::size_t>(variables, 64);
    // A tile fits again when it has the same number of rows and the same shape in each, as then
    // every row starts where it did. The compared word or shapes also cover rows past count; a
    // difference there only costs a new tile.
    for (TChoiceRows::TWorkerScratch::TTile& tile : scratch.Tiles) {
        if (tile.Count != count ||
            (oneBitWord != nullptr ? tile.OneBitWord != *oneBitWord : tile.Shapes != shapeOf)) {
            continue;
        }
        // The digits that differ from the word it was last made for are the same in all its
        // rows: those of the word's number, past the rows' own. The first eight are written
        // whole.
        std::uint64_t changed = tile.Number ^ number;
        // In plain lines the first eight digits stand together at the row's start, so one copy of
        // eight bytes sets them. A format may spread them out, and with fewer than eight variables
        // the copy would run over the separator.
        if (!Formatted && n >= 8 && (changed & 0xFF) != 0) {
            for (std::size_t j = 0; j < count; ++j) {
                std::memcpy(tile.Bytes.data() + tile.Starts[j],
                            ByteDigits[(number + j) & 0xFF].data(), 8);
            }
            changed &= ~std::uint64_t{0xFF};
        }
        for (; changed != 0; changed &= changed - 1) {
            const auto k = static_cast<std::size_t>(std::countr_zero(changed));
            if (k >= n) {
                break;
            }
            const char digit = (number >> k & 1) != 0 ? '1' : '0';
            char* bytes = tile.Bytes.data();
            if (!Formatted) {
                for (std::size_t j = 0; j < count; ++j) {
                    bytes[tile.Starts[j] + k] = digit;
                }
                continue;
            }
            for (std::size_t j = 0; j < count; ++j) {
                // Rows of different shapes may hold the same digit at different places, so each
                // row's place is looked up by the shape stored with the tile.
                bytes[tile.Starts[j] + CombinationPlaces[tile.Shapes[j] * variables + k]] = digit;
            }
        }
        tile.Number = number;
        return tile;
    }
    // No tile fits, so one is made over. The tiles are replaced in turn, which keeps the ones made
    // most recently.
    TChoiceRows::TWorkerScratch::TTile& tile = scratch.Tiles[scratch.NextTile];
    scratch.NextTile = (scratch.NextTile + 1) % scratch.Tiles.size();
    if (oneBitWord != nullptr) {
        const std::uint8_t* shapes = Table.Choices().front().TextOfKey.data();
        for (std::size_t j = 0; j < 64; ++j) {
            shapeOf[j] = shapes[*oneBitWord >> j & 1];
        }
        tile.OneBitWord = *oneBitWord;
    }
    // Stored after the shapes have been worked out from the key word, since MakeWords reads the
    // first one and later changes of digits in a format need them all.
    tile.Shapes = shapeOf;
    tile.Count = count;
    tile.Number = number;
    tile.Bytes.clear();
    for (std::size_t j = 0; j < count; ++j) {
        tile.Starts[j] = static_cast<std::uint32_t>(tile.Bytes.size());
        tile.Bytes += Lines[shapeOf[j]];
        PutCombination(CombinationPlaces.data() + shapeOf[j] * variables, n, number + j,
                       tile.Bytes.data() + tile.Starts[j]);
    }
    // One entry past the last row, so that the next start less this one gives the length of every
    // row, the last included; this is why Starts has 65 entries for 64 rows.
    tile.Starts[count] = static_cast<std::uint32_t>(tile.Bytes.size());
    return tile;
}

} // namespace Analizator
