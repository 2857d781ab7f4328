// The exact search's lower bound: a Lagrangian relaxation of the covering problem improved
// by subgradient steps, its multipliers, and each column's reduced cost, which the search
// fixes columns by and reads covers from. Internal to analysis/.
#pragma once

#if !defined(ANALIZATOR_ANALYSIS_INTERNALS)
#error "analysis/internal/ is the core's own; a test of it defines ANALIZATOR_ANALYSIS_INTERNALS"
#endif

#include "analysis/internal/CoverMatrix.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Analizator::Minimizer {

// From this many open columns a node is bounded and branched as a large one (see
// TDualBound::Bound and the search's branching). Measured for the bound: from 180 the slowest
// 8-variable column (about 200 columns) took 13 % longer, from 250 the 10-variable ones 5 %;
// for the branching, from 150 the 8-variable columns took 8 % more bounds, from 300 the
// 10-variable ones 6 % more time.
inline constexpr std::size_t ManyColumns = 220;

// The multipliers a bound starts from: each open row's least cost per row among its open
// columns (every column's rows counted, open or not).
std::vector<double> StartWeights(const TCoverMatrix& matrix, std::span<const std::uint64_t> costs,
                                 const TBits& rows, const TBits& cols);

// The bounds over one matrix, with room kept between calls; no call reads what one before it
// left.
class TDualBound {
public:
    explicit TDualBound(const TCoverMatrix& matrix) : Matrix(matrix) {}
    // A bound by Lagrangian relaxation of the cover of `rows` by `cols` at `costs`, its
    // multipliers (one per row, `weights`, and `price` for the most products, `products`, when
    // that is bounded; of any sign when `exactCount`) improved by `steps` subgradient steps at
    // most from those given, which get the best found: the sum of the weights of the open
    // rows, less the price times the products, and of every open column's cost and price less
    // its rows' weights, where that is negative. `reduced` gets each open column's cost and
    // price less its rows' weights. Stops once the bound shows that no cover costs below
    // `target`.
    // When every cover takes exactly `products` columns (`exactCount`) and the open columns
    // are many, the count stays in the relaxation instead of being priced: the bound is then
    // the weights and the `products` least columns' costs less their rows' weights, and
    // `reduced` what taking a column in or out would add to it (at least 0 for a column out
    // of that choice, at most 0 for one in it), so that the fixings read it as before.
    double Bound(std::span<const std::uint64_t> costs, bool exactCount, const TBits& rows,
                 const TBits& cols, std::vector<double>& weights, double& price,
                 std::size_t products, double target, int steps, std::vector<double>& reduced);

private:
    // The columns whose reduced costs a step sums side by side.
    static constexpr std::size_t Lanes = 4;
    const TCoverMatrix& Matrix;
    std::vector<std::uint32_t> OpenRows;
    std::vector<std::uint32_t> OpenCols;
    std::vector<std::uint32_t> ColStart;
    std::vector<std::uint32_t> ColEntries;
    std::vector<std::uint32_t> Number;
    std::vector<double> Value;
    std::vector<double> Base;
    // The columns the relaxation takes at a step.
    std::vector<std::uint32_t> Negative;
    std::vector<double> Near;
    std::vector<char> In;
    std::vector<std::uint32_t> Order;
    std::vector<std::uint32_t> GroupStart;
    std::vector<std::uint32_t> GroupCols;
    std::vector<std::uint32_t> GroupRows;
};

} // namespace Analizator::Minimizer
