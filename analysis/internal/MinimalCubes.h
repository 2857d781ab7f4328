// What the minimiser's phases share about products: walking a product's rows, a cover's cost,
// and the drop of redundant products. Internal to analysis/.
#pragma once

#if !defined(ANALIZATOR_ANALYSIS_INTERNALS)
#error "analysis/internal/ is the core's own; a test of it defines ANALIZATOR_ANALYSIS_INTERNALS"
#endif

#include "analysis/Minimal.h"

#include <algorithm>
#include <compare>
#include <cstdint>
#include <utility>
#include <vector>

namespace Analizator::Minimizer {

// A row that needs no product, or no number.
inline constexpr std::uint32_t NoRow = UINT32_MAX;

// Calls visit(row) for every row of the product.
template <typename TVisit> void ForEachRow(const TCube& cube, TVisit&& visit) {
    std::uint32_t sub = 0;
    do {
        visit(cube.Value | sub);
        sub = (sub - cube.Free) & cube.Free;
    } while (sub != 0);
}

// The order a minimal sum's products are written in: plain before negated before absent,
// variable by variable.
inline bool ReadsBefore(const TCube& a, const TCube& b, std::size_t n) {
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

// Fewest products first, then fewest literals.
struct TCost {
    std::size_t Products = 0;
    std::size_t Literals = 0;
    friend auto operator<=>(const TCost&, const TCost&) = default;
};

inline TCost CostOf(const std::vector<TCube>& products, std::size_t n) {
    TCost cost{products.size(), 0};
    for (const TCube& product : products) {
        cost.Literals += CubeLiterals(product, n);
    }
    return cost;
}

// Drops products whose rows of 1 the others all hold, the longest first (of equals, in the
// order given). `slot` maps a row to its counter in `count`, which starts at 0, or to NoRow
// for a row that needs no product.
template <typename TSlot>
void DropRedundant(std::vector<TCube>& products, std::size_t n, std::vector<std::uint32_t>& count,
                   TSlot&& slot) {
    for (const TCube& product : products) {
        ForEachRow(product, [&](std::uint32_t row) {
            if (const std::uint32_t k = slot(row); k != NoRow) {
                ++count[k];
            }
        });
    }
    std::stable_sort(products.begin(), products.end(), [n](const TCube& a, const TCube& b) {
        return CubeLiterals(a, n) > CubeLiterals(b, n);
    });
    std::vector<TCube> kept;
    for (const TCube& product : products) {
        bool needed = false;
        ForEachRow(product, [&](std::uint32_t row) {
            const std::uint32_t k = slot(row);
            needed = needed || (k != NoRow && count[k] < 2);
        });
        if (needed) {
            kept.push_back(product);
        } else {
            ForEachRow(product, [&](std::uint32_t row) {
                if (const std::uint32_t k = slot(row); k != NoRow) {
                    --count[k];
                }
            });
        }
    }
    products = std::move(kept);
}

} // namespace Analizator::Minimizer
