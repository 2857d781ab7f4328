#include "analysis/internal/CoverEnumeration.h"

#include <algorithm>

namespace Analizator::Minimizer {

void TCoverEnumeration::Watch(std::vector<std::uint32_t> columns) {
    std::sort(columns.begin(), columns.end());
    Watched = std::move(columns);
}

bool TCoverEnumeration::Run(std::size_t columns, std::uint64_t cost) {
    Found = 0;
    Stopped = false;
    Saw = false;
    Path.clear();
    Covers.clear();
    const TBits rows = Matrix.AllRows();
    const TBits cols = Matrix.AllCols();
    Visit(rows, cols, columns, cost, StartWeights(Matrix, Costs, rows, cols), 0);
    return !Stopped;
}

void TCoverEnumeration::Visit(const TBits& rows, TBits cols, std::size_t left,
                              std::uint64_t costLeft, std::vector<double> weights, double price) {
    if (Stopped) {
        return;
    }
    if (!Budget.Spend()) {
        Stopped = true;
        return;
    }
    if (NoneSet(rows)) {
        if (left == 0 && costLeft == 0) {
            if (Covers.size() < Keep) {
                Covers.push_back(Path);
            }
            if (!Saw && Path.size() == Watched.size()) {
                std::vector<std::uint32_t> sorted = Path;
                std::sort(sorted.begin(), sorted.end());
                Saw = sorted == Watched;
            }
            Stopped = ++Found >= CountLimit;
        }
        return;
    }
    if (left == 0) {
        return;
    }
    const std::size_t RW = Matrix.RowWords();
    const std::size_t CW = Matrix.ColumnWords();
    // Rows no two of which one open column holds, picked in order: each needs a column of
    // its own, at least its cheapest. Every other column of the cover costs at least the
    // cheapest of all.
    TBits used(CW, 0);
    std::size_t apart = 0;
    std::uint64_t least = 0;
    std::uint64_t cheapest = UINT64_MAX;
    std::size_t branchRow = Matrix.Rows();
    std::size_t fewest = SIZE_MAX;
    bool dead = false;
    ForEachBit(rows.data(), RW, [&](std::size_t r) {
        if (dead) {
            return;
        }
        std::size_t degree = 0;
        std::uint64_t cheapestHere = UINT64_MAX;
        bool meets = false;
        const std::uint64_t* holders = Matrix.ColsOf(r);
        for (std::size_t w = 0; w < CW; ++w) {
            const std::uint64_t open = holders[w] & cols[w];
            meets = meets || (open & used[w]) != 0;
            std::uint64_t word = open;
            while (word != 0) {
                const std::size_t c = w * 64 + static_cast<std::size_t>(std::countr_zero(word));
                cheapestHere = std::min(cheapestHere, Costs[c]);
                ++degree;
                word &= word - 1;
            }
        }
        if (degree == 0) {
            dead = true;
            return;
        }
        if (!meets) {
            ++apart;
            least += cheapestHere;
            for (std::size_t w = 0; w < CW; ++w) {
                used[w] |= holders[w] & cols[w];
            }
        }
        cheapest = std::min(cheapest, cheapestHere);
        if (degree < fewest) {
            fewest = degree;
            branchRow = r;
        }
    });
    if (dead || apart > left || least + (left - apart) * cheapest > costLeft) {
        return;
    }
    // The Lagrangian bound of covers of exactly `left` columns: no cover of the cost left
    // once it passes it, and no column whose reduced cost would lift it past.
    if (left >= 2) {
        const double most = static_cast<double>(costLeft) + 1e-6;
        std::vector<double> reduced(Matrix.Columns(), 0);
        const double bound =
            Bound.Bound(Costs, true, rows, cols, weights, price, left,
                        static_cast<double>(costLeft + 1), Path.empty() ? 500 : 50, reduced);
        if (bound > most) {
            return;
        }
        ForEachBit(cols.data(), CW, [&](std::size_t c) {
            if (reduced[c] >= 0 && bound + reduced[c] > most) {
                Clear(cols, c);
            }
        });
    }
    std::vector<std::uint32_t> branches;
    ForEachBit(Matrix.ColsOf(branchRow), CW, [&](std::size_t c) {
        if (Test(cols.data(), c)) {
            branches.push_back(static_cast<std::uint32_t>(c));
        }
    });
    TBits next(RW);
    // A cover with a column has been counted once its branch is done: the next branches go
    // without it.
    for (std::uint32_t column : branches) {
        Clear(cols, column);
        if (Costs[column] + (left - 1) * cheapest > costLeft) {
            continue;
        }
        for (std::size_t w = 0; w < RW; ++w) {
            next[w] = rows[w] & ~Matrix.RowsOf(column)[w];
        }
        Path.push_back(column);
        Visit(next, cols, left - 1, costLeft - Costs[column], weights, price);
        Path.pop_back();
        if (Stopped) {
            return;
        }
    }
}

} // namespace Analizator::Minimizer
