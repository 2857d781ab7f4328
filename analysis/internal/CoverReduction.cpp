/*
 * Shrinks a covering subproblem in place while keeping a cheapest cover that beats the best known,
 * and splits what remains into independent pieces. The reduction repeats three passes, forced
 * columns, dominated columns and dominated rows, because a drop in one can give another new work.
 * Forced picks go through Take, which keeps the open sets, cost and path in step. The open sets
 * only shrink, so the repetition ends.
 */
#include "analysis/internal/CoverReduction.h"

namespace Analizator::Minimizer {

void Take(const TCoverMatrix& matrix, std::span<const std::uint64_t> costs, std::size_t c,
          TBits& rows, TBits& cols, std::uint64_t& cost, std::vector<std::uint32_t>& path) {
    path.push_back(static_cast<std::uint32_t>(c));
    cost += costs[c];
    for (std::size_t w = 0; w < matrix.RowWords(); ++w) {
        rows[w] &= ~matrix.RowsOf(c)[w];
    }
    Clear(cols, c);
}

// On false the arguments stay as far as they were reduced, with nothing rolled back: the caller
// cuts the path back to its old length and works on its own copies of the sets. True may leave no
// open row, which means the path is already a cover.
bool TReducer::Reduce(std::span<const std::uint64_t> costs, std::uint64_t best, TBits& rows,
                      TBits& cols, std::uint64_t& cost, std::vector<std::uint32_t>& path) {
    const std::size_t R = Matrix.Rows();
    const std::size_t C = Matrix.Columns();
    const std::size_t RW = Matrix.RowWords();
    const std::size_t CW = Matrix.ColumnWords();
    for (;;) {
        bool changed = false;
        bool held = true;
        ForEachBit(rows.data(), RW, [&](std::size_t r) {
            // ForEachBit walks a copy of each word, so a row held by a column taken earlier in
            // this pass still comes up and has to be skipped here.
            if (!held || !Test(rows.data(), r)) {
                return;
            }
            std::size_t only = C;
            std::size_t count = 0;
            // Counting stops once two columns are seen. The value of only matters just when the
            // count is 1, where a single word with a single bit was found.
            for (std::size_t w = 0; w < CW && count < 2; ++w) {
                const std::uint64_t word = Matrix.ColsOf(r)[w] & cols[w];
                if (word != 0) {
                    count += static_cast<std::size_t>(std::popcount(word));
                    only = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
                }
            }
            if (count == 0) {
                held = false;
            } else if (count == 1) {
                Take(Matrix, costs, only, rows, cols, cost, path);
                changed = true;
            }
        });
        if (!held || cost >= best) {
            return false;
        }
        // A column whose open rows another, no dearer, also holds.
        ForEachBit(cols.data(), CW, [&](std::size_t c1) {
            const std::uint64_t* own = Matrix.RowsOf(c1);
            std::size_t first = R;
            for (std::size_t w = 0; w < RW && first == R; ++w) {
                if ((own[w] & rows[w]) != 0) {
                    first = w * 64 + static_cast<std::size_t>(std::countr_zero(own[w] & rows[w]));
                }
            }
            // A column with no open row left is closed without setting changed: no open row loses
            // a choice by it, so no other pass gains work.
            if (first == R) {
                Clear(cols, c1);
                return;
            }
            bool dropped = false;
            // A column that holds all open rows of c1 must hold the first of them, so that row's
            // list has every candidate. Testing c2 against the live set keeps an already dropped
            // column from justifying another drop.
            for (std::uint32_t c2 : Matrix.ColListOf(first)) {
                if (dropped || c2 == c1 || !Test(cols.data(), c2) || costs[c2] > costs[c1]) {
                    continue;
                }
                const std::uint64_t* other = Matrix.RowsOf(c2);
                bool within = true;
                bool same = true;
                for (std::size_t w = 0; w < RW && within; ++w) {
                    within = (own[w] & rows[w] & ~other[w]) == 0;
                    same = same && (other[w] & rows[w] & ~own[w]) == 0;
                }
                // With equal open rows and equal costs the lower index stays: of columns 3 and 5,
                // only 5 is dropped. Without this tie rule the choice would depend on the order of
                // visits.
                if (within && (!same || costs[c2] < costs[c1] || c2 < c1)) {
                    dropped = true;
                }
            }
            if (dropped) {
                Clear(cols, c1);
                changed = true;
            }
        });
        // A row whose columns are all columns of another row is held whenever that one is.
        // Dropping rows changes no row's open columns: each row's are listed once.
        std::vector<std::uint32_t>& own = Own;
        std::vector<std::uint32_t>& ownStart = OwnStart;
        std::vector<std::uint32_t>& where = Where;
        own.clear();
        ownStart.clear();
        where.resize(R);
        ForEachBit(rows.data(), RW, [&](std::size_t r) {
            where[r] = static_cast<std::uint32_t>(ownStart.size());
            ownStart.push_back(static_cast<std::uint32_t>(own.size()));
            for (std::uint32_t c : Matrix.ColListOf(r)) {
                if (Test(cols.data(), c)) {
                    own.push_back(c);
                }
            }
        });
        // The closing entry gives the last listed row an end, so degreeOf can subtract
        // neighbouring starts for it too.
        ownStart.push_back(static_cast<std::uint32_t>(own.size()));
        const auto degreeOf = [&](std::size_t r) {
            return ownStart[where[r] + 1] - ownStart[where[r]];
        };
        ForEachBit(rows.data(), RW, [&](std::size_t r1) {
            if (!Test(rows.data(), r1)) {
                return;
            }
            const std::uint32_t degree = degreeOf(r1);
            if (degree == 0) {
                return;
            }
            const std::uint32_t* first = &own[ownStart[where[r1]]];
            // A row whose columns include all of r1's is held by r1's first open column, so only
            // that column's rows are compared. The open test must come before degreeOf, since
            // where is filled only for rows open when the lists were made.
            for (std::uint32_t r2 : Matrix.RowListOf(first[0])) {
                if (r2 == r1 || !Test(rows.data(), r2)) {
                    continue;
                }
                // Fewer columns cannot hold all of r1's.
                const std::uint32_t otherDegree = degreeOf(r2);
                if (otherDegree < degree) {
                    continue;
                }
                const std::uint64_t* other = Matrix.ColsOf(r2);
                bool within = true;
                for (std::uint32_t j = 0; j < degree && within; ++j) {
                    within = Test(other, first[j]);
                }
                // Of two rows with the same open columns the lower index stays: rows 2 and 7 leave
                // 2.
                if (within && (otherDegree != degree || r1 < r2)) {
                    Clear(rows, r2);
                    changed = true;
                }
            }
        });
        if (!changed) {
            return true;
        }
    }
}

void TReducer::Part(const TBits& rows, const TBits& cols, TBits& partRows, TBits& partCols) const {
    const std::size_t RW = Matrix.RowWords();
    const std::size_t CW = Matrix.ColumnWords();
    std::size_t first = 0;
    // At least one row must be set, as the scan has no other end. For a first row of 130 it skips
    // two empty words to 128, and the trailing zero count adds 2.
    while (rows[first / 64] == 0) {
        first += 64;
    }
    first = first / 64 * 64 + static_cast<std::size_t>(std::countr_zero(rows[first / 64]));
    TBits frontier(RW, 0);
    frontier[first / 64] |= std::uint64_t{1} << (first % 64);
    partRows = frontier;
    TBits newCols(CW);
    TBits newRows(RW);
    for (;;) {
        std::fill(newCols.begin(), newCols.end(), 0);
        ForEachBit(frontier.data(), RW, [&](std::size_t r) {
            for (std::size_t w = 0; w < CW; ++w) {
                // Leaving out columns already in the part lets each one enter once, which ends the
                // flood. It is also why partCols must arrive empty, while partRows is overwritten
                // above.
                newCols[w] |= Matrix.ColsOf(r)[w] & cols[w] & ~partCols[w];
            }
        });
        if (NoneSet(newCols)) {
            return;
        }
        std::fill(newRows.begin(), newRows.end(), 0);
        ForEachBit(newCols.data(), CW, [&](std::size_t c) {
            partCols[c / 64] |= std::uint64_t{1} << (c % 64);
            for (std::size_t w = 0; w < RW; ++w) {
                newRows[w] |= Matrix.RowsOf(c)[w] & rows[w] & ~partRows[w];
            }
        });
        for (std::size_t w = 0; w < RW; ++w) {
            partRows[w] |= newRows[w];
        }
        frontier = newRows;
    }
}

} // namespace Analizator::Minimizer
