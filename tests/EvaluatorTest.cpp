/*
 * Runs two evaluators, EvaluateExpressionByRules and EvaluateExpression, over the same inputs and
 * compares both with one expected text, so they have to agree on malformed text and leftovers as
 * well as on proper expressions. The cases come in groups by topic, each fed to a single
 * parameterised test. The printing functions turn a failing case into readable text. Two plain
 * tests follow for what does not fit a case: a deeply nested text built in a loop, and the
 * reduction step that leaves parentheses standing.
 */
#include "analysis/Evaluator.h"
#include "analysis/RuleEvaluator.h"

#include <gtest/gtest.h>

using namespace Analizator;

// Both pointers are given string literals, which live as long as the program, so the cases stay
// valid after registration.
struct TEvaluationCase {
    const char* Input;
    const char* Expected;
};

// The texts are Windows-1250 bytes, and the test's name shows them: a byte outside printable
// ASCII is written \xB9, so that no terminal or log shows it as a broken character.
static void PrintText(const char* text, std::ostream* os) {
    *os << '"';
    for (const char* c = text; *c != '\0'; ++c) {
        // Plain char may be signed: \xB9 would then be negative and so would the index byte >> 4.
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte >= 0x7F) {
            // For 0xB9 the high half is 11, giving 'B', and the low half is 9, giving '9'.
            constexpr char digits[] = "0123456789ABCDEF";
            *os << "\\x" << digits[byte >> 4] << digits[byte & 0xF];
        } else {
            *os << *c;
        }
    }
    *os << '"';
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TEvaluationCase.
void PrintTo(const TEvaluationCase& c, std::ostream* os) {
    PrintText(c.Input, os);
    *os << " -> ";
    PrintText(c.Expected, os);
}

class EvaluateExpressionTest : public testing::TestWithParam<TEvaluationCase> {};

TEST_P(EvaluateExpressionTest, GivesTheResultTextOfTheRewriteRules) {
    // EXPECT rather than ASSERT, so a failure here still lets the other evaluator run; the suffix
    // tells which of the two differed.
    EXPECT_EQ(EvaluateExpressionByRules(GetParam().Input), GetParam().Expected) << "rules";
    EXPECT_EQ(EvaluateExpression(GetParam().Input), GetParam().Expected) << "fast";
}

// "1+0*0" shows the order: the product goes first and 1+0 gives 1, while adding first would leave
// 1*0. Digits side by side act as a product, so "10+01" is 0+0. Parts between ';' are reduced
// apart, and an empty last part keeps its ';'.
INSTANTIATE_TEST_SUITE_P(
    Precedence, EvaluateExpressionTest,
    testing::Values(TEvaluationCase{"1*0+1", "1"}, TEvaluationCase{"1+0*0", "1"},
                    TEvaluationCase{"0^1+1", "1"}, TEvaluationCase{"1=0>0", "1"},
                    TEvaluationCase{"10+01", "0"}, TEvaluationCase{"11*0+1^1", "0"},
                    TEvaluationCase{"0=0=0", "0"}, TEvaluationCase{"1^1^1", "1"},
                    TEvaluationCase{"1;0*1", "1;0"}, TEvaluationCase{"1+0;", "1;"}));

// No single direction of grouping fits: "0>1>0" gives 1 only from the right (1>0 is 0, then 0>0 is
// 1), "0>0>0" gives 0 only from the left (0>0 is 1, then 1>0 is 0).
INSTANTIATE_TEST_SUITE_P(ImplicationRuleOrder, EvaluateExpressionTest,
                         testing::Values(TEvaluationCase{"0>1>0", "1"},
                                         TEvaluationCase{"0>0>0", "0"},
                                         TEvaluationCase{"1>1>0", "0"}, TEvaluationCase{"1>0", "0"},
                                         TEvaluationCase{"0>0", "1"}));

// The results fit one pass for ~0 followed by one for ~1: "~~0" becomes "~1" and then 0, but "~~1"
// becomes "~0" after the first pass is over, and stays.
INSTANTIATE_TEST_SUITE_P(Negation, EvaluateExpressionTest,
                         testing::Values(TEvaluationCase{"~0~1", "0"}, TEvaluationCase{"1~1", "0"},
                                         TEvaluationCase{"~~0", "0"}, TEvaluationCase{"~~1", "~0"},
                                         TEvaluationCase{"~~~0", "~0"}, TEvaluationCase{"~", "~"}));

// A group's result takes the place of its parentheses and meets its neighbours: "(1+0)(0+1)"
// becomes 11, then 1.
INSTANTIATE_TEST_SUITE_P(
    Parentheses, EvaluateExpressionTest,
    testing::Values(TEvaluationCase{"(1)", "1"}, TEvaluationCase{"()", ""},
                    TEvaluationCase{"((1+0)*0)", "0"}, TEvaluationCase{"~(1+0)", "0"},
                    TEvaluationCase{"((1)(0))", "0"}, TEvaluationCase{"(1+0)(0+1)", "1"},
                    TEvaluationCase{"(0>(1>0))>0", "0"}, TEvaluationCase{"1)(0", "1)(0"},
                    TEvaluationCase{"(", "("},
                    // A '(' without a ')' after it is passed over.
                    TEvaluationCase{"(0))(0", "0)(0"}, TEvaluationCase{"(1+0)(", "1("},
                    TEvaluationCase{"((0)", "(0"}));

// A neutral digit goes away with its operator even beside a letter or nothing: "1*b" leaves b and
// "1*" leaves an empty text. "0*" and "1+" stay, and spaces keep digits apart from an operator.
INSTANTIATE_TEST_SUITE_P(Leftovers, EvaluateExpressionTest,
                         testing::Values(TEvaluationCase{"1 * 0", "1 * 0"},
                                         TEvaluationCase{"1*", ""}, TEvaluationCase{"0*", "0*"},
                                         TEvaluationCase{"*1", ""}, TEvaluationCase{"0+", ""},
                                         TEvaluationCase{"1+", "1+"}, TEvaluationCase{"2+0", "2"},
                                         TEvaluationCase{"1*b", "b"},
                                         TEvaluationCase{"\xB9+0", "\xB9"}, TEvaluationCase{"", ""},
                                         TEvaluationCase{"0*+1", "0*+1"}));

// One '?' anywhere makes the whole result "?", across ';' too: "1+0;?" does not give "1;?".
INSTANTIATE_TEST_SUITE_P(Marker, EvaluateExpressionTest,
                         testing::Values(TEvaluationCase{"?", "?"}, TEvaluationCase{"(1?)+0", "?"},
                                         TEvaluationCase{"1+0;?", "?"},
                                         TEvaluationCase{"(1)(?", "?"}));

// Groups whose content no stage rewrites are left standing until the text around them is
// reduced: their results must still meet the digits beside them.
INSTANTIATE_TEST_SUITE_P(
    UntouchedGroups, EvaluateExpressionTest,
    testing::Values(TEvaluationCase{"1(1)", "1"}, TEvaluationCase{"1( 1 )", "1 1 "},
                    TEvaluationCase{"( ( 1 ) )", "  1  "}, TEvaluationCase{"((1))0", "0"},
                    TEvaluationCase{"(()1)0", "0"}, TEvaluationCase{"( (1) )+0", " 1 "},
                    TEvaluationCase{"(( 1 )", "( 1 "}, TEvaluationCase{"(1)((0)", "1(0"},
                    TEvaluationCase{"0(( 1 )~0)", "0 1 1"}, TEvaluationCase{"1((1)(0))", "0"},
                    TEvaluationCase{"(1)(1", "1(1"}, TEvaluationCase{"((1)(?))", "?"}));

TEST(EvaluateExpression, DeepGroupsOfSpacesGiveTheRulesResult) {
    const std::size_t depth = 3000;
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) {
        text += "( ";
    }
    text += "1+0";
    for (std::size_t i = 0; i < depth; ++i) {
        text += " )";
    }
    // Only the parentheses go; each level leaves its space, so 3000 stand on either side of the 1
    // that 1+0 gives.
    const std::string expected = std::string(depth, ' ') + "1" + std::string(depth, ' ');
    EXPECT_EQ(EvaluateExpressionByRules(text), expected);
    EXPECT_EQ(EvaluateExpression(text), expected);
}

TEST(ReduceText, LeavesParenthesesAsTheyAre) {
    // The content is reduced but the group stays: "(1+0)" gives "(1)", where evaluating gives 1.
    for (auto reduce : {&ReduceText, &ReduceTextByRules}) {
        EXPECT_EQ(reduce("(1+0)"), "(1)");
        EXPECT_EQ(reduce("1)(0"), "1)(0");
    }
}
