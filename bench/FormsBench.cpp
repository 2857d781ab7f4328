// Forms figures on one core, each beside the table of the same expression made in the same
// run: the forms of expressions a person types (up to 12 variables, where the minimal form
// should be proven), of the 20-variable benchmark expression, and the minimiser alone on
// random columns, where the exact search runs into its bound.
#include "analysis/Expression.h"
#include "analysis/NormalForms.h"
#include "analysis/Table.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

using namespace Analizator;

namespace {

const char* const Typed[] = {
    "ab+~ac+bc",
    "(a+b)(c^d)+~(e>f)",
    "(a^b^c^d)+(e>f)(g+h)+i~j+kl",
    "(a+b)(c+d)(e+f)(g+h)(i+j)(k+l)",
    "(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l",
    "(a=b)(c=d)(e=f)+(g^h)(i^j)(k^l)",
};
const std::string Expression20 = "(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t";

TTableOptions OneCore() {
    TTableOptions options;
    options.Threads = 1;
    return options;
}

void TableOnly(benchmark::State& state, const std::string& expression) {
    const std::string variables = ExtractVariables(expression);
    for (auto _ : state) {
        std::uint64_t bytes = 0;
        ProduceTable(expression, variables, OneCore(),
                     [&](TRowBlock&& block) { bytes += block.Bytes().size(); });
        benchmark::DoNotOptimize(bytes);
    }
}

void Forms(benchmark::State& state, const std::string& expression) {
    const std::string variables = ExtractVariables(expression);
    TFormsOptions options;
    options.Threads = 1;
    bool proven = true;
    std::size_t products = 0;
    for (auto _ : state) {
        TFormsReport report = MakeForms(expression, variables, options);
        proven = report.End == TFormsEnd::Complete && report.Expressions[0].Proven;
        products = report.Expressions.empty() ? 0 : report.Expressions[0].MinimalProducts.size();
        benchmark::DoNotOptimize(report);
    }
    state.counters["proven"] = proven ? 1 : 0;
    state.counters["products"] = static_cast<double>(products);
    state.counters["variables"] = static_cast<double>(variables.size());
}

void RandomColumn(benchmark::State& state) {
    const std::size_t n = static_cast<std::size_t>(state.range(0));
    std::mt19937 random(1);
    std::vector<bool> column(std::size_t{1} << n);
    for (std::size_t row = 0; row < column.size(); ++row) {
        column[row] = random() % 2 == 0;
    }
    bool proven = true;
    for (auto _ : state) {
        TMinimalSum minimal = MinimizeSumOfProducts(n, column);
        proven = minimal.End == TMinimizeEnd::Proven;
        benchmark::DoNotOptimize(minimal);
    }
    state.counters["proven"] = proven ? 1 : 0;
}

// How long the forms of the 20-variable expression take to stop once cancelled, at points
// through the table, the prime implicants, the cover search and the heuristic cover; the
// whole making, uncancelled, is the baseline.
void PrintCancelLatency() {
    using TClock = std::chrono::steady_clock;
    const std::string variables = ExtractVariables(Expression20);
    TFormsOptions options;
    options.Threads = 1;
    const auto begin = TClock::now();
    MakeForms(Expression20, variables, options);
    const double whole = std::chrono::duration<double, std::milli>(TClock::now() - begin).count();
    std::printf("forms of 20 variables, cancelled after t ms: stopped so many ms later "
                "(uncancelled: %.0f ms)\n",
                whole);
    for (int after : {5, 100, 400, 800, 1100, 1250}) {
        std::atomic<bool> cancel{false};
        options.Cancel = &cancel;
        TClock::time_point set;
        std::thread thread([&] { MakeForms(Expression20, variables, options); });
        std::this_thread::sleep_for(std::chrono::milliseconds(after));
        set = TClock::now();
        cancel = true;
        thread.join();
        std::printf("  t = %4d ms: %.2f ms\n", after,
                    std::chrono::duration<double, std::milli>(TClock::now() - set).count());
    }
}

} // namespace

int main(int argc, char** argv) {
    for (const char* expression : Typed) {
        benchmark::RegisterBenchmark(("table/" + std::string(expression)).c_str(), TableOnly,
                                     std::string(expression))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("forms/" + std::string(expression)).c_str(), Forms,
                                     std::string(expression))
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("table/20 variables", TableOnly, Expression20)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("forms/20 variables", Forms, Expression20)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark("minimal/random column", RandomColumn)
        ->Arg(8)
        ->Arg(12)
        ->Arg(16)
        ->Arg(20)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintCancelLatency();
    return 0;
}
