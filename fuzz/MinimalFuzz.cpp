// libFuzzer target: the minimiser on arbitrary columns of up to 10 variables with don't-care
// rows, under a bound in steps and memory that the input chooses: its products must be prime
// implicants that together give the column, the minimal form typed back must give it too, and
// a proven result must cost what a second, plain exact search finds where that one ends; a
// proof by rows must hold its rows apart, and every minimal form listed must be one.
#include "analysis/Evaluator.h"
#include "analysis/Expression.h"
#include "analysis/Minimal.h"
#include "analysis/NormalForms.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

using namespace Analizator;

namespace {

[[noreturn]] void Fail(const char* what, std::size_t n, std::size_t row) {
    std::fprintf(stderr, "%s (%zu variables, row %zu)\n", what, n, row);
    std::abort();
}

using TCost = std::pair<std::size_t, std::size_t>;

template <typename TVisit> void ForRows(const TCube& cube, TVisit&& visit) {
    std::uint32_t sub = 0;
    do {
        visit(cube.Value | sub);
        sub = (sub - cube.Free) & cube.Free;
    } while (sub != 0);
}

// Every product of the rows of 1 and don't-cares that no product one literal shorter holds,
// found by trying them all, then the covers of 1, 2, ... of them that hold the first row of 1
// not yet held, until one number of products covers: the fewest products and, of those, the
// fewest literals. Nothing when it takes more than `steps` steps.
class TPlainExact {
public:
    TPlainExact(std::size_t n, const std::vector<bool>& on, const std::vector<bool>& care)
        : N(n), On(on) {
        const std::uint32_t rows = 1u << n;
        // Inside[f * rows + v]: the product with the variables of f absent, the others as in
        // v, lies within the rows of 1 and don't-cares.
        std::vector<bool> inside(std::size_t{rows} * rows, false);
        for (std::uint32_t f = 0; f < rows; ++f) {
            for (std::uint32_t v = 0; v < rows; ++v) {
                if ((v & f) != 0) {
                    continue;
                }
                if (f == 0) {
                    inside[v] = care[v];
                } else {
                    const std::uint32_t low = f & (~f + 1);
                    inside[std::size_t{f} * rows + v] =
                        inside[std::size_t{f ^ low} * rows + v] &&
                        inside[std::size_t{f ^ low} * rows + v + low];
                }
            }
        }
        for (std::uint32_t f = 0; f < rows; ++f) {
            for (std::uint32_t v = 0; v < rows; ++v) {
                if ((v & f) != 0 || !inside[std::size_t{f} * rows + v]) {
                    continue;
                }
                bool prime = true;
                bool holdsOne = false;
                for (std::uint32_t b = 1; b < rows && prime; b <<= 1) {
                    prime = (f & b) != 0 || !inside[std::size_t{f | b} * rows + (v & ~b)];
                }
                ForRows({v, f}, [&](std::uint32_t r) { holdsOne = holdsOne || on[r]; });
                if (prime && holdsOne) {
                    Primes.push_back({v, f});
                }
            }
        }
    }
    std::optional<TCost> Solve(std::size_t steps) {
        Steps = steps;
        std::vector<std::uint32_t> held(On.size(), 0);
        for (std::size_t k = 0; k <= On.size(); ++k) {
            BestLiterals = SIZE_MAX;
            if (!Search(held, k, 0)) {
                return std::nullopt;
            }
            if (BestLiterals != SIZE_MAX) {
                return TCost{k, BestLiterals};
            }
        }
        return std::nullopt;
    }

private:
    // False once out of steps.
    bool Search(std::vector<std::uint32_t>& held, std::size_t left, std::size_t literals) {
        if (Steps-- == 0) {
            return false;
        }
        std::size_t first = 0;
        while (first < On.size() && (!On[first] || held[first] > 0)) {
            ++first;
        }
        if (first == On.size()) {
            BestLiterals = std::min(BestLiterals, literals);
            return true;
        }
        if (left == 0) {
            return true;
        }
        for (const TCube& prime : Primes) {
            if (!CubeHolds(prime, static_cast<std::uint32_t>(first))) {
                continue;
            }
            if (Steps-- == 0) {
                return false;
            }
            const std::size_t more = CubeLiterals(prime, N);
            if (literals + more >= BestLiterals) {
                continue;
            }
            ForRows(prime, [&](std::uint32_t r) { ++held[r]; });
            const bool ended = Search(held, left - 1, literals + more);
            ForRows(prime, [&](std::uint32_t r) { --held[r]; });
            if (!ended) {
                return false;
            }
        }
        return true;
    }

    std::size_t N;
    std::vector<bool> On;
    std::vector<TCube> Primes;
    std::size_t Steps = 0;
    std::size_t BestLiterals = SIZE_MAX;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return -1;
    }
    const std::size_t n = data[0] % 11;
    TMinimizeOptions options;
    // Steps, not time, so that a finding repeats on any machine.
    options.ExactTime = std::chrono::milliseconds::max();
    options.ExactSteps = (data[1] & 1) != 0 ? 1 + (data[1] >> 3) : 64;
    options.MemoryBytes = (data[1] & 2) != 0 ? 256 : std::size_t{16} << 20;
    // Two bits a row, read round the input: 11 a don't-care, 10 a 1, else a 0; with bit 2
    // of the second byte clear, no don't-cares.
    const bool free = (data[1] & 4) != 0;
    std::vector<bool> column(std::size_t{1} << n);
    std::vector<bool> dontCare(column.size(), false);
    const std::size_t bits = 8 * (size - 2);
    for (std::size_t row = 0; row < column.size(); ++row) {
        const std::size_t bit = (2 * row) % (bits + 1);
        const auto at = [&](std::size_t i) {
            return i < bits && ((data[2 + i / 8] >> (i % 8)) & 1) != 0;
        };
        column[row] = at(bit);
        dontCare[row] = free && at(bit) && at(bit + 1);
    }
    const TMinimalSum minimal = MinimizeSumOfProducts(n, column, dontCare, options);
    if (minimal.End == TMinimizeEnd::Cancelled) {
        Fail("cancelled without a cancel flag", n, 0);
    }
    if (std::string fault = PrimeCoverFault(n, column, minimal.Products, dontCare);
        !fault.empty()) {
        Fail(fault.c_str(), n, 0);
    }
    // A proof is there exactly for a proven cover; its rows are rows of 1, one per product,
    // no two of which lie in one product within the rows of 1 and don't-cares.
    if ((minimal.Proof.Kind == TProofKind::None) != (minimal.End != TMinimizeEnd::Proven)) {
        Fail("a proof that does not match the end", n, 0);
    }
    if (minimal.Proof.Kind == TProofKind::Rows) {
        const std::vector<std::uint32_t>& rows = minimal.Proof.Rows;
        if (rows.size() != minimal.Products.size()) {
            Fail("a proof by rows of another number of rows than products", n, 0);
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i] >= column.size() || !column[rows[i]] || dontCare[rows[i]]) {
                Fail("a proof's row is no row of 1", n, rows[i]);
            }
            for (std::size_t j = 0; j < i; ++j) {
                const std::uint32_t differ = rows[i] ^ rows[j];
                bool within = true;
                ForRows({rows[i] & ~differ, differ},
                        [&](std::uint32_t r) { within = within && (column[r] || dontCare[r]); });
                if (within) {
                    Fail("a product holds two of a proof's rows", n, rows[i]);
                }
            }
        }
    }
    // Every minimal form listed costs what the minimal one does, and is a prime cover.
    const TMinimalSet every = AllMinimalSums(n, column, dontCare, minimal, options);
    if (minimal.End == TMinimizeEnd::Proven &&
        (every.Covers.empty() || every.Covers[0] != minimal.Products ||
         every.Count < every.Covers.size())) {
        Fail("the minimal forms listed do not start with the minimal one", n, 0);
    }
    for (const std::vector<TCube>& cover : every.Covers) {
        std::size_t literals = 0;
        std::size_t given = 0;
        for (const TCube& product : cover) {
            literals += CubeLiterals(product, n);
        }
        for (const TCube& product : minimal.Products) {
            given += CubeLiterals(product, n);
        }
        if (cover.size() != minimal.Products.size() || literals != given ||
            !PrimeCoverFault(n, column, cover, dontCare).empty()) {
            Fail("a minimal form listed is no minimal prime cover", n, 0);
        }
    }
    const std::string variables = std::string("abcdefghij").substr(0, n);
    const std::string formula = SumOfProducts(variables, minimal.Products);
    std::string combination = FirstCombination(variables);
    std::size_t row = 0;
    do {
        if (!dontCare[row] && EvaluateExpression(SubstituteValues(
                                  formula, variables, combination)) != (column[row] ? "1" : "0")) {
            Fail("the minimal form typed back differs", n, row);
        }
        ++row;
    } while (NextCombination(combination));

    std::vector<bool> on(column.size());
    std::vector<bool> care(column.size());
    for (std::size_t r = 0; r < column.size(); ++r) {
        on[r] = column[r] && !dontCare[r];
        care[r] = column[r] || dontCare[r];
    }
    TPlainExact plain(n, on, care);
    if (const std::optional<TCost> least = plain.Solve(20000)) {
        std::size_t literals = 0;
        for (const TCube& product : minimal.Products) {
            literals += CubeLiterals(product, n);
        }
        const TCost cost{minimal.Products.size(), literals};
        if (cost < *least) {
            Fail("smaller than the plain exact search's minimum", n, 0);
        }
        if (minimal.End == TMinimizeEnd::Proven && cost != *least) {
            Fail("proven, but the plain exact search finds a smaller cover", n, 0);
        }
    }
    return 0;
}
