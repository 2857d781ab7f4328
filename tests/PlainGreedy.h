// A plain greedy cover of a column, the baseline the minimiser's heuristic is held to by its
// test and measured against by its benchmark.
#pragma once

#include "analysis/Minimal.h"

#include <algorithm>
#include <cstdint>
#include <queue>
#include <tuple>
#include <utility>
#include <vector>

namespace PlainGreedy {

template <typename TVisit> void ForRowsOf(const Analizator::TCube& cube, TVisit&& visit) {
    std::uint32_t sub = 0;
    do {
        visit(cube.Value | sub);
        sub = (sub - cube.Free) & cube.Free;
    } while (sub != 0);
}

inline bool InsideCare(const Analizator::TCube& cube, const std::vector<bool>& care) {
    bool inside = true;
    ForRowsOf(cube, [&](std::uint32_t row) { inside = inside && care[row]; });
    return inside;
}

// The cubes a plain greedy cover chooses from: up to 14 variables every prime implicant of
// the rows of 1 and don't-cares (each product within them that no product one literal
// shorter is), above that each row of 1 grown into a prime by dropping its variables in
// order, first to last and last to first.
inline std::vector<Analizator::TCube> GreedyCandidates(std::size_t n, const std::vector<bool>& on,
                                                       const std::vector<bool>& care) {
    const std::uint32_t rows = 1u << n;
    std::vector<Analizator::TCube> cubes;
    if (n <= 14) {
        // within[f] bit v: the product with the variables of f absent, the others as in v,
        // lies within the rows of 1 and don't-cares.
        std::vector<std::vector<bool>> within(rows);
        for (std::uint32_t f = 0; f < rows; ++f) {
            within[f].assign(rows, false);
            const std::uint32_t low = f & (~f + 1);
            for (std::uint32_t v = 0; v < rows; ++v) {
                if ((v & f) == 0) {
                    within[f][v] =
                        f == 0 ? care[v] : within[f ^ low][v] && within[f ^ low][v | low];
                }
            }
        }
        for (std::uint32_t f = 0; f < rows; ++f) {
            for (std::uint32_t v = 0; v < rows; ++v) {
                if ((v & f) != 0 || !within[f][v]) {
                    continue;
                }
                bool prime = true;
                for (std::uint32_t b = 1; b < rows && prime; b <<= 1) {
                    prime = (f & b) != 0 || !within[f | b][v & ~b];
                }
                if (prime) {
                    cubes.push_back({v, f});
                }
            }
        }
        return cubes;
    }
    for (std::uint32_t row = 0; row < rows; ++row) {
        if (!on[row]) {
            continue;
        }
        for (bool upward : {true, false}) {
            Analizator::TCube cube{row, 0};
            for (std::size_t i = 0; i < n; ++i) {
                const std::uint32_t bit = 1u << (upward ? i : n - 1 - i);
                if (InsideCare({cube.Value ^ bit, cube.Free}, care)) {
                    cube = {cube.Value & ~bit, cube.Free | bit};
                }
            }
            cubes.push_back(cube);
        }
    }
    std::sort(cubes.begin(), cubes.end(),
              [](const Analizator::TCube& a, const Analizator::TCube& b) {
                  return std::tie(a.Free, a.Value) < std::tie(b.Free, b.Value);
              });
    cubes.erase(std::unique(cubes.begin(), cubes.end()), cubes.end());
    return cubes;
}

// A plain greedy cover, the baseline a heuristic should never lose to: again and again the
// candidate holding most rows of 1 not yet held (of equals the one with fewest literals),
// until every row of 1 is held; nothing dropped afterwards.
inline std::pair<std::size_t, std::size_t>
PlainGreedyCover(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care) {
    const std::vector<Analizator::TCube> cubes = GreedyCandidates(n, on, care);
    std::vector<std::uint32_t> gain(cubes.size(), 0);
    using TEntry = std::tuple<std::uint32_t, int, std::uint32_t>;
    std::priority_queue<TEntry> queue;
    for (std::uint32_t c = 0; c < cubes.size(); ++c) {
        ForRowsOf(cubes[c], [&](std::uint32_t row) { gain[c] += on[row] ? 1 : 0; });
        queue.emplace(gain[c], -static_cast<int>(Analizator::CubeLiterals(cubes[c], n)), c);
    }
    std::vector<bool> held(on.size(), false);
    std::pair<std::size_t, std::size_t> size{0, 0};
    while (!queue.empty()) {
        const auto [g, literals, c] = queue.top();
        queue.pop();
        // A gain counted before other choices held some of its rows: counted again.
        std::uint32_t now = 0;
        ForRowsOf(cubes[c], [&](std::uint32_t row) { now += on[row] && !held[row] ? 1 : 0; });
        if (now == 0) {
            continue;
        }
        if (now != g) {
            queue.emplace(now, literals, c);
            continue;
        }
        ForRowsOf(cubes[c], [&](std::uint32_t row) { held[row] = true; });
        ++size.first;
        size.second += static_cast<std::size_t>(-literals);
    }
    return size;
}

} // namespace PlainGreedy
