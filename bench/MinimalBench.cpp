// The minimiser alone on held-out random columns (half their rows 1) of 8 to 20 variables, on
// the calling thread: for each column the minimal sum of products and, by the complement, the
// minimal product of sums, each with its time, size and whether it is proven. One line per
// form: "variables column form milliseconds terms literals proven". Built against this
// tree's analysis library and, by bench/minimal.sh, against the build before, whose
// MinimizeSumOfProducts took the same arguments.
#include "Minimal.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

int main() {
    struct TSize {
        std::size_t Variables;
        int Columns;
    };
    // Seeds no test uses.
    const TSize sizes[] = {{8, 20}, {10, 10}, {12, 5}, {16, 3}, {20, 2}};
    for (const TSize& size : sizes) {
        for (int k = 0; k < size.Columns; ++k) {
            std::mt19937 random(static_cast<unsigned>(20260000 + size.Variables * 100 + k));
            std::vector<bool> column(std::size_t{1} << size.Variables);
            for (std::size_t row = 0; row < column.size(); ++row) {
                column[row] = (random() & 1) != 0;
            }
            for (const char* form : {"sum", "product"}) {
                std::vector<bool> values = column;
                if (form[0] == 'p') {
                    values.flip();
                }
                const auto begin = std::chrono::steady_clock::now();
                const TMinimalSum minimal = MinimizeSumOfProducts(size.Variables, values);
                const double ms = std::chrono::duration<double, std::milli>(
                                      std::chrono::steady_clock::now() - begin)
                                      .count();
                std::size_t literals = 0;
                for (const TCube& term : minimal.Products) {
                    literals += CubeLiterals(term, size.Variables);
                }
                std::printf("%zu %d %s %.1f %zu %zu %d\n", size.Variables, k, form, ms,
                            minimal.Products.size(), literals,
                            minimal.End == TMinimizeEnd::Proven ? 1 : 0);
                std::fflush(stdout);
            }
        }
    }
    return 0;
}
