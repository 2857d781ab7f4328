// libFuzzer target: the shared minimum of up to 6 outputs of up to 8 inputs, each with its own
// don't-care rows, under a bound in steps and memory that the input chooses: each output's sum
// over the shared products must give its column wherever it cares, and a proven result must
// cost what a second, plain exact search finds where that one ends.
#include "analysis/SharedForms.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

using namespace Analizator;

namespace {

[[noreturn]] void Fail(const char* what, std::size_t n, std::size_t outputs) {
    std::fprintf(stderr, "%s (%zu inputs, %zu outputs)\n", what, n, outputs);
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

// Every product that lies within some output's rows of 1 and don't-cares, each feeding every
// output it lies within, found by trying them all; then the covers of 1, 2, ... of them that
// hold the first (row, output) of 1 not yet held, until one number of products covers: the
// fewest products and, of those, the fewest literals. Nothing when it takes more than `steps`
// steps.
class TPlainShared {
public:
    TPlainShared(std::size_t n, const std::vector<std::uint64_t>& on,
                 const std::vector<std::uint64_t>& care)
        : N(n), On(on), Held(on.size(), 0) {
        const std::uint32_t rows = 1u << n;
        for (std::uint32_t f = 0; f < rows; ++f) {
            for (std::uint32_t v = 0; v < rows; ++v) {
                if ((v & f) != 0) {
                    continue;
                }
                std::uint64_t inside = ~std::uint64_t{0};
                ForRows({v, f}, [&](std::uint32_t r) { inside &= care[r]; });
                if (inside != 0) {
                    Products.push_back({{v, f}, inside});
                }
            }
        }
    }
    std::optional<TCost> Solve(std::size_t steps) {
        Steps = steps;
        for (std::size_t k = 0; k <= 64 * On.size(); ++k) {
            BestLiterals = SIZE_MAX;
            if (!Search(k, 0)) {
                return std::nullopt;
            }
            if (BestLiterals != SIZE_MAX) {
                return TCost{k, BestLiterals};
            }
        }
        return std::nullopt;
    }

private:
    struct TProduct {
        TCube Cube;
        std::uint64_t Outputs;
    };
    // False once out of steps. Held[r] has bit o set while some product taken feeds output o
    // and holds row r; Taken keeps the products so that a step back can undo it.
    bool Search(std::size_t left, std::size_t literals) {
        if (Steps-- == 0) {
            return false;
        }
        std::size_t row = 0;
        while (row < On.size() && (On[row] & ~Held[row]) == 0) {
            ++row;
        }
        if (row == On.size()) {
            BestLiterals = std::min(BestLiterals, literals);
            return true;
        }
        if (left == 0) {
            return true;
        }
        const std::uint64_t output = (On[row] & ~Held[row]) & (~(On[row] & ~Held[row]) + 1);
        for (const TProduct& product : Products) {
            if (!CubeHolds(product.Cube, static_cast<std::uint32_t>(row)) ||
                (product.Outputs & output) == 0) {
                continue;
            }
            if (Steps-- == 0) {
                return false;
            }
            const std::size_t more = CubeLiterals(product.Cube, N);
            if (literals + more >= BestLiterals) {
                continue;
            }
            std::vector<std::uint64_t> before = Held;
            ForRows(product.Cube, [&](std::uint32_t r) { Held[r] |= product.Outputs; });
            const bool ended = Search(left - 1, literals + more);
            Held = std::move(before);
            if (!ended) {
                return false;
            }
        }
        return true;
    }

    std::size_t N;
    std::vector<std::uint64_t> On;
    std::vector<std::uint64_t> Held;
    std::vector<TProduct> Products;
    std::size_t Steps = 0;
    std::size_t BestLiterals = SIZE_MAX;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return -1;
    }
    const std::size_t n = data[0] % 9;
    const std::size_t count = 1 + data[1] % 6;
    TMinimizeOptions options;
    // Steps, not time, so that a finding repeats on any machine.
    options.ExactTime = std::chrono::milliseconds::max();
    options.ExactSteps = (data[2] & 1) != 0 ? 1 + (data[2] >> 3) : 1000;
    options.MemoryBytes = (data[2] & 2) != 0 ? 4096 : std::size_t{16} << 20;
    // Two bits an output's row, read round the input: 11 a don't-care, 10 a 1, else a 0; with
    // bit 2 of the third byte clear, no don't-cares.
    const bool free = (data[2] & 4) != 0;
    const std::size_t rows = std::size_t{1} << n;
    const std::size_t bits = 8 * (size - 3);
    const auto at = [&](std::size_t i) {
        return i < bits && ((data[3 + i / 8] >> (i % 8)) & 1) != 0;
    };
    std::vector<TSharedOutput> outputs(count);
    std::vector<std::uint64_t> on(rows, 0);
    std::vector<std::uint64_t> care(rows, 0);
    for (std::size_t o = 0; o < count; ++o) {
        outputs[o].Column.resize(rows);
        outputs[o].DontCare.resize(rows);
        for (std::size_t row = 0; row < rows; ++row) {
            const std::size_t bit = (2 * (o * rows + row)) % (bits + 1);
            outputs[o].Column[row] = at(bit);
            outputs[o].DontCare[row] = free && at(bit) && at(bit + 1);
            if (outputs[o].Column[row]) {
                care[row] |= std::uint64_t{1} << o;
                if (!outputs[o].DontCare[row]) {
                    on[row] |= std::uint64_t{1} << o;
                }
            }
        }
    }
    const TSharedSum sum = MinimizeShared(n, outputs, options);
    if (sum.End == TSharedEnd::Cancelled || sum.End == TSharedEnd::TooLarge) {
        Fail("no result within the limits", n, count);
    }
    if (std::string fault = SharedCoverFault(n, outputs, sum); !fault.empty()) {
        Fail(fault.c_str(), n, count);
    }
    TPlainShared plain(n, on, care);
    if (const std::optional<TCost> least = plain.Solve(20000)) {
        const TCost cost{sum.Products.size(), sum.Literals};
        if (cost < *least) {
            Fail("smaller than the plain exact search's minimum", n, count);
        }
        if (sum.End == TSharedEnd::Proven && cost != *least) {
            Fail("proven, but the plain exact search finds a smaller cover", n, count);
        }
    }
    return 0;
}
