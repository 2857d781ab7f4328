/*
 * Stores a covering problem's incidence in both directions, as bit sets and as lists, and finds a
 * quick cover from it. The constructor fills all four tables in one pass. The greedy cover then
 * works on the bit sets, shrinking its own copy of the open rows until none is left, and hands its
 * picks to the redundancy drop.
 */
#include "analysis/internal/CoverMatrix.h"

namespace Analizator::Minimizer {

TCoverMatrix::TCoverMatrix(std::size_t rows,
                           const std::vector<std::vector<std::uint32_t>>& columnRows)
    : R(rows), C(columnRows.size()), RW((rows + 63) / 64), CW((C + 63) / 64), ColRows(C * RW, 0),
      RowCols(R * CW, 0), ColList(columnRows), RowList(R) {
    // Columns are visited in ascending order, so each row's list comes out sorted by column. Row
    // 70 of a column sets bit 6 of word 1 in that column's set.
    for (std::size_t c = 0; c < C; ++c) {
        for (std::uint32_t r : columnRows[c]) {
            RowList[r].push_back(static_cast<std::uint32_t>(c));
            ColRows[c * RW + r / 64] |= std::uint64_t{1} << (r % 64);
            RowCols[r * CW + c / 64] |= std::uint64_t{1} << (c % 64);
        }
    }
}

std::uint64_t TCoverMatrix::Bytes(std::size_t rows, std::size_t columns) {
    return (static_cast<std::uint64_t>(rows) * ((columns + 63) / 64) +
            static_cast<std::uint64_t>(columns) * ((rows + 63) / 64)) *
           8 * 2;
}

// Bits past the last row stay 0, so NoneSet and popcounts see real rows only.
TBits TCoverMatrix::AllRows() const {
    TBits rows(RW, 0);
    for (std::size_t r = 0; r < R; ++r) {
        rows[r / 64] |= std::uint64_t{1} << (r % 64);
    }
    return rows;
}

TBits TCoverMatrix::AllCols() const {
    TBits cols(CW, 0);
    for (std::size_t c = 0; c < C; ++c) {
        cols[c / 64] |= std::uint64_t{1} << (c % 64);
    }
    return cols;
}

std::uint64_t GreedyColumns(const TCoverMatrix& matrix, std::span<const std::uint64_t> costs,
                            TBits open, const TBits& cols, std::vector<std::uint32_t>& chosen) {
    const std::size_t C = matrix.Columns();
    const std::size_t RW = matrix.RowWords();
    chosen.clear();
    while (!NoneSet(open)) {
        std::size_t best = C;
        std::size_t bestGain = 0;
        ForEachBit(cols.data(), matrix.ColumnWords(), [&](std::size_t c) {
            std::size_t gain = 0;
            for (std::size_t w = 0; w < RW; ++w) {
                gain += static_cast<std::size_t>(std::popcount(matrix.RowsOf(c)[w] & open[w]));
            }
            // A gain of 0 picks nothing, so best stays C when no column helps, and costs[best] is
            // read only after a pick. Equal gains go to the cheaper column, then to the lower
            // index.
            if (gain > bestGain || (gain == bestGain && gain > 0 && costs[c] < costs[best])) {
                best = c;
                bestGain = gain;
            }
        });
        if (best == C) {
            return UINT64_MAX;
        }
        chosen.push_back(static_cast<std::uint32_t>(best));
        for (std::size_t w = 0; w < RW; ++w) {
            open[w] &= ~matrix.RowsOf(best)[w];
        }
    }
    std::vector<std::uint32_t> count;
    return DropRedundantColumns(
        matrix, costs, TBits(RW, ~std::uint64_t{0}), chosen, count,
        [costs](std::uint32_t a, std::uint32_t b) { return costs[a] > costs[b]; });
}

} // namespace Analizator::Minimizer
