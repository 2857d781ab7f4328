// The lines of a block, and the rows of a compiled table written from its words of bits.
#include "TableRows.h"

#include <bit>
#include <limits>

std::size_t TBitRows::LineLength() const {
    return Table->VariableCount() + RowSeparator.size() + Table->ResultWidth();
}

void TBitRows::WriteLine(std::size_t i, char* out) const {
    const std::size_t n = Table->VariableCount();
    WriteCombinationDigits(First + i, n, out);
    std::memcpy(out + n, RowSeparator.data(), RowSeparator.size());
    Table->WriteResult(Words.data(), WordCount, i, out + n + RowSeparator.size());
}

std::string_view TRowBlock::Line(std::size_t i, std::string& scratch) const {
    if (!Bits.Table) {
        return Line(i);
    }
    scratch.resize(Bits.LineLength());
    Bits.WriteLine(i, scratch.data());
    return scratch;
}

void TRowBlock::AppendLines(std::size_t first, std::size_t last, std::string& out) const {
    if (!Bits.Table) {
        const std::size_t from = first == 0 ? 0 : End(first - 1) + 1;
        out.append(Bytes, from, End(last) + 1 - from);
        return;
    }
    const std::size_t length = Bits.LineLength();
    std::size_t at = out.size();
    out.resize(at + (last - first + 1) * (length + 1));
    for (std::size_t i = first; i <= last; ++i, at += length + 1) {
        Bits.WriteLine(i, out.data() + at);
        out[at + length] = '\n';
    }
}

TCompiledRows::TCompiledRows(TCompiledTable table, const std::atomic<bool>* cancel, bool bits)
    : Shared(std::make_shared<const TCompiledTable>(std::move(table))), Table(*Shared),
      Cancel(cancel), AsBits(bits && Table.VariableCount() < 64) {
    SetBlockBits(BlockBits);
}

namespace {

// Bit i of a byte moved to bit 4i: eight rows' digits of one result, a nibble a row.
constexpr std::array<std::uint32_t, 256> SpreadToNibbles = [] {
    std::array<std::uint32_t, 256> spread{};
    for (std::uint32_t value = 0; value < 256; ++value) {
        for (std::uint32_t bit = 0; bit < 8; ++bit) {
            spread[value] |= (value >> bit & 1) << (4 * bit);
        }
    }
    return spread;
}();

} // namespace

std::size_t TCompiledRows::MostBlockBits() const {
    if (!AsBits) {
        return BlockBits;
    }
    std::size_t bits = 20;
    while (bits > BlockBits &&
           Table.ScratchWords(std::size_t{1} << (bits - 6)) * 8 > (std::size_t{4} << 20)) {
        --bits;
    }
    return bits;
}

std::uint64_t TCompiledRows::BlockCount() const {
    std::size_t highBits = Table.VariableCount() - BlockBitCount;
    return highBits >= 64 ? std::numeric_limits<std::uint64_t>::max()
                          : std::uint64_t{1} << highBits;
}

void TCompiledRows::StartRows(TCompiledScratch& scratch) const {
    const std::size_t low = BlockBitCount;
    const std::size_t n = Table.VariableCount();
    const std::size_t width = RowWidth();
    const std::size_t rows = std::size_t{1} << low;
    std::string& bytes = scratch.Rows;
    bytes.assign(rows * width, '0');
    for (std::size_t r = 0; r < rows; ++r) {
        char* row = bytes.data() + r * width;
        WriteCombinationDigits(r, low, row);
        std::memcpy(row + n, RowSeparator.data(), RowSeparator.size());
        std::memcpy(row + n + RowSeparator.size(), Table.ResultLayout().data(),
                    Table.ResultWidth());
        row[width - 1] = '\n';
    }
    scratch.Block = 0;
    const std::size_t words = low > 6 ? std::size_t{1} << (low - 6) : 1;
    scratch.Words.assign(Table.ScratchWords(words), 0);
    // Where each digit of the result stands in a row.
    std::vector<std::size_t>& places = scratch.DigitPlaces;
    places.clear();
    for (std::size_t place : Table.ResultDigitPlaces()) {
        places.push_back(n + RowSeparator.size() + place);
    }
    // The last eight bytes of a row for every choice of its results, where two to four
    // results and what stands between them are all that those bytes hold: every digit place
    // must lie in them, not only the last (empty parts put many ';' between two digits).
    std::vector<std::uint64_t>& tails = scratch.Tails;
    tails.clear();
    const std::size_t tailStart = width >= 8 ? width - 8 : 0;
    if (places.size() >= 2 && places.size() <= 4 && width >= 8 && tailStart >= n &&
        places.front() >= tailStart) {
        for (std::size_t choice = 0; choice < (std::size_t{1} << places.size()); ++choice) {
            std::array<char, 8> tail{};
            std::memcpy(tail.data(), bytes.data() + tailStart, 8);
            for (std::size_t d = 0; d < places.size(); ++d) {
                tail[places[d] - tailStart] = (choice >> d & 1) != 0 ? '1' : '0';
            }
            std::uint64_t packed = 0;
            std::memcpy(&packed, tail.data(), 8);
            tails.push_back(packed);
        }
    }
}

bool TCompiledRows::MakeBlock(std::uint64_t block, TRowBlock& out, TCompiledScratch& scratch,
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
        out.Bits.Table = Shared;
        out.Bits.First = block << low;
        out.Bits.Count = rows;
        out.Bits.WordCount = words;
        out.Bits.Words.assign(scratch.Words.begin(),
                              scratch.Words.begin() +
                                  static_cast<std::ptrdiff_t>(Table.DigitCount() * words));
        return true;
    }
    if (scratch.Rows.size() != rows * width) {
        StartRows(scratch);
    }
    char* bytes = scratch.Rows.data();
    // The combination's digits that differ from the block before: where, and what they become.
    std::vector<std::pair<std::size_t, char>>& changes = scratch.Changes;
    changes.clear();
    for (std::uint64_t changed = scratch.Block ^ block; changed != 0; changed &= changed - 1) {
        const auto bit = static_cast<std::size_t>(std::countr_zero(changed));
        if (low + bit >= n) {
            break;
        }
        changes.emplace_back(low + bit, (block >> bit & 1) != 0 ? '1' : '0');
    }
    scratch.Block = block;
    if (!Table.Evaluate(block, low, scratch.Words.data(), Cancel)) {
        return false;
    }
    const std::vector<std::size_t>& places = scratch.DigitPlaces;
    const std::vector<std::uint64_t>& tails = scratch.Tails;
    // A word's rows at a time: the block before's changed to this one's combinations, copied,
    // then given their results, all while they are in the cache: the block is passed over once.
    const std::uint64_t* values = scratch.Words.data();
    std::string& made = out.Bytes;
    made.clear();
    made.reserve(rows * width);
    for (std::size_t w = 0; w < words; ++w) {
        const std::size_t count = std::min<std::size_t>(64, rows - w * 64);
        char* rowsBefore = bytes + w * 64 * width;
        for (auto [place, digit] : changes) {
            for (std::size_t j = 0; j < count; ++j) {
                rowsBefore[j * width + place] = digit;
            }
        }
        const std::size_t start = made.size();
        made.append(rowsBefore, count * width);
        char* first = made.data() + start;
        if (!tails.empty() && count == 64) {
            // Two to four results whose row ends in at most eight bytes: each row's end is
            // one store of the eight bytes that its results make.
            for (std::size_t q = 0; q < 8; ++q) {
                std::uint32_t nibbles = 0;
                for (std::size_t d = 0; d < places.size(); ++d) {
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
            std::uint64_t value = values[d * words + w];
            char* digit = first + places[d];
            // Eight rows a step, a byte of the word at a time.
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
    }
    out.Ends.clear();
    out.Width = static_cast<std::uint32_t>(width);
    return true;
}
