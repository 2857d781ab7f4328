// The minimiser alone on held-out random columns (half their rows 1) of 8 to 20 variables, on
// the calling thread: for each column the minimal sum of products and, by the complement, the
// minimal product of sums, each with its time, size and whether it is proven. One line per
// form: "variables column form milliseconds terms literals proven greedy-terms
// greedy-literals", the last two a plain greedy cover of the same column from 12 variables up
// ("- -" below); then forms plainly minimal at 16 and 20 variables, their form named after
// the function; 300 8-variable columns of densities 0.2 to 0.8 (spread-), a third with
// don't-cares, before them. Built against this
// tree's analysis library and, by bench/minimal.sh, against the build before, whose
// MinimizeSumOfProducts took the same arguments. An argument runs one part alone (8, 10, 12,
// 16 or 20 for the random columns of that size, spread, plain), so that two builds can take
// turns part by part on a machine whose load moves.
#include "PlainGreedy.h"
#include "analysis/Minimal.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace Analizator;

namespace {

// One line per form of the function over n variables whose value on row r is value(r).
template <typename TValue>
void Measure(std::size_t n, int k, const char* name, TValue&& value,
             const std::vector<bool>& dontCare = {}) {
    std::vector<bool> column(std::size_t{1} << n);
    for (std::uint32_t row = 0; row < column.size(); ++row) {
        column[row] = value(row);
    }
    for (const char* form : {"sum", "product"}) {
        std::vector<bool> values = column;
        if (form[0] == 'p') {
            values.flip();
        }
        const auto begin = std::chrono::steady_clock::now();
        const TMinimalSum minimal = MinimizeSumOfProducts(n, values, dontCare);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                .count();
        std::size_t literals = 0;
        for (const TCube& term : minimal.Products) {
            literals += CubeLiterals(term, n);
        }
        std::printf("%zu %d %s%s %.1f %zu %zu %d", n, k, name, form, ms, minimal.Products.size(),
                    literals, minimal.End == TMinimizeEnd::Proven ? 1 : 0);
        if (n >= 12 && name[0] == '\0') {
            std::vector<bool> on(values.size());
            std::vector<bool> care(values.size());
            for (std::size_t row = 0; row < values.size(); ++row) {
                const bool free = !dontCare.empty() && dontCare[row];
                on[row] = values[row] && !free;
                care[row] = values[row] || free;
            }
            const auto [terms, greedyLiterals] = PlainGreedy::PlainGreedyCover(n, on, care);
            std::printf(" %zu %zu\n", terms, greedyLiterals);
        } else {
            std::printf(" - -\n");
        }
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string_view part = argc > 1 ? argv[1] : "";
    const auto wanted = [part](std::string_view name) { return part.empty() || part == name; };
    struct TSize {
        std::size_t Variables;
        int Columns;
    };
    // Five of the 10-variable columns (seeds 20261000-20261002, 20261004 and 20261005) are
    // also in the test of minima found by another solver (tests/NormalFormsTest.cpp), for
    // their sizes; no test reads their times.
    const TSize sizes[] = {{8, 20}, {10, 10}, {12, 5}, {16, 3}, {20, 2}};
    for (const TSize& size : sizes) {
        for (int k = 0; k < size.Columns && wanted(std::to_string(size.Variables)); ++k) {
            std::mt19937 random(static_cast<unsigned>(20260000 + size.Variables * 100 + k));
            Measure(size.Variables, k, "",
                    [&random](std::uint32_t) { return (random() & 1) != 0; });
        }
    }
    // 8-variable columns of every density from 0.2 to 0.8, every third with about a tenth of
    // its rows don't-cares: the spread of times at that size, which half-full columns hide.
    std::mt19937 spread(20268000);
    for (int k = 0; k < 300 && wanted("spread"); ++k) {
        const unsigned density = 200 + static_cast<unsigned>(spread() % 600);
        std::vector<bool> dontCare;
        std::vector<bool> ones(256);
        for (std::size_t row = 0; row < ones.size(); ++row) {
            ones[row] = spread() % 1000 < density;
        }
        if (k % 3 == 0) {
            dontCare.resize(256);
            for (std::size_t row = 0; row < dontCare.size(); ++row) {
                dontCare[row] = spread() % 10 == 0;
            }
        }
        Measure(
            8, k, "spread-", [&ones](std::uint32_t row) { return ones[row]; }, dontCare);
    }
    // Forms plainly minimal, which a proof by rows no product holds two of shows at any
    // size: a sum of pairs (ab+cd+...), a product of sums of pairs multiplied out, and a
    // multiplexer of 4 select and 16 data variables.
    if (!wanted("plain")) {
        return 0;
    }
    for (std::size_t n : {16, 20}) {
        const int pairs = static_cast<int>(n / 2);
        Measure(n, 0, "pairs-", [pairs](std::uint32_t row) {
            for (int pair = 0; pair < pairs; ++pair) {
                if (((row >> (2 * pair)) & 3) == 3) {
                    return true;
                }
            }
            return false;
        });
        Measure(n, 0, "pos-", [pairs](std::uint32_t row) {
            for (int pair = 0; pair < pairs; ++pair) {
                if (((row >> (2 * pair)) & 3) == 0) {
                    return false;
                }
            }
            return true;
        });
    }
    Measure(20, 0, "mux-", [](std::uint32_t row) { return ((row >> (4 + (row & 15))) & 1) != 0; });
    return 0;
}
