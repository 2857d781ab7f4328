// The road of one row on one core, beside the literal rules reducing the same text in the
// same run: chains whose every step the literal rules find only after searching the whole
// text for the stage's earlier rules ("1+1+…": "0+" and "+0" first), at two lengths, so that
// the growth with the length shows.
#include "analysis/Road.h"
#include "analysis/RuleEvaluator.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace Analizator;

namespace {

// "1<op>1<op>…1" of about `bytes` characters.
std::string Chain(char op, std::size_t bytes) {
    std::string text = "1";
    while (text.size() + 2 <= bytes) {
        text += op;
        text += '1';
    }
    return text;
}

void RoadByRules(benchmark::State& state, char op) {
    const std::string text = Chain(op, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string result = ReduceTextByRules(text);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void RoadFollowed(benchmark::State& state, char op) {
    const std::string text = Chain(op, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::size_t steps = 0;
        FollowRoad(text, [&](const TStep& step) {
            benchmark::DoNotOptimize(step.Text.data());
            ++steps;
            return true;
        });
        benchmark::DoNotOptimize(steps);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK_CAPTURE(RoadByRules, or, '+')
    ->Name("1+1+...: literal rules (baseline)")
    ->Arg(16 << 10)
    ->Arg(64 << 10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoadFollowed, or, '+')
    ->Name("1+1+...: the road, every step handed over")
    ->Arg(16 << 10)
    ->Arg(64 << 10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoadByRules, implication, '>')
    ->Name("1>1>...: literal rules (baseline)")
    ->Arg(16 << 10)
    ->Arg(64 << 10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RoadFollowed, implication, '>')
    ->Name("1>1>...: the road, every step handed over")
    ->Arg(16 << 10)
    ->Arg(64 << 10)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
