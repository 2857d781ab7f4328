#include "analysis/SharedForms.h"

#include "analysis/Texts.h"
#include "analysis/internal/CoverSearch.h"
#include "analysis/internal/MinimalBudget.h"
#include "analysis/internal/MinimalCubes.h"

#include <algorithm>
#include <bit>
#include <map>
#include <numeric>
#include <queue>
#include <tuple>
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

// The word operations past which the exact search is not started: its greedy start reads
// every open column for each column it takes, unbounded by the budget (on 8 random outputs of
// 12 inputs, 100000 primes, it took 30 s). The bound is a few seconds on one core, well
// above what the search's parts, reduced first, then read.
constexpr std::uint64_t SearchWorkLimit = 2'000'000'000;

// Takes, again and again, the column holding most rows not yet held (of equals the cheapest,
// then the first), each column's count read again only when it comes to the top, then drops
// the columns the others make redundant, dearest first. Every row must be held by some
// column.
std::vector<std::uint32_t> LazyGreedy(std::size_t rows,
                                      const std::vector<std::vector<std::uint32_t>>& columnRows,
                                      const std::vector<std::uint64_t>& costs) {
    std::vector<char> held(rows, 0);
    using TEntry = std::tuple<std::size_t, std::uint64_t, std::uint32_t>;
    auto worse = [](const TEntry& a, const TEntry& b) {
        return std::get<0>(a) != std::get<0>(b)   ? std::get<0>(a) < std::get<0>(b)
               : std::get<1>(a) != std::get<1>(b) ? std::get<1>(a) > std::get<1>(b)
                                                  : std::get<2>(a) > std::get<2>(b);
    };
    std::priority_queue<TEntry, std::vector<TEntry>, decltype(worse)> queue(worse);
    for (std::uint32_t c = 0; c < columnRows.size(); ++c) {
        queue.emplace(columnRows[c].size(), costs[c], c);
    }
    std::vector<std::uint32_t> chosen;
    std::size_t open = rows;
    while (open > 0 && !queue.empty()) {
        auto [gain, cost, c] = queue.top();
        queue.pop();
        std::size_t now = 0;
        for (std::uint32_t r : columnRows[c]) {
            now += held[r] == 0 ? 1 : 0;
        }
        if (now == 0) {
            continue;
        }
        if (now < gain) {
            queue.emplace(now, cost, c);
            continue;
        }
        chosen.push_back(c);
        for (std::uint32_t r : columnRows[c]) {
            open -= held[r] == 0 ? 1 : 0;
            held[r] = 1;
        }
    }
    std::vector<std::uint32_t> count(rows, 0);
    for (std::uint32_t c : chosen) {
        for (std::uint32_t r : columnRows[c]) {
            ++count[r];
        }
    }
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return costs[a] > costs[b]; });
    std::vector<std::uint32_t> kept;
    for (std::uint32_t c : chosen) {
        const bool needed = std::any_of(columnRows[c].begin(), columnRows[c].end(),
                                        [&](std::uint32_t r) { return count[r] == 1; });
        if (needed) {
            kept.push_back(c);
        } else {
            for (std::uint32_t r : columnRows[c]) {
                --count[r];
            }
        }
    }
    return kept;
}

// A cover of rows by columns, and how it was found.
struct TCoverFound {
    std::vector<std::uint32_t> Columns;
    // The exact search ended: the cover is its minimum.
    bool Complete = false;
    // The exact search was started: the problem was small enough.
    bool Searched = false;
};

// A cover of the rows by the columns: the exact search's within `budget` where its tables
// fit and its greedy start is cheap enough, else the lazy greedy one.
TCoverFound SolveCover(std::size_t rows, std::vector<std::vector<std::uint32_t>> columnRows,
                       std::vector<std::uint64_t> costs, std::uint64_t entries, TBudget& budget) {
    std::vector<std::uint32_t> greedy = LazyGreedy(rows, columnRows, costs);
    const std::uint64_t work =
        std::uint64_t{greedy.size()} * columnRows.size() * ((rows + 63) / 64);
    // As the single minimiser counts its solver: the bit sets, each pair listed five times at
    // most, and a few numbers a row and a column.
    if (work > SearchWorkLimit ||
        !budget.Fits(TCoverSolver::Bytes(rows, columnRows.size()) +
                     entries * sizeof(std::uint32_t) * 5 + (rows + columnRows.size()) * 64)) {
        return {std::move(greedy), false, false};
    }
    TCoverSolver solver(rows, columnRows, std::move(costs), budget);
    columnRows = {};
    const bool complete = solver.Run();
    return {solver.Chosen(), complete, true};
}

// The cheapest cover of every pair by the products, each feeding all its outputs, by the
// exact search (fewest products, then fewest literals) within `budget`, as SolveCover finds
// it. Nothing, and not searched, when the lists of pairs do not fit.
TCoverFound CoverPairs(std::size_t n, const std::vector<TSharedPrime>& products,
                       const TRowMasks& masks, const TPairs& pairs, TBudget& budget) {
    std::uint64_t entries = 0;
    for (const TSharedPrime& product : products) {
        ForEachRow(product.Cube, [&](std::uint32_t row) {
            entries += static_cast<std::uint64_t>(std::popcount(masks.On[row] & product.Outputs));
        });
        if (!budget.Spend()) {
            return {};
        }
    }
    // The lists themselves, and a few numbers a pair and a product for the greedy cover.
    if (!budget.Fits(entries * sizeof(std::uint32_t) + products.size() * 64 + pairs.Count * 8)) {
        return {};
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
    return SolveCover(pairs.Count, std::move(columnRows), std::move(literals), entries, budget);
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
    std::vector<TCube> cubes;
    const TMinimizeOptions share = ShareOf(options, static_cast<int>(2 * outputs.size()));
    for (const TSharedOutput& output : outputs) {
        const TMinimalSum single = MinimizeSumOfProducts(n, output.Column, output.DontCare, share);
        cubes.insert(cubes.end(), single.Products.begin(), single.Products.end());
    }
    const auto key = [](const TCube& cube) { return std::pair(cube.Free, cube.Value); };
    std::sort(cubes.begin(), cubes.end(),
              [&](const TCube& a, const TCube& b) { return key(a) < key(b); });
    cubes.erase(std::unique(cubes.begin(), cubes.end()), cubes.end());
    std::vector<TSharedPrime> joined;
    for (const TCube& cube : cubes) {
        joined.push_back({cube, OutputsOf(cube, masks)});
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
        std::uint64_t entries = 0;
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
            entries += columnRows.back().size();
        }
        if (ones == 0) {
            continue;
        }
        TBudget budget(ShareOf(options, static_cast<int>(2 * outputs)));
        const std::size_t count = candidates.size();
        for (std::uint32_t c : SolveCover(ones, std::move(columnRows),
                                          std::vector<std::uint64_t>(count, 1), entries, budget)
                                   .Columns) {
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
    // Every output that is 1 somewhere is 1 or free everywhere: the product without literals.
    const TMask ones = std::accumulate(masks.On.begin(), masks.On.end(), TMask{0},
                                       [](TMask a, TMask b) { return a | b; });
    if (std::all_of(masks.Care.begin(), masks.Care.end(),
                    [ones](TMask care) { return (care & ones) == ones; })) {
        result.Products.push_back({0, n == 0 ? 0 : static_cast<std::uint32_t>((1u << n) - 1)});
        for (std::size_t o = 0; o < outputs.size(); ++o) {
            if ((ones >> o & 1) != 0) {
                result.Outputs[o].push_back(0);
                ++result.Connections;
            }
        }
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
    bool searched = false;
    std::vector<TSharedPrime> primes;
    TPhaseEnd step = budget.Fits(TPrimeWalk::Bytes(n)) ? TPrimeWalk(n, masks, budget, primes).Run()
                                                       : TPhaseEnd::OverBudget;
    if (step == TPhaseEnd::Cancelled) {
        return cancelled();
    }
    if (step == TPhaseEnd::Done) {
        const TCoverFound found = CoverPairs(n, primes, masks, pairs, budget);
        for (std::uint32_t c : found.Columns) {
            chosen.push_back(primes[c]);
        }
        proven = found.Complete;
        searched = found.Searched;
    }
    primes = {};
    if (budget.Cancelled()) {
        return cancelled();
    }
    // Where the primes gave no cover, or the search did not end, the outputs' own minimal
    // sums: not where the primes' problem was too large to search, as the single minimiser's
    // greedy start is not bounded by its budget either (on 16 random outputs of 14 inputs it
    // took 48 s).
    if (!proven && (chosen.empty() || searched)) {
        // Of the joined singles, the fewest that cover every pair, in a budget of its own: the
        // search may have spent all of its.
        std::vector<TSharedPrime> joined = JoinedSingles(n, outputs, masks, options);
        TBudget again(ShareOf(options, 2));
        const TCoverFound found = CoverPairs(n, joined, masks, pairs, again);
        std::vector<TSharedPrime> cover;
        for (std::uint32_t c : found.Columns) {
            cover.push_back(joined[c]);
        }
        if (found.Columns.empty()) {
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
