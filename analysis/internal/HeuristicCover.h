// The covers made without the exact search: the greedy cover of the primes, covers of primes
// grown from the rows of 1, their improvement by rounds of reduce, expand and irredundant,
// and the proof of a cover by rows no product holds two of. Internal to analysis/.
#pragma once

#if !defined(ANALIZATOR_ANALYSIS_INTERNALS)
#error "analysis/internal/ is the core's own; a test of it defines ANALIZATOR_ANALYSIS_INTERNALS"
#endif

#include "analysis/Minimal.h"
#include "analysis/internal/MinimalBudget.h"
#include "analysis/internal/MinimalPrimes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Analizator::Minimizer {

// Takes, again and again, the prime that holds most rows not yet held (of equals the one with
// fewest literals), then drops the redundant ones. `index` numbers the rows of 1 as the
// tables do. Nothing once the cancel flag is seen; the caller sees it too.
std::vector<TCube> GreedyCover(const std::vector<TCube>& primes, std::size_t n,
                               const TCoverTables& tables, const std::vector<std::uint32_t>& index,
                               const TBudget& budget);

// A cover without the prime implicants, into `products`: each row of 1 not yet held grows
// into a prime implicant of `care` by dropping its variables one by one, first to last, while
// the product stays within the rows of 1 and don't-cares; then the redundant ones dropped.
// Done, or Cancelled once the cancel flag is seen.
TPhaseEnd ExpandCover(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care,
                      TBudget& budget, std::vector<TCube>& products);

// A greedy cover without the prime implicants, into `products`: the rows of 1 grown into
// prime implicants (their variables dropped first to last, and last to first), then again and
// again the one holding most rows not yet held, of equals the one with fewest literals, and
// the redundant ones dropped. Better than growing only the rows not yet held, which takes
// whatever prime the first such row reaches; the heuristic's cover is never larger than this
// one. OverBudget when its candidates would not fit in the memory bound; Cancelled once the
// cancel flag is seen.
TPhaseEnd GreedyGrownCover(std::size_t n, const std::vector<bool>& on,
                           const std::vector<bool>& care, TBudget& budget,
                           std::vector<TCube>& products);

// Rounds of reduce, expand and irredundant while the cover gets smaller and the budget lasts:
// each product shrinks to the smallest product holding the rows of 1 only it holds, then
// grows again, first along the variables whose dropping reaches most rows that others hold,
// so that those others may become redundant. `products` changes only to a cheaper cover.
void ImproveCover(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care,
                  TBudget& budget, std::vector<TCube>& products);

// Whether the cover is shown minimal without the prime implicants: one row of 1 from each
// product such that no product within the rows of 1 and don't-cares holds two of them (so
// every cover needs a product for each), and no product with fewer literals than the cover's
// own holds its row (so each of those products has at least as many literals). False also
// when the budget runs out first. When true, `rows` gets the picked rows, one per product.
bool ProvenByDisjointRows(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care,
                          const std::vector<TCube>& products, TBudget& budget,
                          std::vector<std::uint32_t>& rows);

// One row out of each list of `candidates`, no two of which a product within `care` holds
// (one that holds two rows holds the smallest product through both), into `rows` in the
// lists' order: every pick tried, by backtracking from the list with fewest rows still
// apart from those picked. False when there is no such choice or the budget runs out first.
bool PickDisjointRows(const std::vector<std::vector<std::uint32_t>>& candidates,
                      const std::vector<bool>& care, TBudget& budget,
                      std::vector<std::uint32_t>& rows);

} // namespace Analizator::Minimizer
