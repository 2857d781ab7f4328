// The shared minimum of several outputs: known minima of small circuits, each output's sum
// typed back through the table, never more products than the outputs' own minima joined, the
// heuristic's cover and the limits.
#include "analysis/SharedForms.h"

#include "analysis/Evaluator.h"
#include "analysis/Expression.h"
#include "analysis/NormalForms.h"
#include "analysis/Texts.h"
#include "tests/CountedSearch.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace Analizator;

namespace {

// Output o of a circuit over n inputs: its value and whether it cares, by row (bit i of the
// row the value of input i).
struct TCircuit {
    const char* Name;
    std::size_t Inputs;
    std::size_t Outputs;
    std::function<bool(std::uint32_t row, std::size_t output)> Value;
    std::function<bool(std::uint32_t row, std::size_t output)> DontCare;
    std::size_t Products;
    std::size_t Literals;
};

void PrintTo(const TCircuit& circuit, std::ostream* out) {
    *out << circuit.Name;
}

std::vector<TSharedOutput> OutputsOf(const TCircuit& circuit) {
    std::vector<TSharedOutput> outputs(circuit.Outputs);
    const std::uint32_t rows = 1u << circuit.Inputs;
    for (std::size_t o = 0; o < circuit.Outputs; ++o) {
        outputs[o].Column.resize(rows);
        outputs[o].DontCare.resize(rows);
        for (std::uint32_t r = 0; r < rows; ++r) {
            outputs[o].Column[r] = circuit.Value(r, o);
            outputs[o].DontCare[r] = circuit.DontCare && circuit.DontCare(r, o);
        }
    }
    return outputs;
}

// Each output's sum over the shared products, typed back as an expression, gives its column
// on every row it cares about.
void ExpectTypedBack(std::size_t n, const std::vector<TSharedOutput>& outputs,
                     const TSharedSum& sum) {
    const std::string variables = std::string("abcdefghijklmnopqrst").substr(0, n);
    for (std::size_t o = 0; o < outputs.size(); ++o) {
        std::vector<TCube> terms;
        for (std::uint32_t p : sum.Outputs[o]) {
            terms.push_back(sum.Products[p]);
        }
        const std::string formula = SumOfProducts(variables, terms);
        SCOPED_TRACE("output " + std::to_string(o) + ": " + formula);
        std::string combination = FirstCombination(variables);
        std::uint32_t row = 0;
        do {
            if (!outputs[o].DontCare.empty() && outputs[o].DontCare[row]) {
                continue;
            }
            EXPECT_EQ(EvaluateExpression(SubstituteValues(formula, variables, combination)),
                      outputs[o].Column[row] ? "1" : "0")
                << "row " << row;
        } while (++row, NextCombination(combination));
    }
}

// The segments a to g of a decimal digit 0 to 9, each a bit of its mask (a the lowest).
constexpr std::uint8_t Segments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

const TCircuit Circuits[] = {
    // a^b and ab share nothing: a~b, ~ab, ab.
    {"half adder", 2, 2,
     [](std::uint32_t r, std::size_t o) {
         const bool a = r & 1, b = (r >> 1) & 1;
         return o == 0 ? a != b : a && b;
     },
     nullptr, 3, 6},
    // The sum's four minterms and the carry's ab+ac+bc: the one row both hold, abc, cannot
    // save the carry a product.
    {"full adder", 3, 2,
     [](std::uint32_t r, std::size_t o) {
         const int ones = std::popcount(r);
         return o == 0 ? ones % 2 == 1 : ones >= 2;
     },
     nullptr, 7, 18},
    // A=(b a) against B=(d c): >, = and < are 1 on rows no other is, so no product feeds two
    // and the shared minimum is the three single ones, 3 + 4 + 3 products.
    {"2-bit comparator", 4, 3,
     [](std::uint32_t r, std::size_t o) {
         const std::uint32_t x = r & 3, y = r >> 2;
         return o == 0 ? x > y : o == 1 ? x == y : x < y;
     },
     nullptr, 10, 32},
    // Digits 10-15 never come: don't-cares of every segment. 9 products, 18 literals: found
    // again by trying every cover of at most 9 of the 81 products over four inputs.
    {"seven-segment decoder", 4, 7,
     [](std::uint32_t r, std::size_t o) { return r < 10 && ((Segments[r] >> o) & 1) != 0; },
     [](std::uint32_t r, std::size_t) { return r >= 10; }, 9, 18},
    // A don't-care of one output only: row 3 is free for the first, 0 for the second; a and b
    // share ab only where the second may take it.
    {"don't-cares per output", 2, 2,
     [](std::uint32_t r, std::size_t o) { return o == 0 ? r == 1 || r == 2 : r == 1; },
     [](std::uint32_t r, std::size_t o) { return o == 0 && r == 3; }, 2, 3},
};

class SharedMinimum : public testing::TestWithParam<TCircuit> {};

TEST_P(SharedMinimum, KnownSizeProvenAndTypedBack) {
    const TCircuit& circuit = GetParam();
    const std::vector<TSharedOutput> outputs = OutputsOf(circuit);
    const TSharedSum sum = MinimizeShared(circuit.Inputs, outputs, CountedSearch());
    EXPECT_EQ(sum.End, TSharedEnd::Proven);
    EXPECT_EQ(SharedCoverFault(circuit.Inputs, outputs, sum), "");
    EXPECT_EQ(sum.Products.size(), circuit.Products);
    EXPECT_EQ(sum.Literals, circuit.Literals);
    ExpectTypedBack(circuit.Inputs, outputs, sum);
}

INSTANTIATE_TEST_SUITE_P(Circuits, SharedMinimum, testing::ValuesIn(Circuits),
                         [](const testing::TestParamInfo<TCircuit>& info) {
                             std::string name;
                             for (const char* c = info.param.Name; *c != '\0'; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// Random outputs with don't-cares: the shared products are never more than the outputs' own
// minimal products together, and the cover holds for every output.
TEST(SharedMinimum, NeverMoreThanTheSinglesJoined) {
    std::mt19937 random(29);
    for (int round = 0; round < 40; ++round) {
        const std::size_t n = 2 + round % 5;
        const std::size_t count = 2 + round % 4;
        std::vector<TSharedOutput> outputs(count);
        std::size_t singles = 0;
        for (TSharedOutput& output : outputs) {
            output.Column.resize(std::size_t{1} << n);
            output.DontCare.resize(output.Column.size());
            for (std::size_t r = 0; r < output.Column.size(); ++r) {
                const unsigned draw = random() % 8;
                output.Column[r] = draw < 3;
                output.DontCare[r] = draw == 7;
            }
            singles += MinimizeSumOfProducts(n, output.Column, output.DontCare, CountedSearch())
                           .Products.size();
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const TSharedSum sum = MinimizeShared(n, outputs, CountedSearch());
        EXPECT_EQ(sum.End, TSharedEnd::Proven);
        EXPECT_EQ(SharedCoverFault(n, outputs, sum), "");
        EXPECT_LE(sum.Products.size(), singles);
    }
}

// Without room for the primes the joined singles stand, a cover still, not proven.
TEST(SharedMinimum, HeuristicWithoutMemoryStillCovers) {
    const TCircuit& decoder = Circuits[3];
    const std::vector<TSharedOutput> outputs = OutputsOf(decoder);
    TMinimizeOptions options = CountedSearch();
    options.MemoryBytes = 4096;
    const TSharedSum sum = MinimizeShared(decoder.Inputs, outputs, options);
    EXPECT_EQ(sum.End, TSharedEnd::Heuristic);
    EXPECT_EQ(SharedCoverFault(decoder.Inputs, outputs, sum), "");
    ExpectTypedBack(decoder.Inputs, outputs, sum);
}

TEST(SharedMinimum, RefusesPastItsLimits) {
    const TSharedSum inputs = MinimizeShared(21, {{}, {}});
    EXPECT_EQ(inputs.End, TSharedEnd::TooLarge);
    EXPECT_EQ(inputs.Line, TooManySharedInputsLine(21, 20));
    EXPECT_NE(inputs.Line.find("20"), std::string::npos);
    const TSharedSum outputs =
        MinimizeShared(1, std::vector<TSharedOutput>(65, {{false, true}, {}}));
    EXPECT_EQ(outputs.End, TSharedEnd::TooLarge);
    EXPECT_NE(outputs.Line.find("64"), std::string::npos);
    const TSharedSum most = MinimizeShared(1, std::vector<TSharedOutput>(64, {{false, true}, {}}));
    EXPECT_EQ(most.End, TSharedEnd::Proven);
    EXPECT_EQ(most.Products.size(), 1u);
    EXPECT_EQ(most.Connections, 64u);
}

// ab may feed a as well as ab, but a needs only the product a: two connections, not three.
TEST(SharedMinimum, EachOutputTakesTheFewestProducts) {
    const std::vector<TSharedOutput> outputs = {
        {{false, true, false, true}, {}},
        {{false, false, false, true}, {}},
    };
    const TSharedSum sum = MinimizeShared(2, outputs, CountedSearch());
    EXPECT_EQ(SharedCoverFault(2, outputs, sum), "");
    EXPECT_EQ(sum.Products, (std::vector<TCube>{{3, 0}, {1, 2}}));
    EXPECT_EQ(sum.Outputs, (std::vector<std::vector<std::uint32_t>>{{1}, {0}}));
    EXPECT_EQ(sum.Connections, 2u);
}

// Constants: an output that is never 1 takes nothing, one that is 1 wherever it cares the
// product without literals.
TEST(SharedMinimum, Constants) {
    const std::vector<TSharedOutput> outputs = {
        {{false, false, false, false}, {}},
        {{true, false, true, false}, {false, true, false, true}},
        {{true, false, false, false}, {}},
    };
    const TSharedSum sum = MinimizeShared(2, outputs, CountedSearch());
    EXPECT_EQ(SharedCoverFault(2, outputs, sum), "");
    EXPECT_TRUE(sum.Outputs[0].empty());
    ASSERT_EQ(sum.Outputs[1].size(), 1u);
    EXPECT_EQ(sum.Products[sum.Outputs[1][0]], (TCube{0, 3}));
    EXPECT_EQ(sum.Products.size(), 2u);
}

} // namespace
