// The shared minimal sum of products of several outputs over the same inputs: one set of
// products from which every output's sum takes its own, a product that feeds several outputs
// counted once.
#pragma once

#include "analysis/Minimal.h"
#include "analysis/NormalForms.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Analizator {

// The most inputs and outputs of a shared form: 2^20 rows, and an output a bit of a word.
inline constexpr std::size_t SharedInputLimit = 20;
inline constexpr std::size_t SharedOutputLimit = 64;

// One output: its value on row r is Column[r]; rows where DontCare is set (it is empty or as
// long as the column) may be taken either way.
struct TSharedOutput {
    std::vector<bool> Column;
    std::vector<bool> DontCare;
};

enum class TSharedEnd {
    // Fewest products, then of those the fewest literals: the search ended.
    Proven,
    // A cover not proven minimal: the best the exact search found within the budgets, or
    // where its problem is too large to start, the greedy cover of the multiple-output primes;
    // where those could not be made, the outputs' own minimal sums (as the minimiser gives
    // them within a share of the budget) joined, the fewest of them that cover.
    Heuristic,
    Cancelled,
    // More than SharedInputLimit inputs or SharedOutputLimit outputs: Line says so.
    TooLarge,
};

struct TSharedSum {
    TSharedEnd End = TSharedEnd::Proven;
    // For TooLarge, the Polish line that refuses, in Windows-1250.
    std::string Line;
    // The distinct products, sorted as a single minimal sum's are.
    std::vector<TCube> Products;
    // For each output, in order, the indexes (ascending) into Products of the products its sum
    // takes: empty for an output that is 0 wherever it cares.
    std::vector<std::vector<std::uint32_t>> Outputs;
    // The literals of Products, each product once, and the connections: the entries of
    // Outputs.
    std::size_t Literals = 0;
    std::size_t Connections = 0;
};

// The shared minimal sum of the outputs over `variableCount` inputs, each column 2^inputs
// long: the fewest distinct products, then the fewest literals of those, then for those
// products each output's fewest (the connections). Made from the multiple-output primes (a
// product with every output whose rows of 1 and don't-cares hold it), as a covering problem
// over the (output, row of 1) pairs solved by the minimiser's exact search within `options`
// (see TSharedEnd::Heuristic for what stands where it cannot end). Whatever the end (but TooLarge
// and Cancelled, which give no products), each output's sum gives 1 on its rows of 1 and 0 on every
// other row it cares about. Runs on the calling thread; nothing is thrown but bad_alloc, which the
// memory bound keeps away.
TSharedSum MinimizeShared(std::size_t variableCount, const std::vector<TSharedOutput>& outputs,
                          const TMinimizeOptions& options = {});

// What keeps `sum` from being a shared cover of the outputs, for the report of a check: "an
// output's sum holds a row of 0", "an output's sum misses a row of 1",
// "a product index out of range", "a product feeds no output" or "the counts differ" (of
// literals or connections), with the output and row; the empty text when it is one.
std::string SharedCoverFault(std::size_t variableCount, const std::vector<TSharedOutput>& outputs,
                             const TSharedSum& sum);

} // namespace Analizator
