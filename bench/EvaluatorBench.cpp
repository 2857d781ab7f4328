// Evaluator figures on one core, each beside the literal rules measured in the same run:
// substitution plus evaluation per row on the 20-variable benchmark expression, and the
// growth of evaluation time with the length of an expression without variables.
#include "analysis/Evaluator.h"
#include "analysis/Expression.h"
#include "analysis/RuleEvaluator.h"
#include "analysis/Table.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace Analizator;

namespace {

const std::string Expression20 = "(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t";
const std::string Variables20 = ExtractVariables(Expression20);

// The combination of row number `row` in counting order: the first variable is its lowest
// bit, and variables past the 64th stay 0.
std::string CombinationOf(std::uint64_t row, std::size_t length) {
    std::string combination(length, '0');
    for (std::size_t i = 0; i < length && i < 64; ++i) {
        combination[i] = (row >> i & 1) != 0 ? '1' : '0';
    }
    return combination;
}

void RowsByRules(benchmark::State& state) {
    std::string combination = FirstCombination(Variables20);
    for (auto _ : state) {
        std::string result =
            EvaluateExpressionByRules(SubstituteValues(Expression20, Variables20, combination));
        benchmark::DoNotOptimize(result);
        NextCombination(combination);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RowsByRules)->Name("row: literal rules (baseline)");

void RowsByFastEvaluator(benchmark::State& state) {
    // Substitution through a byte map (the variables are distinct letters, so the map is
    // what the chain of ReplaceChar calls gives), then the fast evaluator in place.
    std::string combination = FirstCombination(Variables20);
    std::string text(Expression20.size(), '\0');
    std::vector<std::size_t> groups;
    std::array<char, 256> image{};
    for (std::size_t c = 0; c < image.size(); ++c) {
        image[c] = static_cast<char>(c);
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < Variables20.size(); ++i) {
            image[static_cast<unsigned char>(Variables20[i])] = combination[i];
        }
        text.resize(Expression20.size());
        for (std::size_t i = 0; i < Expression20.size(); ++i) {
            text[i] = image[static_cast<unsigned char>(Expression20[i])];
        }
        std::size_t length = EvaluateInPlace(text.data(), text.size(), groups);
        benchmark::DoNotOptimize(length);
        NextCombination(combination);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RowsByFastEvaluator)->Name("row: fast evaluator on each substituted text");

void RowsByTable(benchmark::State& state) {
    // What a run does: the planned table on one thread, whole rows written out.
    TTableOptions options;
    options.Threads = 1;
    std::uint64_t rows = 0;
    for (auto _ : state) {
        rows += ProduceTable(Expression20, Variables20, options, [](TRowBlock&& block) {
                    benchmark::DoNotOptimize(block.Bytes().data());
                }).Rows;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(rows));
}
BENCHMARK(RowsByTable)->Name("row: planned table, one thread")->Unit(benchmark::kMillisecond);

// An expression without variables of about `bytes` bytes: the benchmark expression with
// digits for its letters, repeated and joined by '+'.
std::string LongExpression(std::size_t bytes) {
    std::string unit = SubstituteValues(Expression20, Variables20, CombinationOf(0x5A5A5, 20));
    std::string text;
    while (text.size() + unit.size() + 1 <= bytes) {
        text += unit;
        text += '+';
    }
    text += '0';
    return text;
}

void LongByFastEvaluator(benchmark::State& state) {
    std::string text = LongExpression(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateExpression(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(LongByFastEvaluator)
    ->Name("no variables: fast evaluator")
    ->Arg(256 << 10)
    ->Arg(512 << 10)
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond);

void LongByLinkedEvaluation(benchmark::State& state) {
    std::string text = LongExpression(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateLinked(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// What a character costs the linked evaluation against the passes, which GroupWork counts.
BENCHMARK(LongByLinkedEvaluation)
    ->Name("no variables: linked evaluation")
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

// Groups nested as "( 0+ ( 0+ ... 1 ... ) )", about `bytes` bytes.
std::string NestedExpression(std::size_t bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes / 7; ++i) {
        text += "( 0+ ";
    }
    text += "1";
    for (std::size_t i = 0; i < bytes / 7; ++i) {
        text += " )";
    }
    return text;
}

void NestedByFastEvaluator(benchmark::State& state) {
    std::string text = NestedExpression(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateExpression(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(NestedByFastEvaluator)
    ->Name("nested groups: fast evaluator")
    ->Arg(1 << 20)
    ->Arg(4 << 20)
    ->Unit(benchmark::kMillisecond);

void LongByRules(benchmark::State& state) {
    std::string text = LongExpression(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(EvaluateExpressionByRules(text));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
// The literal rules grow with the square of the length; 1 MB would take hours.
BENCHMARK(LongByRules)
    ->Name("no variables: literal rules (baseline)")
    ->Arg(4 << 10)
    ->Arg(8 << 10)
    ->Arg(16 << 10)
    ->Unit(benchmark::kMillisecond);

// Prints the usual table, then the targets beside their baselines.
class TTargetReporter : public benchmark::ConsoleReporter {
public:
    TTargetReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) {
                continue;
            }
            auto items = run.counters.find("items_per_second");
            Rates[run.benchmark_name()] = items != run.counters.end() ? items->second.value : 0;
            Times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        double literal = Rates["row: literal rules (baseline)"];
        std::printf("\nTargets (one core):\n");
        if (literal > 0) {
            std::printf("  literal rules:                 %12.0f rows/s\n", literal);
            std::printf("  fast evaluator per row:        %12.0f rows/s = %.0fx the literal "
                        "(target >= 50x)\n",
                        Rates["row: fast evaluator on each substituted text"],
                        Rates["row: fast evaluator on each substituted text"] / literal);
            std::printf("  planned table per row:         %12.0f rows/s = %.0fx the literal "
                        "(target >= 50x)\n",
                        Rates["row: planned table, one thread"],
                        Rates["row: planned table, one thread"] / literal);
        }
        double t256 = Times["no variables: fast evaluator/262144"];
        double t512 = Times["no variables: fast evaluator/524288"];
        double t1m = Times["no variables: fast evaluator/1048576"];
        std::printf("  1 MB without variables:        %.1f ms (target <= 500 ms); 256 KB %.1f ms, "
                    "512 KB %.1f ms: ratios %.2f and %.2f (linear: 2 and 2)\n",
                    t1m, t256, t512, t512 / t256, t1m / t512);
        const double linked = Times["no variables: linked evaluation/1048576"];
        std::printf("  1 MB without variables, linked: %.1f ms: %.1fx the passes' time (GroupWork "
                    "counts 8x)\n",
                    linked, linked / t1m);
        std::printf("  nested groups, 1 MB / 4 MB:    %.1f / %.1f ms (targets 1 s, 4 s)\n",
                    Times["nested groups: fast evaluator/1048576"],
                    Times["nested groups: fast evaluator/4194304"]);
        std::printf("  literal rules, 4/8/16 KB:      %.1f / %.1f / %.1f ms\n",
                    Times["no variables: literal rules (baseline)/4096"],
                    Times["no variables: literal rules (baseline)/8192"],
                    Times["no variables: literal rules (baseline)/16384"]);
    }

private:
    std::map<std::string, double> Rates;
    std::map<std::string, double> Times;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TTargetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
