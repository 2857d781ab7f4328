#include "analysis/internal/HeuristicCover.h"

#include "analysis/internal/MinimalCubes.h"

#include <algorithm>
#include <bit>
#include <initializer_list>
#include <queue>
#include <tuple>
#include <utility>

namespace Analizator::Minimizer {

namespace {

// Whether the product lies within the rows set in `care`. With a budget, false also when it
// runs out; the caller then asks it.
bool Within(const TCube& cube, const std::vector<bool>& care, TBudget* budget = nullptr) {
    bool inside = true;
    std::uint32_t sub = 0;
    do {
        inside = care[cube.Value | sub];
        sub = (sub - cube.Free) & cube.Free;
    } while (inside && sub != 0 && (budget == nullptr || budget->Spend()));
    return inside && sub == 0;
}

// Grows the product into a prime implicant of `care`, dropping literals in the order given.
TCube Expand(TCube cube, const std::vector<std::size_t>& order, const std::vector<bool>& care) {
    for (std::size_t b : order) {
        const std::uint32_t bit = 1u << b;
        if ((cube.Free & bit) != 0) {
            continue;
        }
        // The half that dropping the variable adds.
        if (Within({cube.Value ^ bit, cube.Free}, care)) {
            cube = {cube.Value & ~bit, cube.Free | bit};
        }
    }
    return cube;
}

// Grows, in row order, each row of 1 that no cube in `held` holds yet into a product within
// `care`, its variables dropped in `order`, marking its rows held and appending it to
// `cubes`; Cancelled once the cancel flag is seen.
TPhaseEnd GrowRows(const std::vector<bool>& on, const std::vector<bool>& care,
                   const std::vector<std::size_t>& order, TBudget& budget, std::vector<bool>& held,
                   std::vector<TCube>& cubes) {
    for (std::uint32_t row = 0; row < on.size(); ++row) {
        if (!on[row] || held[row]) {
            continue;
        }
        if ((row & 1023) == 0 && budget.Cancelled()) {
            return TPhaseEnd::Cancelled;
        }
        cubes.push_back(Expand({row, 0}, order, care));
        ForEachRow(cubes.back(), [&](std::uint32_t r) { held[r] = true; });
    }
    return TPhaseEnd::Done;
}

} // namespace

std::vector<TCube> GreedyCover(const std::vector<TCube>& primes, std::size_t n,
                               const TCoverTables& tables, const std::vector<std::uint32_t>& index,
                               const TBudget& budget) {
    std::vector<std::uint32_t> gain(primes.size(), 0);
    using TEntry = std::tuple<std::uint32_t, int, std::uint32_t>;
    std::priority_queue<TEntry> queue;
    for (std::size_t e = 0; e < tables.Primes.size(); ++e) {
        ++gain[tables.Primes[e]];
    }
    for (std::uint32_t p = 0; p < primes.size(); ++p) {
        queue.emplace(gain[p], -static_cast<int>(CubeLiterals(primes[p], n)), p);
    }
    std::vector<bool> held(tables.Rows(), false);
    std::size_t left = tables.Rows();
    std::vector<TCube> chosen;
    std::size_t steps = 0;
    while (left > 0 && !queue.empty()) {
        // The caller sees the flag too and drops what this gives.
        if ((++steps & 1023) == 0 && budget.Cancelled()) {
            return {};
        }
        auto [g, literals, p] = queue.top();
        queue.pop();
        if (g != gain[p]) {
            if (gain[p] > 0) {
                queue.emplace(gain[p], literals, p);
            }
            continue;
        }
        chosen.push_back(primes[p]);
        ForEachRow(primes[p], [&](std::uint32_t row) {
            const std::uint32_t k = index[row];
            if (k == NoRow || held[k]) {
                return;
            }
            held[k] = true;
            --left;
            for (std::uint32_t e = tables.Start[k]; e < tables.Start[k + 1]; ++e) {
                --gain[tables.Primes[e]];
            }
        });
    }
    std::vector<std::uint32_t> count(tables.Rows(), 0);
    DropRedundant(chosen, n, count, [&index](std::uint32_t row) { return index[row]; });
    return chosen;
}

TPhaseEnd ExpandCover(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care,
                      TBudget& budget, std::vector<TCube>& products) {
    std::vector<bool> held(on.size(), false);
    std::vector<std::size_t> order(n);
    for (std::size_t b = 0; b < n; ++b) {
        order[b] = b;
    }
    if (GrowRows(on, care, order, budget, held, products) == TPhaseEnd::Cancelled) {
        return TPhaseEnd::Cancelled;
    }
    std::vector<std::uint32_t> count(on.size(), 0);
    DropRedundant(products, n, count, [&on](std::uint32_t row) { return on[row] ? row : NoRow; });
    return TPhaseEnd::Done;
}

TPhaseEnd GreedyGrownCover(std::size_t n, const std::vector<bool>& on,
                           const std::vector<bool>& care, TBudget& budget,
                           std::vector<TCube>& products) {
    std::uint64_t ones = 0;
    for (std::size_t row = 0; row < on.size(); ++row) {
        ones += on[row] ? 1 : 0;
    }
    // Two cubes a row, each with its gain and an entry of the queue.
    if (!budget.Fits(ones * 2 * (sizeof(TCube) + sizeof(std::uint32_t) + 16) + on.size() / 8)) {
        return TPhaseEnd::OverBudget;
    }
    std::vector<std::size_t> upward(n);
    for (std::size_t b = 0; b < n; ++b) {
        upward[b] = b;
    }
    const std::vector<std::size_t> downward(upward.rbegin(), upward.rend());
    std::vector<TCube> cubes;
    cubes.reserve(ones * 2);
    // Each order grows only the rows its own cubes do not hold yet: growing every row costs
    // as much again for each row a large prime holds.
    std::vector<bool> grown(on.size());
    for (const std::vector<std::size_t>* order :
         std::initializer_list<const std::vector<std::size_t>*>{&upward, &downward}) {
        std::fill(grown.begin(), grown.end(), false);
        if (GrowRows(on, care, *order, budget, grown, cubes) == TPhaseEnd::Cancelled) {
            return TPhaseEnd::Cancelled;
        }
    }
    std::sort(cubes.begin(), cubes.end(), [](const TCube& a, const TCube& b) {
        return std::tie(a.Free, a.Value) < std::tie(b.Free, b.Value);
    });
    cubes.erase(std::unique(cubes.begin(), cubes.end()), cubes.end());
    std::vector<bool> held(on.size(), false);
    const auto fresh = [&](const TCube& cube) {
        std::uint32_t count = 0;
        ForEachRow(cube, [&](std::uint32_t row) { count += on[row] && !held[row] ? 1 : 0; });
        return count;
    };
    using TEntry = std::tuple<std::uint32_t, int, std::uint32_t>;
    std::priority_queue<TEntry> queue;
    for (std::uint32_t c = 0; c < cubes.size(); ++c) {
        queue.emplace(fresh(cubes[c]), -static_cast<int>(CubeLiterals(cubes[c], n)), c);
    }
    std::vector<TCube> chosen;
    std::size_t steps = 0;
    while (!queue.empty()) {
        if ((++steps & 1023) == 0 && budget.Cancelled()) {
            return TPhaseEnd::Cancelled;
        }
        const auto [gain, literals, c] = queue.top();
        queue.pop();
        // A gain counted before later choices held some of its rows is counted again.
        const std::uint32_t now = fresh(cubes[c]);
        if (now != gain) {
            if (now > 0) {
                queue.emplace(now, literals, c);
            }
            continue;
        }
        chosen.push_back(cubes[c]);
        ForEachRow(cubes[c], [&](std::uint32_t row) { held[row] = true; });
    }
    std::vector<std::uint32_t> count(on.size(), 0);
    DropRedundant(chosen, n, count, [&on](std::uint32_t row) { return on[row] ? row : NoRow; });
    products = std::move(chosen);
    return TPhaseEnd::Done;
}

void ImproveCover(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care,
                  TBudget& budget, std::vector<TCube>& products) {
    const auto slot = [&on](std::uint32_t row) { return on[row] ? row : NoRow; };
    std::vector<std::uint32_t> count(on.size(), 0);
    for (int round = 0; round < 16 && budget.SpendNow(); ++round) {
        const TCost before = CostOf(products, n);
        std::vector<TCube> trial = products;
        std::fill(count.begin(), count.end(), 0);
        for (const TCube& product : trial) {
            ForEachRow(product, [&](std::uint32_t row) { count[row] += on[row] ? 1 : 0; });
        }
        for (TCube& product : trial) {
            // The smallest product holding the rows of 1 only this one holds.
            std::uint32_t andRows = UINT32_MAX;
            std::uint32_t orRows = 0;
            bool any = false;
            ForEachRow(product, [&](std::uint32_t row) {
                if (on[row] && count[row] == 1) {
                    andRows &= row;
                    orRows |= row;
                    any = true;
                }
            });
            ForEachRow(product, [&](std::uint32_t row) { count[row] -= on[row] ? 1 : 0; });
            if (!any) {
                product = {0, UINT32_MAX};
                continue;
            }
            const TCube reduced{andRows, orRows & ~andRows};
            // Variables whose dropping adds most rows of 1 first.
            std::vector<std::pair<std::size_t, std::size_t>> gains;
            for (std::size_t b = 0; b < n; ++b) {
                const std::uint32_t bit = 1u << b;
                if ((reduced.Free & bit) != 0) {
                    continue;
                }
                std::size_t gain = 0;
                ForEachRow({reduced.Value ^ bit, reduced.Free},
                           [&](std::uint32_t row) { gain += on[row] ? 1 : 0; });
                gains.emplace_back(gain, b);
            }
            std::stable_sort(gains.begin(), gains.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            std::vector<std::size_t> order;
            for (const auto& [gain, b] : gains) {
                order.push_back(b);
            }
            product = Expand(reduced, order, care);
            ForEachRow(product, [&](std::uint32_t row) { count[row] += on[row] ? 1 : 0; });
        }
        std::erase_if(trial, [](const TCube& cube) { return cube.Free == UINT32_MAX; });
        std::fill(count.begin(), count.end(), 0);
        DropRedundant(trial, n, count, slot);
        if (budget.Cancelled() || !(CostOf(trial, n) < before)) {
            return;
        }
        products = std::move(trial);
    }
}

bool ProvenByDisjointRows(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care,
                          const std::vector<TCube>& products, TBudget& budget,
                          std::vector<std::uint32_t>& rows) {
    const std::uint32_t all = n == 32 ? UINT32_MAX : (1u << n) - 1;
    std::vector<std::uint32_t> count(on.size(), 0);
    for (const TCube& product : products) {
        ForEachRow(product, [&](std::uint32_t row) { count[row] += on[row] ? 1 : 0; });
    }
    // The variables whose flip keeps the row within the rows of 1 and don't-cares: a product
    // holding the row frees none but these.
    const auto flippable = [&](std::uint32_t row) {
        std::uint32_t bits = 0;
        for (std::size_t b = 0; b < n; ++b) {
            bits |= care[row ^ (1u << b)] ? 1u << b : 0;
        }
        return bits;
    };
    std::vector<std::uint32_t> picked;
    std::uint64_t mix = 0x9E3779B97F4A7C15u;
    for (const TCube& product : products) {
        // Rows spread over the product, those with fewest flips out of it first: the more of
        // its neighbours lie outside the rows of 1 and don't-cares, the fewer products can
        // hold it together with a row of another product. The first rows alone would leave
        // the high free variables at 0 (in a multiplexer's, every data input but one).
        std::vector<std::pair<int, std::uint32_t>> candidates;
        for (int k = 0; k < 32; ++k) {
            mix ^= mix << 13;
            mix ^= mix >> 7;
            mix ^= mix << 17;
            const std::uint32_t sub = k == 0   ? 0
                                      : k == 1 ? product.Free
                                               : static_cast<std::uint32_t>(mix) & product.Free;
            const std::uint32_t row = product.Value | sub;
            if (on[row] && count[row] == 1) {
                candidates.emplace_back(std::popcount(flippable(row) & ~product.Free), row);
            }
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        bool found = false;
        for (std::size_t c = 0; c < candidates.size() && c < 16 && !found; ++c) {
            const std::uint32_t row = candidates[c].second;
            bool apart = true;
            for (std::size_t i = 0; i < picked.size() && apart; ++i) {
                const std::uint32_t differ = picked[i] ^ row;
                apart = !Within({row & ~differ, differ}, care, &budget);
            }
            if (!budget.Spend()) {
                return false;
            }
            if (apart) {
                picked.push_back(row);
                found = true;
            }
        }
        if (!found) {
            return false;
        }
    }
    for (std::size_t i = 0; i < products.size(); ++i) {
        const std::size_t literals = CubeLiterals(products[i], n);
        if (literals == 0) {
            continue;
        }
        // A product with fewer literals holding the row frees literals' complement and one
        // more of the flippable variables; every such set of free variables is tried.
        const std::uint32_t open = flippable(picked[i]) & all;
        const std::size_t freed = n - literals + 1;
        const std::size_t width = static_cast<std::size_t>(std::popcount(open));
        if (freed > width) {
            continue;
        }
        std::vector<std::uint32_t> bits;
        for (std::uint32_t rest = open; rest != 0; rest &= rest - 1) {
            bits.push_back(rest & (~rest + 1));
        }
        // Sets of `freed` of the flippable variables, each the next number with that many
        // bits over their positions.
        for (std::uint64_t set = (std::uint64_t{1} << freed) - 1;
             set < (std::uint64_t{1} << width);) {
            std::uint32_t free = 0;
            for (std::size_t k = 0; k < width; ++k) {
                free |= ((set >> k) & 1) != 0 ? bits[k] : 0;
            }
            if (!budget.Spend() || Within({picked[i] & ~free, free}, care, &budget)) {
                return false;
            }
            const std::uint64_t low = set & (~set + 1);
            const std::uint64_t carried = set + low;
            set = (((carried ^ set) >> 2) / low) | carried;
        }
    }
    if (!budget.Spend()) {
        return false;
    }
    rows = std::move(picked);
    return true;
}

namespace {

// The backtracking of PickDisjointRows: `open[i]` the rows of list i still apart from every
// row picked, for the lists not yet picked from (`picked[i]` NoRow).
bool PickRest(std::vector<std::vector<std::uint32_t>>& open, const std::vector<bool>& care,
              TBudget& budget, std::vector<std::uint32_t>& picked) {
    std::size_t list = open.size();
    for (std::size_t i = 0; i < open.size(); ++i) {
        if (picked[i] == NoRow && (list == open.size() || open[i].size() < open[list].size())) {
            list = i;
        }
    }
    if (list == open.size()) {
        return true;
    }
    const std::vector<std::uint32_t> rows = open[list];
    for (std::uint32_t row : rows) {
        if (!budget.Spend()) {
            return false;
        }
        std::vector<std::vector<std::uint32_t>> next = open;
        bool dead = false;
        for (std::size_t i = 0; i < next.size() && !dead; ++i) {
            if (picked[i] != NoRow || i == list) {
                continue;
            }
            std::erase_if(next[i], [&](std::uint32_t other) {
                const std::uint32_t differ = other ^ row;
                return Within({row & ~differ, differ}, care, &budget);
            });
            dead = next[i].empty();
        }
        if (budget.Cancelled() || !budget.Spend()) {
            return false;
        }
        if (dead) {
            continue;
        }
        picked[list] = row;
        if (PickRest(next, care, budget, picked)) {
            return true;
        }
        picked[list] = NoRow;
        if (!budget.Spend()) {
            return false;
        }
    }
    return false;
}

} // namespace

bool PickDisjointRows(const std::vector<std::vector<std::uint32_t>>& candidates,
                      const std::vector<bool>& care, TBudget& budget,
                      std::vector<std::uint32_t>& rows) {
    std::vector<std::vector<std::uint32_t>> open = candidates;
    std::vector<std::uint32_t> picked(candidates.size(), NoRow);
    if (!PickRest(open, care, budget, picked)) {
        return false;
    }
    rows = std::move(picked);
    return true;
}

} // namespace Analizator::Minimizer
