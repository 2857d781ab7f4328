// The covering problem the exact search solves: rows to hold and columns (primes) that hold
// them, as bit sets both ways and as lists; sets of rows and columns as bits in 64-bit words;
// the greedy cover of some rows and the drop of columns others make redundant. Internal to
// analysis/.
#pragma once

#if !defined(ANALIZATOR_ANALYSIS_INTERNALS)
#error "analysis/internal/ is the core's own; a test of it defines ANALIZATOR_ANALYSIS_INTERNALS"
#endif

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Analizator::Minimizer {

// A set of bits in 64-bit words.
using TBits = std::vector<std::uint64_t>;

inline bool Test(const std::uint64_t* bits, std::size_t i) {
    return ((bits[i / 64] >> (i % 64)) & 1) != 0;
}
inline void Clear(TBits& bits, std::size_t i) {
    bits[i / 64] &= ~(std::uint64_t{1} << (i % 64));
}
inline bool NoneSet(const TBits& bits) {
    return std::all_of(bits.begin(), bits.end(), [](std::uint64_t w) { return w == 0; });
}
inline std::size_t Count(const TBits& bits) {
    std::size_t count = 0;
    for (std::uint64_t word : bits) {
        count += static_cast<std::size_t>(std::popcount(word));
    }
    return count;
}
// Calls visit(i) for every i set in the words as they are when it comes to them.
template <typename TVisit>
void ForEachBit(const std::uint64_t* bits, std::size_t words, TVisit&& visit) {
    for (std::size_t w = 0; w < words; ++w) {
        std::uint64_t word = bits[w];
        while (word != 0) {
            visit(w * 64 + static_cast<std::size_t>(std::countr_zero(word)));
            word &= word - 1;
        }
    }
}

// Which columns hold which rows; made once, read by every phase.
class TCoverMatrix {
public:
    // `columnRows` lists, for each column, the rows (below `rows`) it holds, in order.
    TCoverMatrix(std::size_t rows, const std::vector<std::vector<std::uint32_t>>& columnRows);
    // The bytes of the bit sets of a problem of that size.
    static std::uint64_t Bytes(std::size_t rows, std::size_t columns);

    std::size_t Rows() const { return R; }
    std::size_t Columns() const { return C; }
    // The words of a set of rows, and of a set of columns.
    std::size_t RowWords() const { return RW; }
    std::size_t ColumnWords() const { return CW; }
    // The rows column c holds, as bits; the columns that hold row r, as bits.
    const std::uint64_t* RowsOf(std::size_t c) const { return &ColRows[c * RW]; }
    const std::uint64_t* ColsOf(std::size_t r) const { return &RowCols[r * CW]; }
    // The same as lists, in order.
    const std::vector<std::uint32_t>& RowListOf(std::size_t c) const { return ColList[c]; }
    const std::vector<std::uint32_t>& ColListOf(std::size_t r) const { return RowList[r]; }
    // Every row, and every column.
    TBits AllRows() const;
    TBits AllCols() const;

private:
    std::size_t R;
    std::size_t C;
    std::size_t RW;
    std::size_t CW;
    std::vector<std::uint64_t> ColRows;
    std::vector<std::uint64_t> RowCols;
    std::vector<std::vector<std::uint32_t>> ColList;
    std::vector<std::vector<std::uint32_t>> RowList;
};

// Drops the chosen columns that the others make redundant, in the order `first` sorts them
// (dearest first): a column stays when it alone holds one of `rows`. Returns the cost of
// those kept; `count` is room for each row's count.
template <typename TFirst>
std::uint64_t DropRedundantColumns(const TCoverMatrix& matrix, std::span<const std::uint64_t> costs,
                                   const TBits& rows, std::vector<std::uint32_t>& chosen,
                                   std::vector<std::uint32_t>& count, TFirst&& first) {
    const std::size_t RW = matrix.RowWords();
    count.assign(matrix.Rows(), 0);
    for (std::uint32_t c : chosen) {
        ForEachBit(matrix.RowsOf(c), RW, [&](std::size_t r) { ++count[r]; });
    }
    std::stable_sort(chosen.begin(), chosen.end(), first);
    std::uint64_t cost = 0;
    std::size_t kept = 0;
    for (std::uint32_t c : chosen) {
        bool needed = false;
        ForEachBit(matrix.RowsOf(c), RW, [&](std::size_t r) {
            needed = needed || (Test(rows.data(), r) && count[r] == 1);
        });
        if (needed) {
            chosen[kept++] = c;
            cost += costs[c];
        } else {
            ForEachBit(matrix.RowsOf(c), RW, [&](std::size_t r) { --count[r]; });
        }
    }
    chosen.resize(kept);
    return cost;
}

// Takes the column holding most of `open` for its cost until all are held, then drops the
// columns the others make redundant; the cost of the cover, UINT64_MAX when `cols` cannot
// hold every row of `open`. Every row counts in the drop, held before or not: a column that
// alone holds one stays.
std::uint64_t GreedyColumns(const TCoverMatrix& matrix, std::span<const std::uint64_t> costs,
                            TBits open, const TBits& cols, std::vector<std::uint32_t>& chosen);

} // namespace Analizator::Minimizer
