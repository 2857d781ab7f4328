// The covering problem solved exactly, by branch and bound in phases: for each part of the
// rows, the fewest products, then of covers with that many the fewest literals. Internal to
// analysis/.
#pragma once

#if !defined(ANALIZATOR_ANALYSIS_INTERNALS)
#error "analysis/internal/ is the core's own; a test of it defines ANALIZATOR_ANALYSIS_INTERNALS"
#endif

#include "analysis/internal/CoverBound.h"
#include "analysis/internal/CoverMatrix.h"
#include "analysis/internal/CoverReduction.h"
#include "analysis/internal/MinimalBudget.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace Analizator::Minimizer {

// The steps of a root's bound.
inline constexpr int RootBoundSteps = 2000;

// What one phase of the search looks for.
struct TPhase {
    // What a column costs: 1 for the fewest products, its literals for the fewest literals.
    std::span<const std::uint64_t> Costs;
    // The most products of a cover looked for; SIZE_MAX for no bound.
    std::size_t Limit = SIZE_MAX;
    // Whether Limit is the proven fewest products: every cover of the rows left then takes
    // exactly the products left, and their price may go below 0.
    bool ExactCount = false;
    // Without a Limit, no cover has fewer products than this: the phase ends once it finds
    // one of this many.
    std::size_t CountFloor = 0;
    // The steps of the root's first bound once a cover is known: one where the weights it
    // starts from are already a root bound's best.
    int RootSteps = RootBoundSteps;
};

// The best cover a phase has found, and its cost at the phase's costs (UINT64_MAX for none).
struct TIncumbent {
    std::uint64_t Cost = UINT64_MAX;
    std::vector<std::uint32_t> Columns;
};

// What every phase of one solver shares: the problem, the columns' costs of 1, the
// reductions and the bound with their room, the budget, and whether the search has stopped.
struct TSearchTools {
    const TCoverMatrix& Matrix;
    std::span<const std::uint64_t> Units;
    TReducer& Reducer;
    TDualBound& Bound;
    TBudget& Budget;
    // Set for good once the budget runs out or a cover is too deep: every phase after it
    // returns at once.
    bool& Aborted;
    // Room for the covers read from the bound, kept between calls; no call reads what one
    // before it left.
    std::vector<std::uint32_t> Order;
    TBits Open;
    std::vector<std::uint32_t> Chosen;
    std::vector<std::uint32_t> Count;
    // The nodes searched, over every phase: what a proof by the search closed.
    std::uint64_t Nodes = 0;
};

// One phase's branch and bound over the rows and columns it is given.
class TPhaseSearch {
public:
    // Starts from the cover `start`, which is kept unless a cheaper one is found.
    TPhaseSearch(TSearchTools& tools, const TPhase& phase, TIncumbent start)
        : Tools(tools), Phase(phase), RootSteps(phase.RootSteps), Best(std::move(start)) {}
    // Looks for a cover of `rows` by `cols` cheaper than the best: with Costs all 1 for fewer
    // products, with Costs the literals and a Limit the products for fewer literals. `weights`
    // start the bound's multipliers of the rows (the price of the products starts at 0),
    // `counts` those of the bound on the products where a Limit is kept. Returns the best
    // cover found, the start when none is cheaper.
    TIncumbent Run(const TBits& rows, const TBits& cols, std::vector<double> weights,
                   std::vector<double> counts);

private:
    // One node: the open rows and columns, the cost of the columns on the path to it, and the
    // multipliers it starts its bounds from.
    void Search(TBits rows, TBits cols, std::uint64_t cost, std::vector<double> weights,
                double price, std::vector<double> counts = {});
    // Keeps a cover read from the bound's reduced costs when it is the best; true when it is.
    bool TryCover(const TBits& rows, const TBits& cols, std::uint64_t cost,
                  const std::vector<double>& reduced);
    // Each product chosen is a level of recursion: a cover deeper than this would risk the
    // thread's stack, and is left to the best cover found.
    static constexpr std::size_t MaxDepth = 4096;
    TSearchTools& Tools;
    const TPhase Phase;
    // The steps of the next root bound: the phase's first, then RootBoundSteps.
    int RootSteps;
    TIncumbent Best;
    std::vector<std::uint32_t> Path;
};

// The covering problem solved exactly: rows to hold, columns (primes) that hold them, each
// with a cost. At every node the essential columns are taken and dominated rows and columns
// dropped; the rows then left are split into parts that share no column, each solved on its
// own; within a part the search branches on the row with fewest columns (for the fewest
// products, while the columns are many, on the column the bound likes best, in or out) and
// is cut when a Lagrangian bound reaches what the best cover costs.
class TCoverSolver {
public:
    // `columnRows` lists each column's rows (below `rows`), `literals` each column's cost in
    // literals.
    TCoverSolver(std::size_t rows, const std::vector<std::vector<std::uint32_t>>& columnRows,
                 std::vector<std::uint64_t> literals, TBudget& budget);
    // The bytes of the solver's bit sets for a problem of that size.
    static std::uint64_t Bytes(std::size_t rows, std::size_t columns) {
        return TCoverMatrix::Bytes(rows, columns);
    }
    // False when the deadline or the cancel flag ended the search; Chosen is then the best
    // cover found, never worse than the greedy one of each part.
    bool Run();
    const std::vector<std::uint32_t>& Chosen() const { return Taken; }
    std::uint64_t Nodes() const { return Tools.Nodes; }

private:
    TCoverMatrix Matrix;
    std::vector<std::uint64_t> Literals;
    std::vector<std::uint64_t> Units;
    TReducer Reducer;
    TDualBound Bound;
    bool Aborted = false;
    TSearchTools Tools;
    std::vector<std::uint32_t> Taken;
};

} // namespace Analizator::Minimizer
