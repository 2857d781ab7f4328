// Every cover of a covering problem of a known least cost: branch and bound that counts the
// covers of exactly that many columns and that cost, each set once. Internal to analysis/.
#pragma once

#if !defined(ANALIZATOR_ANALYSIS_INTERNALS)
#error "analysis/internal/ is the core's own; a test of it defines ANALIZATOR_ANALYSIS_INTERNALS"
#endif

#include "analysis/internal/CoverBound.h"
#include "analysis/internal/CoverMatrix.h"
#include "analysis/internal/MinimalBudget.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Analizator::Minimizer {

class TCoverEnumeration {
public:
    // Covers of every row of `matrix`, each column costing `costs[c]`; up to `keep` of them
    // are kept, in the order found, and the count stops at `countLimit`.
    TCoverEnumeration(const TCoverMatrix& matrix, std::span<const std::uint64_t> costs,
                      TBudget& budget, std::size_t keep, std::uint64_t countLimit)
        : Matrix(matrix), Costs(costs), Budget(budget), Keep(keep), CountLimit(countLimit),
          Bound(matrix) {}
    // Counts the covers of exactly `columns` columns costing `cost` together, which no cover
    // may beat: either fewer columns, or as many and less cost (so none of them holds a
    // redundant column). Each set of columns is counted once: the search branches on the
    // open row with fewest columns, each branch taking one of them and leaving out those
    // before it. True when every one was counted, false when the budget or the count's
    // limit stopped it.
    bool Run(std::size_t columns, std::uint64_t cost);
    std::uint64_t Count() const { return Found; }
    // Whether the count met the cover of these columns (in any order), before a Run.
    void Watch(std::vector<std::uint32_t> columns);
    bool SawWatched() const { return Saw; }
    // The covers kept, each its columns in the order taken.
    const std::vector<std::vector<std::uint32_t>>& Kept() const { return Covers; }

private:
    // `weights` start the Lagrangian bound's multipliers of the rows, and `price` that of the
    // columns' count.
    void Visit(const TBits& rows, TBits cols, std::size_t left, std::uint64_t costLeft,
               std::vector<double> weights, double price);
    const TCoverMatrix& Matrix;
    std::span<const std::uint64_t> Costs;
    TBudget& Budget;
    std::size_t Keep;
    std::uint64_t CountLimit;
    std::uint64_t Found = 0;
    bool Stopped = false;
    std::vector<std::uint32_t> Path;
    std::vector<std::uint32_t> Watched;
    TDualBound Bound;
    bool Saw = false;
    std::vector<std::vector<std::uint32_t>> Covers;
};

} // namespace Analizator::Minimizer
