#include "analysis/internal/CoverSearch.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Analizator::Minimizer {

TIncumbent TPhaseSearch::Run(const TBits& rows, const TBits& cols, std::vector<double> weights,
                             std::vector<double> counts) {
    Path.clear();
    Search(rows, cols, 0, std::move(weights), 0, std::move(counts));
    return std::move(Best);
}

void TPhaseSearch::Search(TBits rows, TBits cols, std::uint64_t cost, std::vector<double> weights,
                          double price, std::vector<double> counts) {
    const TCoverMatrix& matrix = Tools.Matrix;
    const std::size_t R = matrix.Rows();
    const std::size_t C = matrix.Columns();
    const std::size_t RW = matrix.RowWords();
    const std::size_t CW = matrix.ColumnWords();
    if (Phase.Limit == SIZE_MAX && Best.Cost <= Phase.CountFloor) {
        return;
    }
    if (Tools.Aborted || !Tools.Budget.SpendNow() || Path.size() > MaxDepth) {
        Tools.Aborted = true;
        return;
    }
    ++Tools.Nodes;
    const std::size_t mark = Path.size();
    const auto leave = [&] { Path.resize(mark); };
    std::vector<double> reduced(C, 0);
    double bound = 0;
    // A better cover costs at most this.
    double limit = 0;
    // Reduces the node, bounds it and fixes what the bound fixes, until nothing changes;
    // false when the node is done.
    const auto settle = [&] {
        for (;;) {
            if (!Tools.Reducer.Reduce(Phase.Costs, Best.Cost, rows, cols, cost, Path) ||
                Path.size() > Phase.Limit) {
                return false;
            }
            if (NoneSet(rows)) {
                Best.Cost = cost;
                Best.Columns = Path;
                return false;
            }
            if (Path.size() == Phase.Limit) {
                return false;
            }
            // A column that would lift the bound past what is allowed is out; one whose
            // leaving out would is in.
            bool fixed = false;
            const auto fix = [&](double least, double most) {
                ForEachBit(cols.data(), CW, [&](std::size_t c) {
                    if (reduced[c] >= 0 && least + reduced[c] > most) {
                        Clear(cols, c);
                        fixed = true;
                    } else if (reduced[c] < 0 && least - reduced[c] > most) {
                        Take(matrix, Phase.Costs, c, rows, cols, cost, Path);
                        fixed = true;
                    }
                });
            };
            // With the products bounded, first whether the rows left need more of them.
            if (Phase.Limit != SIZE_MAX) {
                double none = 0;
                const double left = static_cast<double>(Phase.Limit - Path.size());
                // Most cuts of this phase come from the count, not the literals: its bound
                // is worth as many steps as the literals' own.
                const double least =
                    Tools.Bound.Bound(Tools.Units, false, rows, cols, counts, none, SIZE_MAX,
                                      left + 1, Path.empty() ? 200 : 100, reduced);
                if (least > left + 1e-6) {
                    return false;
                }
                fix(least, left + 1e-6);
                if (fixed) {
                    continue;
                }
            }
            limit = static_cast<double>(Best.Cost - cost) - 1 + 1e-6;
            // At the root with no cover known the bound cannot cut: one step gives its
            // reduced costs.
            int steps = 100;
            if (Path.empty()) {
                steps = Best.Cost == UINT64_MAX ? 1 : std::exchange(RootSteps, RootBoundSteps);
            }
            bound =
                Tools.Bound.Bound(Phase.Costs, Phase.ExactCount, rows, cols, weights, price,
                                  Phase.Limit == SIZE_MAX ? SIZE_MAX : Phase.Limit - Path.size(),
                                  static_cast<double>(Best.Cost - cost), steps, reduced);
            if (bound > limit) {
                return false;
            }
            if (TryCover(rows, cols, cost, reduced)) {
                limit = static_cast<double>(Best.Cost - cost) - 1 + 1e-6;
                if (bound > limit) {
                    return false;
                }
            }
            fix(bound, limit);
            if (!fixed) {
                return true;
            }
            if (cost >= Best.Cost) {
                return false;
            }
        }
    };
    if (!settle()) {
        return leave();
    }
    TBits next(RW);
    // Searches the covers of this node that take `column`, which then leaves the node;
    // false when the search has stopped or the node's bound shows that no cover without
    // it costs less than the best.
    const auto branch = [&](std::uint32_t column) {
        for (std::size_t w = 0; w < RW; ++w) {
            next[w] = rows[w] & ~matrix.RowsOf(column)[w];
        }
        Clear(cols, column);
        Path.push_back(column);
        Search(next, cols, cost + Phase.Costs[column], weights, price, counts);
        Path.pop_back();
        return !(Tools.Aborted || (Phase.Limit == SIZE_MAX && Best.Cost <= Phase.CountFloor) ||
                 bound > static_cast<double>(Best.Cost - cost) - 1 + 1e-6);
    };
    // For the fewest products, while the columns are many, the node takes the column the
    // bound likes best and then goes on without it: the cover one above the bound is found
    // sooner than by a row's columns in turn (on 140 ten-variable columns 15 % less time,
    // the slowest 1.06 -> 0.73 s); with fewer columns the rows' branches prove sooner.
    while (Phase.Limit == SIZE_MAX && Count(cols) >= ManyColumns) {
        std::size_t column = C;
        ForEachBit(cols.data(), CW, [&](std::size_t c) {
            column = column == C || reduced[c] < reduced[column] ? c : column;
        });
        if (!branch(static_cast<std::uint32_t>(column)) || !settle()) {
            return leave();
        }
    }
    // Of the rows with fewest columns, for fewest literals the one of least weight: the
    // first row in order made proofs of some 10-variable columns several times longer.
    std::size_t branchRow = R;
    std::size_t fewest = SIZE_MAX;
    const bool byWeight = Phase.Limit != SIZE_MAX;
    ForEachBit(rows.data(), RW, [&](std::size_t r) {
        std::size_t degree = 0;
        for (std::size_t w = 0; w < CW; ++w) {
            degree += static_cast<std::size_t>(std::popcount(matrix.ColsOf(r)[w] & cols[w]));
        }
        if (degree < fewest || (byWeight && degree == fewest && weights[r] < weights[branchRow])) {
            fewest = degree;
            branchRow = r;
        }
    });
    std::vector<std::uint32_t> branches;
    ForEachBit(matrix.ColsOf(branchRow), CW, [&](std::size_t c) {
        if (Test(cols.data(), c)) {
            branches.push_back(static_cast<std::uint32_t>(c));
        }
    });
    // The column the bound likes best first: good covers come early.
    std::sort(branches.begin(), branches.end(), [&reduced](std::uint32_t a, std::uint32_t b) {
        return reduced[a] != reduced[b] ? reduced[a] < reduced[b] : a < b;
    });
    // Every cover with a column has been seen once its branch is done: the next branches
    // go without it.
    for (std::uint32_t column : branches) {
        if (!branch(column)) {
            break;
        }
    }
    leave();
}

// A cover of the open rows read from the bound: the columns taken in order of their
// reduced cost while each holds a row still open, then those the others make redundant
// dropped, dearest first. Kept as the best when it costs less and takes no more products
// than allowed; true when it was. At 8 variables it halves the nodes: the search's own
// first covers are often far from the best.
bool TPhaseSearch::TryCover(const TBits& rows, const TBits& cols, std::uint64_t cost,
                            const std::vector<double>& reduced) {
    const TCoverMatrix& matrix = Tools.Matrix;
    const std::size_t RW = matrix.RowWords();
    const std::size_t CW = matrix.ColumnWords();
    std::vector<std::uint32_t>& order = Tools.Order;
    order.clear();
    ForEachBit(cols.data(), CW,
               [&](std::size_t c) { order.push_back(static_cast<std::uint32_t>(c)); });
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        return reduced[a] != reduced[b] ? reduced[a] < reduced[b] : a < b;
    });
    TBits& open = Tools.Open;
    open = rows;
    std::vector<std::uint32_t>& chosen = Tools.Chosen;
    chosen.clear();
    for (std::uint32_t c : order) {
        bool holds = false;
        for (std::size_t w = 0; w < RW && !holds; ++w) {
            holds = (matrix.RowsOf(c)[w] & open[w]) != 0;
        }
        if (!holds) {
            continue;
        }
        chosen.push_back(c);
        for (std::size_t w = 0; w < RW; ++w) {
            open[w] &= ~matrix.RowsOf(c)[w];
        }
        if (NoneSet(open)) {
            break;
        }
    }
    if (!NoneSet(open)) {
        return false;
    }
    const std::uint64_t total =
        cost + DropRedundantColumns(matrix, Phase.Costs, rows, chosen, Tools.Count,
                                    [&](std::uint32_t a, std::uint32_t b) {
                                        return Phase.Costs[a] != Phase.Costs[b]
                                                   ? Phase.Costs[a] > Phase.Costs[b]
                                                   : reduced[a] > reduced[b];
                                    });
    if (total >= Best.Cost ||
        (Phase.Limit != SIZE_MAX && Path.size() + chosen.size() > Phase.Limit)) {
        return false;
    }
    Best.Cost = total;
    Best.Columns = Path;
    Best.Columns.insert(Best.Columns.end(), chosen.begin(), chosen.end());
    return true;
}

TCoverSolver::TCoverSolver(std::size_t rows,
                           const std::vector<std::vector<std::uint32_t>>& columnRows,
                           std::vector<std::uint64_t> literals, TBudget& budget)
    : Matrix(rows, columnRows), Literals(std::move(literals)), Units(columnRows.size(), 1),
      Reducer(Matrix),
      Bound(Matrix), Tools{Matrix, Units, Reducer, Bound, budget, Aborted, {}, {}, {}, {}} {}

bool TCoverSolver::Run() {
    const std::size_t RW = Matrix.RowWords();
    const std::size_t CW = Matrix.ColumnWords();
    TBits rows = Matrix.AllRows();
    TBits cols = Matrix.AllCols();
    std::uint64_t cost = 0;
    // The first reductions at the literals' costs, no cover known.
    if (!Reducer.Reduce(Literals, UINT64_MAX, rows, cols, cost, Taken)) {
        return true;
    }
    TBits rest = rows;
    while (!NoneSet(rest)) {
        TBits partRows(RW, 0);
        TBits partCols(CW, 0);
        Reducer.Part(rest, cols, partRows, partCols);
        for (std::size_t w = 0; w < RW; ++w) {
            rest[w] &= ~partRows[w];
        }
        // First the fewest products, every column costing 1; then, of covers with that many,
        // the fewest literals.
        TIncumbent greedy;
        greedy.Cost = GreedyColumns(Matrix, Units, partRows, partCols, greedy.Columns);
        // The products' bound at the root, once, where the first phase's root would make it:
        // that root reads it again in one step, and the second phase's bound on the products
        // starts from its weights (on the spread 8-variable columns 5 % fewer bounds than from
        // the start weights).
        std::vector<double> countWeights;
        std::size_t least = 0;
        {
            TBits rootRows = partRows;
            TBits rootCols = partCols;
            std::uint64_t rootCost = 0;
            std::vector<std::uint32_t> rootPath;
            if (Reducer.Reduce(Units, greedy.Cost, rootRows, rootCols, rootCost, rootPath) &&
                !NoneSet(rootRows)) {
                countWeights = StartWeights(Matrix, Units, partRows, partCols);
                std::vector<double> reduced(Matrix.Columns(), 0);
                double none = 0;
                const double bound = Bound.Bound(
                    Units, false, rootRows, rootCols, countWeights, none, SIZE_MAX,
                    static_cast<double>(greedy.Cost - rootCost), RootBoundSteps, reduced);
                least = rootCost + static_cast<std::size_t>(std::ceil(bound - 1e-6));
            }
        }
        // Where the root's bound leaves `least` products possible and the columns are few,
        // the fewest literals of covers of that many are looked for at once: when one exists,
        // no cover has fewer products, and the first phase's search is saved (on the spread
        // 8-variable columns the two slowest forms took about 60 ms before, 40 after; at 10
        // variables, with their many columns, it took longer than the first phase). Every
        // cover looked at takes exactly `least` products, so their price may go below 0 as
        // when the count is proven. When none is found, the first phase ends at the first
        // cover of one product more, unless the search stopped.
        std::size_t countFloor = 0;
        if (least > 0 && least < greedy.Columns.size() && !Aborted &&
            Count(partCols) < ManyColumns) {
            const TPhase ofCount{Literals, least, true};
            TIncumbent found =
                TPhaseSearch(Tools, ofCount, {})
                    .Run(partRows, partCols, StartWeights(Matrix, Literals, partRows, partCols),
                         countWeights);
            if (!found.Columns.empty()) {
                Taken.insert(Taken.end(), found.Columns.begin(), found.Columns.end());
                continue;
            }
            countFloor = Aborted ? 0 : least + 1;
        }
        TPhase fewestProducts{Units, SIZE_MAX, false, countFloor};
        if (countWeights.empty()) {
            countWeights = StartWeights(Matrix, Units, partRows, partCols);
        } else {
            fewestProducts.RootSteps = 1;
        }
        TIncumbent products = TPhaseSearch(Tools, fewestProducts, std::move(greedy))
                                  .Run(partRows, partCols, countWeights, {});
        TIncumbent start{0, std::move(products.Columns)};
        for (std::uint32_t c : start.Columns) {
            start.Cost += Literals[c];
        }
        const TPhase fewestLiterals{Literals, start.Columns.size(), !Aborted};
        const TIncumbent best =
            TPhaseSearch(Tools, fewestLiterals, std::move(start))
                .Run(partRows, partCols, StartWeights(Matrix, Literals, partRows, partCols),
                     countWeights);
        Taken.insert(Taken.end(), best.Columns.begin(), best.Columns.end());
    }
    return !Aborted;
}

} // namespace Analizator::Minimizer
