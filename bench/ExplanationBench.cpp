// The method step by step against the forms it explains, both on the same random columns of
// 4 to 8 variables in the same run: the explanation's merging, chart and core search beside
// the minimiser's own work.
#include "analysis/Explanation.h"
#include "analysis/NormalForms.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

using namespace Analizator;

namespace {

// Twelve columns of `variableCount` variables, a quarter, a half and three quarters of their
// rows 1, every other one with some rows free.
std::vector<TExpressionForms> Columns(std::size_t variableCount) {
    std::mt19937 random(static_cast<unsigned>(variableCount));
    std::vector<TExpressionForms> columns;
    for (int i = 0; i < 12; ++i) {
        std::bernoulli_distribution one((i % 3 + 1) / 4.0), either(i % 2 == 0 ? 0.0 : 0.15);
        std::vector<bool> free(std::size_t{1} << variableCount);
        std::vector<std::uint32_t> ones;
        for (std::uint32_t row = 0; row < free.size(); ++row) {
            const bool isOne = one(random);
            free[row] = either(random);
            if (isOne && !free[row]) {
                ones.push_back(row);
            }
        }
        TFormsOptions options;
        options.DontCare = free;
        options.Wanted.Sum = options.Wanted.Product = false;
        columns.push_back(
            MakeFormsOfMinterms(std::string("abcdefgh").substr(0, variableCount), ones, options)
                .Expressions.at(0));
    }
    return columns;
}

void Forms(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::vector<TExpressionForms> columns = Columns(n);
    for (auto _ : state) {
        for (const TExpressionForms& forms : columns) {
            std::vector<bool> free(std::size_t{1} << n);
            for (std::uint32_t row : forms.DontCares) {
                free[row] = true;
            }
            TFormsOptions options;
            options.DontCare = free;
            options.Wanted.Sum = options.Wanted.Product = false;
            benchmark::DoNotOptimize(
                MakeFormsOfMinterms(std::string("abcdefgh").substr(0, n), forms.Minterms, options));
        }
    }
}

void Explanation(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    const std::vector<TExpressionForms> columns = Columns(n);
    for (auto _ : state) {
        for (const TExpressionForms& forms : columns) {
            for (bool product : {false, true}) {
                benchmark::DoNotOptimize(
                    ExplainMinimalForm(forms, std::string("abcdefgh").substr(0, n), product));
            }
        }
    }
}

} // namespace

BENCHMARK(Forms)->DenseRange(4, 8)->Unit(benchmark::kMillisecond);
BENCHMARK(Explanation)->DenseRange(4, 8)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
