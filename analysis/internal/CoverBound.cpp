#include "analysis/internal/CoverBound.h"

#include <algorithm>
#include <cmath>

namespace Analizator::Minimizer {

std::vector<double> StartWeights(const TCoverMatrix& matrix, std::span<const std::uint64_t> costs,
                                 const TBits& rows, const TBits& cols) {
    std::vector<double> weights(matrix.Rows(), 0);
    ForEachBit(rows.data(), matrix.RowWords(), [&](std::size_t r) {
        double least = 1e300;
        ForEachBit(matrix.ColsOf(r), matrix.ColumnWords(), [&](std::size_t c) {
            if (Test(cols.data(), c)) {
                least = std::min(least, static_cast<double>(costs[c]) /
                                            static_cast<double>(matrix.RowListOf(c).size()));
            }
        });
        weights[r] = least;
    });
    return weights;
}

double TDualBound::Bound(std::span<const std::uint64_t> costs, bool exactCount, const TBits& rows,
                         const TBits& cols, std::vector<double>& weights, double& price,
                         std::size_t products, double target, int steps,
                         std::vector<double>& reduced) {
    const std::size_t R = Matrix.Rows();
    const std::size_t RW = Matrix.RowWords();
    const std::size_t CW = Matrix.ColumnWords();
    // The open rows and columns numbered anew and each open column's open rows among
    // them: the steps below then read nothing but these.
    std::vector<std::uint32_t>& openRows = OpenRows;
    std::vector<std::uint32_t>& openCols = OpenCols;
    std::vector<std::uint32_t>& colStart = ColStart;
    std::vector<std::uint32_t>& colEntries = ColEntries;
    std::vector<std::uint32_t>& number = Number;
    openRows.clear();
    openCols.clear();
    colEntries.clear();
    colStart.assign(1, 0);
    number.resize(R);
    ForEachBit(rows.data(), RW, [&](std::size_t r) {
        number[r] = static_cast<std::uint32_t>(openRows.size());
        openRows.push_back(static_cast<std::uint32_t>(r));
    });
    ForEachBit(cols.data(), CW, [&](std::size_t c) {
        openCols.push_back(static_cast<std::uint32_t>(c));
        for (std::uint32_t r : Matrix.RowListOf(c)) {
            if (Test(rows.data(), r)) {
                colEntries.push_back(number[r]);
            }
        }
        colStart.push_back(static_cast<std::uint32_t>(colEntries.size()));
    });
    const std::size_t m = openRows.size();
    const std::size_t n = openCols.size();
    // The columns in groups of Lanes of like length, each group's rows interleaved, so
    // that a step walks Lanes columns at once: their sums do not wait on one another.
    // A shorter column is padded with row m, whose weight is kept 0: taking 0 off leaves
    // a sum as it is, so every column's reduced cost is the same sum in the same order as
    // when its own list is walked. Group places past the last column go to column n.
    std::vector<std::uint32_t>& order = Order;
    std::vector<std::uint32_t>& groupStart = GroupStart;
    std::vector<std::uint32_t>& groupCols = GroupCols;
    std::vector<std::uint32_t>& groupRows = GroupRows;
    order.resize(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        order[k] = k;
    }
    const auto length = [&](std::uint32_t k) { return colStart[k + 1] - colStart[k]; };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return length(a) < length(b); });
    const std::size_t groups = (n + Lanes - 1) / Lanes;
    groupStart.assign(1, 0);
    groupCols.assign(groups * Lanes, static_cast<std::uint32_t>(n));
    groupRows.clear();
    for (std::size_t g = 0; g < groups; ++g) {
        std::uint32_t longest = 0;
        for (std::size_t j = 0; j < Lanes && g * Lanes + j < n; ++j) {
            groupCols[g * Lanes + j] = order[g * Lanes + j];
            longest = std::max(longest, length(order[g * Lanes + j]));
        }
        for (std::uint32_t t = 0; t < longest; ++t) {
            for (std::size_t j = 0; j < Lanes; ++j) {
                const std::uint32_t k = groupCols[g * Lanes + j];
                groupRows.push_back(k < n && t < length(k) ? colEntries[colStart[k] + t]
                                                           : static_cast<std::uint32_t>(m));
            }
        }
        groupStart.push_back(static_cast<std::uint32_t>(groupRows.size()));
    }
    std::vector<double> local(m + 1, 0.0);
    for (std::size_t i = 0; i < m; ++i) {
        local[i] = weights[openRows[i]];
    }
    // Below ManyColumns the priced relaxation's cheaper steps do better; above it the
    // chosen count's bound, closer to the linear one, saves more nodes than its steps
    // cost (at 10 variables half the nodes).
    const bool chosen = products != SIZE_MAX && exactCount && n >= ManyColumns;
    const bool priced = products != SIZE_MAX && !chosen;
    if (chosen && products > n) {
        return 1e300;
    }
    std::vector<double>& value = Value;
    std::vector<double>& base = Base;
    std::vector<std::uint32_t>& negative = Negative;
    value.resize(n + 1);
    negative.resize(groups * Lanes);
    // Column n stands for a group's empty places: never below 0, never among the least.
    base.assign(n + 1, 1e30);
    for (std::size_t k = 0; k < n; ++k) {
        base[k] = static_cast<double>(costs[openCols[k]]);
    }
    std::vector<std::uint32_t> held(m, 0);
    std::vector<double> bestWeights = local;
    double bestPrice = price;
    double best = -1e300;
    double scale = 1.0;
    int still = 0;
    // Every open column's cost and price less its rows' weights, into `value`. With
    // `collect`, the columns below 0 also go into `negative` (their number is returned)
    // and their sum into `sum`.
    const auto reduce = [&](bool collect, double& sum) {
        const double extra = priced ? price : 0;
        std::size_t taken = 0;
        const auto first = [&](std::uint32_t k) { return base[k] + extra; };
        static_assert(Lanes == 4);
        for (std::size_t g = 0; g < groups; ++g) {
            const std::uint32_t* at = &groupCols[g * Lanes];
            double v0 = first(at[0]);
            double v1 = first(at[1]);
            double v2 = first(at[2]);
            double v3 = first(at[3]);
            for (std::uint32_t e = groupStart[g]; e < groupStart[g + 1]; e += Lanes) {
                v0 -= local[groupRows[e]];
                v1 -= local[groupRows[e + 1]];
                v2 -= local[groupRows[e + 2]];
                v3 -= local[groupRows[e + 3]];
            }
            value[at[0]] = v0;
            value[at[1]] = v1;
            value[at[2]] = v2;
            value[at[3]] = v3;
            if (collect) {
                sum +=
                    std::min(v0, 0.0) + std::min(v1, 0.0) + std::min(v2, 0.0) + std::min(v3, 0.0);
                negative[taken] = at[0];
                taken += v0 < 0 ? 1 : 0;
                negative[taken] = at[1];
                taken += v1 < 0 ? 1 : 0;
                negative[taken] = at[2];
                taken += v2 < 0 ? 1 : 0;
                negative[taken] = at[3];
                taken += v3 < 0 ? 1 : 0;
            }
        }
        return taken;
    };
    // The weights' part of the bound, for the weights as they are.
    const auto rowPart = [&] {
        // Four sums side by side, not one after another.
        double sums[4] = {0, 0, 0, 0};
        std::size_t i = 0;
        for (; i + 4 <= m; i += 4) {
            sums[0] += local[i];
            sums[1] += local[i + 1];
            sums[2] += local[i + 2];
            sums[3] += local[i + 3];
        }
        for (; i < m; ++i) {
            sums[0] += local[i];
        }
        return (priced ? -price * static_cast<double>(products) : 0) +
               ((sums[0] + sums[1]) + (sums[2] + sums[3]));
    };
    // The `products` least columns into `negative`, in order of their numbers: those below
    // the products-th least value, then as many of those at it as are wanted. That value
    // moves little from step to step, so it is looked for among the values near the last
    // one, and among all when it is not there. Returns that value.
    std::vector<double>& near = Near;
    near.resize(n);
    double last = 0;
    double width = -1;
    const auto pick = [&] {
        double at = 0;
        std::size_t below = 0;
        bool found = false;
        if (width >= 0) {
            const double low = last - width;
            const double high = last + width;
            std::size_t under = 0;
            std::size_t inside = 0;
            for (std::size_t k = 0; k < n; ++k) {
                const double v = value[k];
                under += v < low ? 1 : 0;
                near[inside] = v;
                inside += (v >= low && v <= high) ? 1 : 0;
            }
            if (under < products && products <= under + inside) {
                const std::size_t rank = products - 1 - under;
                std::nth_element(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(rank),
                                 near.begin() + static_cast<std::ptrdiff_t>(inside));
                at = near[rank];
                below = under;
                for (std::size_t j = 0; j < inside; ++j) {
                    below += near[j] < at ? 1 : 0;
                }
                found = true;
            }
        }
        if (!found) {
            std::copy(value.begin(), value.begin() + static_cast<std::ptrdiff_t>(n), near.begin());
            std::nth_element(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(products - 1),
                             near.end());
            at = near[products - 1];
            for (std::size_t k = 0; k < n; ++k) {
                below += value[k] < at ? 1 : 0;
            }
            width = width < 0 ? 1e-3 : width * 2;
        } else {
            width = std::max(1e-3, std::min(width, 2 * std::abs(at - last)));
        }
        last = at;
        std::size_t ties = products - below;
        std::size_t taken = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const bool tie = value[k] == at && ties > 0;
            ties -= tie ? 1 : 0;
            negative[taken] = static_cast<std::uint32_t>(k);
            taken += (value[k] < at || tie) ? 1 : 0;
        }
        return at;
    };
    for (int step = 0; step < steps; ++step) {
        double bound = rowPart();
        std::size_t taken = reduce(!chosen, bound);
        if (chosen) {
            if (products > 0) {
                pick();
            }
            taken = products;
            for (std::size_t j = 0; j < taken; ++j) {
                bound += value[negative[j]];
            }
        }
        std::fill(held.begin(), held.end(), 0);
        // The sum of the squares of each row's 1 less its count, kept as the counts grow:
        // from h to h + 1 a row's square grows by 2h - 1. Whole numbers, exact.
        std::int64_t squares = static_cast<std::int64_t>(m);
        {
            const std::uint32_t* starts = colStart.data();
            const std::uint32_t* entries = colEntries.data();
            std::uint32_t* count = held.data();
            for (std::size_t j = 0; j < taken; ++j) {
                const std::uint32_t k = negative[j];
                const std::uint32_t end = starts[k + 1];
                for (std::uint32_t e = starts[k]; e < end; ++e) {
                    const std::uint32_t r = entries[e];
                    squares += 2 * static_cast<std::int64_t>(count[r]) - 1;
                    ++count[r];
                }
            }
        }
        if (bound > best + 1e-9) {
            best = bound;
            bestWeights = local;
            bestPrice = price;
            still = 0;
        } else if (++still % 30 == 0) {
            scale /= 2;
        }
        if (best > target - 1 + 1e-6 || scale < 1e-4) {
            break;
        }
        double norm = static_cast<double>(squares);
        const double excess = static_cast<double>(taken) - static_cast<double>(products);
        norm += priced ? excess * excess : 0;
        if (norm == 0) {
            break;
        }
        const double move = scale * std::max(target - bound, 1.0) / norm;
        for (std::size_t i = 0; i < m; ++i) {
            local[i] = std::max(0.0, local[i] + move * (1.0 - static_cast<double>(held[i])));
        }
        if (priced) {
            price = exactCount ? price + move * excess : std::max(0.0, price + move * excess);
        }
    }
    local = std::move(bestWeights);
    price = bestPrice;
    for (std::size_t i = 0; i < m; ++i) {
        weights[openRows[i]] = local[i];
    }
    double unused = 0;
    reduce(false, unused);
    if (chosen && products > 0) {
        // In, a column gives up its place to the dearest chosen one; out, it gives its
        // place to the cheapest left.
        const double most = pick();
        std::vector<char>& in = In;
        in.assign(n, 0);
        for (std::size_t j = 0; j < products; ++j) {
            in[negative[j]] = 1;
        }
        double next = 1e300;
        for (std::size_t k = 0; k < n; ++k) {
            next = in[k] != 0 ? next : std::min(next, value[k]);
        }
        for (std::size_t k = 0; k < n; ++k) {
            reduced[openCols[k]] = in[k] != 0
                                       ? (next == 1e300 ? -1e300 : std::min(0.0, value[k] - next))
                                       : std::max(0.0, value[k] - most);
        }
        return best;
    }
    for (std::size_t k = 0; k < n; ++k) {
        reduced[openCols[k]] = chosen ? 1e300 : value[k];
    }
    return best;
}

} // namespace Analizator::Minimizer
