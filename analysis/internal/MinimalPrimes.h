// The prime implicants of a column, made by merging cubes (bit-parallel up to BitParallelLimit
// variables, a sorted merge above), and the table of which primes hold each row of 1.
// Internal to analysis/.
#pragma once

#if !defined(ANALIZATOR_ANALYSIS_INTERNALS)
#error "analysis/internal/ is the core's own; a test of it defines ANALIZATOR_ANALYSIS_INTERNALS"
#endif

#include "analysis/Minimal.h"
#include "analysis/internal/MinimalBudget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Analizator::Minimizer {

// The most variables whose primes BitParallelPrimes makes.
inline constexpr std::size_t BitParallelLimit = 14;

// The bytes BitParallelPrimes takes over n variables, before the primes themselves.
std::uint64_t BitParallelBytes(std::size_t n);

// Appends to `primes` the prime implicants of the rows set in `column`, by merging
// implicants that differ in one variable, level by level (a level holds the implicants with
// as many absent variables). Done, or how the budget stopped it.
TPhaseEnd FindPrimes(std::size_t n, const std::vector<bool>& column, TBudget& budget,
                     std::vector<TCube>& primes);

// Appends to `primes` the prime implicants of the rows set in `care`, for up to
// BitParallelLimit variables: for each set of absent variables F a bit per row says whether
// the product through that row with F absent lies within `care`; the set F with variable b
// added is the set F and'ed with itself mirrored along b. A product is prime when no set one
// variable larger holds it. Done, or how the budget stopped it.
TPhaseEnd BitParallelPrimes(std::size_t n, const std::vector<bool>& care, TBudget& budget,
                            std::vector<TCube>& primes);

// Keeps the primes that hold a row of 1: the others only hold don't-cares.
void KeepPrimesOfOnes(const std::vector<bool>& on, std::vector<TCube>& primes);

// Which prime implicants hold each row of 1: those of row k are
// Primes[Start[k]] to Primes[Start[k + 1] - 1].
struct TCoverTables {
    std::vector<std::uint32_t> Start;
    std::vector<std::uint32_t> Primes;
    std::size_t Rows() const { return Start.size() - 1; }
};

// The tables of `rows` rows of 1; `index` maps a row of 1 to its number among them, and every
// other row to NoRow. OverBudget, before anything is made, when they would not fit.
TPhaseEnd MakeCoverTables(const std::vector<TCube>& primes, const std::vector<std::uint32_t>& index,
                          std::size_t rows, TBudget& budget, TCoverTables& tables);

} // namespace Analizator::Minimizer
