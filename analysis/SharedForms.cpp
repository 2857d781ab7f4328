#include "analysis/SharedForms.h"

#include "analysis/Texts.h"
#include "analysis/internal/CoverSearch.h"
#include "analysis/internal/MinimalBudget.h"
#include "analysis/internal/MinimalCubes.h"

#include <algorithm>
#include <bit>
#include <map>
#include <numeric>
#include <utility>

namespace Analizator {

using namespace Minimizer;

namespace {

// A set of outputs, output o at bit o.
using TMask = std::uint64_t;

// A product and the outputs it may feed that it holds a row of 1 of.
struct TSharedPrime {
    TCube Cube;
    TMask Outputs = 0;
};

// For each row, the outputs that are 1 there (not don't-cares) and those that are 1 or
// don't-care there.
struct TRowMasks {
    std::vector<TMask> On;
    std::vector<TMask> Care;
};

TRowMasks MasksOf(std::size_t n, const std::vector<TSharedOutput>& outputs) {
    const std::size_t rows = std::size_t{1} << n;
    TRowMasks masks{std::vector<TMask>(rows, 0), std::vector<TMask>(rows, 0)};
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        const TSharedOutput& output = outputs[o];
        for (std::size_t r = 0; r < rows; ++r) {
            const bool one = r < output.Column.size() && output.Column[r];
            const bool free = r < output.DontCare.size() && output.DontCare[r];
            if (one || free) {
                masks.Care[r] |= TMask{1} << o;
            }
            if (one && !free) {
                masks.On[r] |= TMask{1} << o;
            }
        }
    }
    return masks;
}

// Plain before negated before absent, variable by variable: the order of a single minimal sum.
bool ReadsBefore(const TCube& a, const TCube& b, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t bit = 1u << i;
        auto rank = [bit](const TCube& c) {
            return (c.Free & bit) != 0 ? 2 : (c.Value & bit) != 0 ? 0 : 1;
        };
        if (rank(a) != rank(b)) {
            return rank(a) < rank(b);
        }
    }
    return false;
}

// The multiple-output primes: for each set F of absent variables, taken by a walk that adds
// variables in increasing order, one entry per product with F absent says which outputs'
// rows of 1 and don't-cares hold the product and which outputs it holds a row of 1 of. The
// entries are indexed by the present variables' values packed low (the first present
// variable the lowest bit), so that freeing the present variable at bit p of the index ands
// the entries i and i with bit p flipped. A product with outputs is prime when freeing any
// of its variables loses one of them. A set whose entries hold no output has no set above it
// that does, so the walk does not go on from it.
class TPrimeWalk {
public:
    TPrimeWalk(std::size_t n, const TRowMasks& masks, TBudget& budget,
               std::vector<TSharedPrime>& primes)
        : N(n), Budget(budget), Primes(primes), Care(n + 1), On(n + 1) {
        for (std::size_t k = 0; k <= n; ++k) {
            Care[k].resize(std::size_t{1} << (n - k));
            On[k].resize(std::size_t{1} << (n - k));
        }
        Care[0] = masks.Care;
        On[0] = masks.On;
    }
    // The bytes the walk's entries take over n variables.
    static std::uint64_t Bytes(std::size_t n) { return std::uint64_t{4} * sizeof(TMask) << n; }
    TPhaseEnd Run() {
        Visit(0, 0);
        return Budget.Cancelled() ? TPhaseEnd::Cancelled
               : Stopped          ? TPhaseEnd::OverBudget
                                  : TPhaseEnd::Done;
    }

private:
    // The row of the product with F absent and the present variables' values packed in i.
    std::uint32_t Deposit(std::uint32_t free, std::uint32_t i) const {
        std::uint32_t value = 0;
        for (std::size_t v = 0, p = 0; v < N; ++v) {
            if ((free & (1u << v)) == 0) {
                value |= ((i >> p) & 1u) << v;
                ++p;
            }
        }
        return value;
    }
    void Visit(std::uint32_t free, std::size_t k) {
        const std::vector<TMask>& care = Care[k];
        const std::vector<TMask>& on = On[k];
        const std::size_t present = N - k;
        for (std::uint32_t i = 0; i < care.size(); ++i) {
            const TMask outputs = care[i];
            if (outputs == 0 || (outputs & on[i]) == 0) {
                continue;
            }
            if (!Budget.Spend()) {
                Stopped = true;
                return;
            }
            bool prime = true;
            for (std::size_t p = 0; p < present && prime; ++p) {
                prime = (outputs & ~care[i ^ (1u << p)]) != 0;
            }
            if (prime) {
                if (!Budget.Fits((Primes.size() + 1) * sizeof(TSharedPrime) + Bytes(N))) {
                    Stopped = true;
                    return;
                }
                Primes.push_back({{Deposit(free, i), free}, outputs & on[i]});
            }
        }
        // Only variables above the highest absent one: each set is met once.
        const std::size_t from = free == 0 ? 0 : 32 - std::countl_zero(free);
        for (std::size_t b = from; b < N; ++b) {
            // The place of variable b among the present ones.
            const std::size_t p = static_cast<std::size_t>(std::popcount(~free & ((1u << b) - 1)));
            std::vector<TMask>& childCare = Care[k + 1];
            std::vector<TMask>& childOn = On[k + 1];
            const std::uint32_t low = (1u << p) - 1;
            TMask any = 0;
            for (std::uint32_t j = 0; j < childCare.size(); ++j) {
                const std::uint32_t i0 = ((j & ~low) << 1) | (j & low);
                childCare[j] = care[i0] & care[i0 | (1u << p)];
                childOn[j] = on[i0] | on[i0 | (1u << p)];
                any |= childCare[j] & childOn[j];
            }
            // A long pass costs far more than a read of the clock.
            if (!(childCare.size() > 4096 ? Budget.SpendNow() : Budget.Spend())) {
                Stopped = true;
                return;
            }
            if (any != 0) {
                Visit(free | (1u << b), k + 1);
                if (Stopped || Budget.Cancelled()) {
                    return;
                }
            }
        }
    }

    std::size_t N;
    TBudget& Budget;
    std::vector<TSharedPrime>& Primes;
    // The entries of the set at each depth of the walk: the depth is the count of absent
    // variables.
    std::vector<std::vector<TMask>> Care;
    std::vector<std::vector<TMask>> On;
    bool Stopped = false;
};

// The outputs that may take the product and that it holds a row of 1 of.
TMask OutputsOf(const TCube& cube, const TRowMasks& masks) {
    TMask inside = ~TMask{0};
    TMask ones = 0;
    ForEachRow(cube, [&](std::uint32_t row) {
        inside &= masks.Care[row];
        ones |= masks.On[row];
    });
    return inside & ones;
}

// The (output, row of 1) pairs numbered row by row, the outputs of a row in order.
struct TPairs {
    std::vector<std::uint32_t> Start;
    std::size_t Count = 0;
    explicit TPairs(const TRowMasks& masks) : Start(masks.On.size()) {
        for (std::size_t r = 0; r < masks.On.size(); ++r) {
            Start[r] = static_cast<std::uint32_t>(Count);
            Count += static_cast<std::size_t>(std::popcount(masks.On[r]));
        }
    }
    std::uint32_t Of(const TRowMasks& masks, std::uint32_t row, std::size_t output) const {
        return Start[row] + static_cast<std::uint32_t>(
                                std::popcount(masks.On[row] & ((TMask{1} << output) - 1)));
    }
};

// The cheapest cover of every pair by the products, each feeding all its outputs, by the
// exact search (fewest products, then fewest literals) within `budget`: the indexes of the
// products chosen, and whether the search ended. Nothing, and not ended, when its tables do
// not fit.
std::pair<std::vector<std::uint32_t>, bool> CoverPairs(std::size_t n,
                                                       const std::vector<TSharedPrime>& products,
                                                       const TRowMasks& masks, const TPairs& pairs,
                                                       TBudget& budget) {
    std::uint64_t entries = 0;
    for (const TSharedPrime& product : products) {
        ForEachRow(product.Cube, [&](std::uint32_t row) {
            entries += static_cast<std::uint64_t>(std::popcount(masks.On[row] & product.Outputs));
        });
        if (!budget.Spend()) {
            return {{}, false};
        }
    }
    // As the single minimiser counts its solver: the bit sets, each pair listed five times at
    // most, and a few numbers a row and a column.
    if (!budget.Fits(TCoverSolver::Bytes(pairs.Count, products.size()) +
                     entries * sizeof(std::uint32_t) * 5 + (pairs.Count + products.size()) * 64)) {
        return {{}, false};
    }
    std::vector<std::vector<std::uint32_t>> columnRows(products.size());
    std::vector<std::uint64_t> literals(products.size());
    for (std::size_t c = 0; c < products.size(); ++c) {
        const TSharedPrime& product = products[c];
        literals[c] = CubeLiterals(product.Cube, n);
        ForEachRow(product.Cube, [&](std::uint32_t row) {
            for (TMask left = masks.On[row] & product.Outputs; left != 0; left &= left - 1) {
                columnRows[c].push_back(
                    pairs.Of(masks, row, static_cast<std::size_t>(std::countr_zero(left))));
            }
        });
    }
    TCoverSolver solver(pairs.Count, columnRows, std::move(literals), budget);
    columnRows = {};
    const bool complete = solver.Run();
    return {solver.Chosen(), complete};
}

TCost CostOf(const std::vector<TSharedPrime>& products, std::size_t n) {
    TCost cost{products.size(), 0};
    for (const TSharedPrime& product : products) {
        cost.Literals += CubeLiterals(product.Cube, n);
    }
    return cost;
}

// The outputs' own minimal sums joined, each product feeding every output it may: a cover
// never larger than their sum.
std::vector<TSharedPrime> JoinedSingles(std::size_t n, const std::vector<TSharedOutput>& outputs,
                                        const TRowMasks& masks, const TMinimizeOptions& options) {
    std::vector<TSharedPrime> joined;
    const TMinimizeOptions share = ShareOf(options, static_cast<int>(2 * outputs.size()));
    for (const TSharedOutput& output : outputs) {
        const TMinimalSum single = MinimizeSumOfProducts(n, output.Column, output.DontCare, share);
        for (const TCube& cube : single.Products) {
            if (std::none_of(joined.begin(), joined.end(),
                             [&](const TSharedPrime& known) { return known.Cube == cube; })) {
                joined.push_back({cube, OutputsOf(cube, masks)});
            }
        }
    }
    return joined;
}

// For each output, the fewest of the products that hold its rows of 1 (each output's own
// covering problem, by the exact search within a share of the options).
std::vector<std::vector<std::uint32_t>> Connect(std::size_t n,
                                                const std::vector<TSharedPrime>& products,
                                                const TRowMasks& masks, std::size_t outputs,
                                                const TMinimizeOptions& options) {
    std::vector<std::vector<std::uint32_t>> uses(outputs);
    const std::size_t rows = std::size_t{1} << n;
    for (std::size_t o = 0; o < outputs; ++o) {
        const TMask bit = TMask{1} << o;
        std::vector<std::uint32_t> index(rows, NoRow);
        std::uint32_t ones = 0;
        for (std::uint32_t r = 0; r < rows; ++r) {
            if ((masks.On[r] & bit) != 0) {
                index[r] = ones++;
            }
        }
        std::vector<std::uint32_t> candidates;
        std::vector<std::vector<std::uint32_t>> columnRows;
        for (std::uint32_t p = 0; p < products.size(); ++p) {
            if ((products[p].Outputs & bit) == 0) {
                continue;
            }
            candidates.push_back(p);
            columnRows.emplace_back();
            ForEachRow(products[p].Cube, [&](std::uint32_t row) {
                if (index[row] != NoRow) {
                    columnRows.back().push_back(index[row]);
                }
            });
        }
        if (ones == 0) {
            continue;
        }
        TBudget budget(ShareOf(options, static_cast<int>(2 * outputs)));
        TCoverSolver solver(ones, columnRows, std::vector<std::uint64_t>(candidates.size(), 1),
                            budget);
        solver.Run();
        for (std::uint32_t c : solver.Chosen()) {
            uses[o].push_back(candidates[c]);
        }
    }
    return uses;
}

} // namespace

TSharedSum MinimizeShared(std::size_t variableCount, const std::vector<TSharedOutput>& outputs,
                          const TMinimizeOptions& options) {
    const std::size_t n = variableCount;
    TSharedSum result;
    if (n > SharedInputLimit) {
        result.End = TSharedEnd::TooLarge;
        result.Line = TooManySharedInputsLine(n, SharedInputLimit);
        return result;
    }
    if (outputs.size() > SharedOutputLimit) {
        result.End = TSharedEnd::TooLarge;
        result.Line = TooManySharedOutputsLine(outputs.size(), SharedOutputLimit);
        return result;
    }
    result.Outputs.resize(outputs.size());
    const TRowMasks masks = MasksOf(n, outputs);
    const TPairs pairs(masks);
    if (pairs.Count == 0) {
        return result;
    }
    TBudget budget(options);
    auto cancelled = [&] {
        result = {};
        result.End = TSharedEnd::Cancelled;
        result.Outputs.resize(outputs.size());
        return result;
    };

    std::vector<TSharedPrime> chosen;
    bool proven = false;
    std::vector<TSharedPrime> primes;
    TPhaseEnd step = budget.Fits(TPrimeWalk::Bytes(n)) ? TPrimeWalk(n, masks, budget, primes).Run()
                                                       : TPhaseEnd::OverBudget;
    if (step == TPhaseEnd::Cancelled) {
        return cancelled();
    }
    if (step == TPhaseEnd::Done) {
        auto [columns, complete] = CoverPairs(n, primes, masks, pairs, budget);
        for (std::uint32_t c : columns) {
            chosen.push_back(primes[c]);
        }
        proven = complete;
    }
    primes = {};
    if (budget.Cancelled()) {
        return cancelled();
    }
    if (!proven) {
        // Of the joined singles, the fewest that cover every pair, in a budget of its own: the
        // search may have spent all of its.
        std::vector<TSharedPrime> joined = JoinedSingles(n, outputs, masks, options);
        TBudget again(ShareOf(options, 2));
        auto [columns, complete] = CoverPairs(n, joined, masks, pairs, again);
        std::vector<TSharedPrime> cover;
        for (std::uint32_t c : columns) {
            cover.push_back(joined[c]);
        }
        if (columns.empty()) {
            cover = std::move(joined);
        }
        if (budget.Cancelled()) {
            return cancelled();
        }
        if (chosen.empty() || CostOf(cover, n) < CostOf(chosen, n)) {
            chosen = std::move(cover);
        }
    }
    std::sort(chosen.begin(), chosen.end(), [n](const TSharedPrime& a, const TSharedPrime& b) {
        return ReadsBefore(a.Cube, b.Cube, n);
    });
    std::vector<std::vector<std::uint32_t>> uses =
        Connect(n, chosen, masks, outputs.size(), options);
    if (budget.Cancelled()) {
        return cancelled();
    }
    // A product no output takes is left out, the indexes moved down past it.
    std::vector<std::uint32_t> used(chosen.size(), 0);
    for (const auto& list : uses) {
        for (std::uint32_t p : list) {
            used[p] = 1;
        }
    }
    std::vector<std::uint32_t> place(chosen.size(), 0);
    for (std::uint32_t p = 0; p < chosen.size(); ++p) {
        place[p] = static_cast<std::uint32_t>(result.Products.size());
        if (used[p] != 0) {
            result.Products.push_back(chosen[p].Cube);
            result.Literals += CubeLiterals(chosen[p].Cube, n);
        }
    }
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        for (std::uint32_t p : uses[o]) {
            result.Outputs[o].push_back(place[p]);
        }
        std::sort(result.Outputs[o].begin(), result.Outputs[o].end());
        result.Connections += result.Outputs[o].size();
    }
    result.End = proven ? TSharedEnd::Proven : TSharedEnd::Heuristic;
    return result;
}

std::string SharedCoverFault(std::size_t variableCount, const std::vector<TSharedOutput>& outputs,
                             const TSharedSum& sum) {
    const std::size_t n = variableCount;
    const std::size_t rows = std::size_t{1} << n;
    if (sum.Outputs.size() != outputs.size()) {
        return "the counts differ: " + std::to_string(sum.Outputs.size()) + " outputs";
    }
    std::vector<bool> feeds(sum.Products.size(), false);
    std::size_t literals = 0;
    std::size_t connections = 0;
    for (const TCube& product : sum.Products) {
        literals += CubeLiterals(product, n);
    }
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        const TSharedOutput& output = outputs[o];
        std::vector<bool> held(rows, false);
        for (std::uint32_t p : sum.Outputs[o]) {
            if (p >= sum.Products.size()) {
                return "a product index out of range: output " + std::to_string(o);
            }
            feeds[p] = true;
            ++connections;
            ForEachRow(sum.Products[p], [&](std::uint32_t row) { held[row] = true; });
        }
        for (std::size_t r = 0; r < rows; ++r) {
            const bool one = r < output.Column.size() && output.Column[r];
            const bool free = r < output.DontCare.size() && output.DontCare[r];
            if (free) {
                continue;
            }
            if (one && !held[r]) {
                return "an output's sum misses a row of 1: output " + std::to_string(o) + ", row " +
                       std::to_string(r);
            }
            if (!one && held[r]) {
                return "an output's sum holds a row of 0: output " + std::to_string(o) + ", row " +
                       std::to_string(r);
            }
        }
    }
    for (std::size_t p = 0; p < feeds.size(); ++p) {
        if (!feeds[p]) {
            return "a product feeds no output: product " + std::to_string(p);
        }
    }
    if (literals != sum.Literals || connections != sum.Connections) {
        return "the counts differ: literals or connections";
    }
    return {};
}

} // namespace Analizator
