// The shared minimal form of several outputs on one core, each beside the outputs' own minimal
// forms made one by one in the same run: the seven-segment decoder, and random outputs with
// don't-cares of 8 and 10 inputs. The counters give the products of both and whether the
// shared form was proven.
#include "analysis/SharedForms.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace Analizator;

namespace {

// Bit o of Segments[r] is the value of output o on row r. On row 1, 0x06 is binary 0000110, so
// outputs 1 and 2 are 1 and the other five are 0. Rows 10 to 15 are free for every output.
std::vector<TSharedOutput> Decoder() {
    constexpr unsigned Segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    std::vector<TSharedOutput> outputs(7, {std::vector<bool>(16), std::vector<bool>(16)});
    for (std::size_t o = 0; o < 7; ++o) {
        for (std::size_t r = 0; r < 16; ++r) {
            // The range test has to come first: the table holds ten entries, and rows 10 to 15
            // would read past its end.
            outputs[o].Column[r] = r < 10 && ((Segments[r] >> o) & 1) != 0;
            outputs[o].DontCare[r] = r >= 10;
        }
    }
    return outputs;
}

// Each row 1 with chance 3/8 and free with chance 1/8, by a fixed seed.
std::vector<TSharedOutput> Random(std::size_t n, std::size_t count) {
    // The seed depends on the sizes alone, 806 for 8 inputs and 6 outputs, so the shared and the
    // single runs get the same columns and their counters can be compared.
    std::mt19937 random(static_cast<unsigned>(n * 100 + count));
    const std::size_t rows = std::size_t{1} << n;
    std::vector<TSharedOutput> outputs(count, {std::vector<bool>(rows), std::vector<bool>(rows)});
    for (TSharedOutput& output : outputs) {
        for (std::size_t r = 0; r < rows; ++r) {
            // One draw settles both columns, so a row is never both 1 and free: 0 to 2 make it 1,
            // 3 to 6 make it 0, and 7 makes it free.
            const unsigned draw = random() % 8;
            output.Column[r] = draw < 3;
            output.DontCare[r] = draw == 7;
        }
    }
    return outputs;
}

// The caller builds the outputs before the timed loop, so their making is not measured. The sum
// outlives the loop because the counters are read from its last pass.
void Shared(benchmark::State& state, std::size_t n, const std::vector<TSharedOutput>& outputs) {
    TSharedSum sum;
    for (auto _ : state) {
        sum = MinimizeShared(n, outputs);
        benchmark::DoNotOptimize(sum.Products.data());
    }
    state.counters["products"] = static_cast<double>(sum.Products.size());
    state.counters["literals"] = static_cast<double>(sum.Literals);
    state.counters["proven"] = sum.End == TSharedEnd::Proven ? 1 : 0;
}

// Both totals start again in every pass, so the counters describe one pass whatever the number of
// iterations. A product that two outputs both use counts twice here.
void Singles(benchmark::State& state, std::size_t n, const std::vector<TSharedOutput>& outputs) {
    std::size_t products = 0;
    std::size_t proven = 0;
    for (auto _ : state) {
        products = 0;
        proven = 0;
        for (const TSharedOutput& output : outputs) {
            const TMinimalSum single = MinimizeSumOfProducts(n, output.Column, output.DontCare);
            products += single.Products.size();
            proven += single.End == TMinimizeEnd::Proven ? 1 : 0;
        }
        benchmark::DoNotOptimize(products);
    }
    state.counters["products"] = static_cast<double>(products);
    // This is the proven share of the outputs, 0.5 for three of six, where the shared run reports
    // only 0 or 1. The list must not be empty.
    state.counters["proven"] = static_cast<double>(proven) / static_cast<double>(outputs.size());
}

void SharedDecoder(benchmark::State& state) {
    Shared(state, 4, Decoder());
}
void SinglesDecoder(benchmark::State& state) {
    Singles(state, 4, Decoder());
}
void SharedRandom8x6(benchmark::State& state) {
    Shared(state, 8, Random(8, 6));
}
void SinglesRandom8x6(benchmark::State& state) {
    Singles(state, 8, Random(8, 6));
}
void SharedRandom10x6(benchmark::State& state) {
    Shared(state, 10, Random(10, 6));
}
void SinglesRandom10x6(benchmark::State& state) {
    Singles(state, 10, Random(10, 6));
}

} // namespace

BENCHMARK(SharedDecoder)->Unit(benchmark::kMicrosecond);
BENCHMARK(SinglesDecoder)->Unit(benchmark::kMicrosecond);
BENCHMARK(SharedRandom8x6)->Unit(benchmark::kMillisecond);
BENCHMARK(SinglesRandom8x6)->Unit(benchmark::kMillisecond);
// One fixed pass replaces the library's own choice of a count, so this time is a single
// measurement, not an average.
BENCHMARK(SharedRandom10x6)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(SinglesRandom10x6)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
