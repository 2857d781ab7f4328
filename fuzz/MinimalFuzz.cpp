// libFuzzer target: the minimiser on arbitrary columns of up to 10 variables, under a time
// and memory bound the input chooses: its products must be prime implicants that together
// give the column, and the minimal form typed back must give it too.
#include "Evaluator.h"
#include "Expression.h"
#include "Minimal.h"
#include "NormalForms.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* what, std::size_t n, std::size_t row) {
    std::fprintf(stderr, "%s (%zu variables, row %zu)\n", what, n, row);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return -1;
    }
    const std::size_t n = data[0] % 11;
    TMinimizeOptions options;
    options.ExactTime = std::chrono::milliseconds((data[1] & 1) != 0 ? 0 : 50);
    options.MemoryBytes = (data[1] & 2) != 0 ? 256 : std::size_t{16} << 20;
    std::vector<bool> column(std::size_t{1} << n);
    for (std::size_t row = 0; row < column.size(); ++row) {
        const std::size_t bit = row % (8 * (size - 2) + 1);
        column[row] = bit < 8 * (size - 2) && ((data[2 + bit / 8] >> (bit % 8)) & 1) != 0;
    }
    const TMinimalSum minimal = MinimizeSumOfProducts(n, column, options);
    if (minimal.End == TMinimizeEnd::Cancelled) {
        Fail("cancelled without a cancel flag", n, 0);
    }
    if (std::string fault = PrimeCoverFault(n, column, minimal.Products); !fault.empty()) {
        Fail(fault.c_str(), n, 0);
    }
    const std::string variables = std::string("abcdefghij").substr(0, n);
    const std::string formula = SumOfProducts(variables, minimal.Products);
    std::string combination = FirstCombination(variables);
    std::size_t row = 0;
    do {
        if (EvaluateExpression(SubstituteValues(formula, variables, combination)) !=
            (column[row] ? "1" : "0")) {
            Fail("the minimal form typed back differs", n, row);
        }
        ++row;
    } while (NextCombination(combination));
    return 0;
}
