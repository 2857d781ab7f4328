/*
 * Runs the evaluator of logical expressions against a second one that applies the rewrite rules
 * directly, and against expected texts. Small cases fix what the rules give for precedence,
 * negation, parentheses and malformed input; deep nested shapes have no written result, so there
 * the rules' answer serves as the expected one. The evaluators work on text and return text, so
 * input that cannot be reduced comes back partly or wholly as it was.
 */
#include "analysis/Evaluator.h"
#include "analysis/Expression.h"
#include "analysis/RuleEvaluator.h"

#include <gtest/gtest.h>

using namespace Analizator;

struct TEvaluationCase {
    const char* Input;
    const char* Expected;
};

// The texts are Windows-1250 bytes, and the test's name shows them: a byte outside printable
// ASCII is written \xB9, so that no terminal or log shows it as a broken character.
static void PrintText(const char* text, std::ostream* os) {
    *os << '"';
    for (const char* c = text; *c != '\0'; ++c) {
        // A plain char may be signed, and 0xB9 would then be negative, pass the test for control
        // characters by accident and index the digits out of range when shifted.
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte >= 0x7F) {
            constexpr char digits[] = "0123456789ABCDEF";
            *os << "\\x" << digits[byte >> 4] << digits[byte & 0xF];
        } else {
            *os << *c;
        }
    }
    *os << '"';
}

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as TEvaluationCase.
void PrintTo(const TEvaluationCase& c, std::ostream* os) {
    PrintText(c.Input, os);
    *os << " -> ";
    PrintText(c.Expected, os);
}

class EvaluateExpressionTest : public testing::TestWithParam<TEvaluationCase> {};

// The rules are checked first and each line is labelled, so a failure shows whether the
// expectation is wrong for both evaluators or only the fast one departs from it.
TEST_P(EvaluateExpressionTest, GivesTheResultTextOfTheRewriteRules) {
    EXPECT_EQ(EvaluateExpressionByRules(GetParam().Input), GetParam().Expected) << "rules";
    EXPECT_EQ(EvaluateExpression(GetParam().Input), GetParam().Expected) << "fast";
}

// Digits side by side are a conjunction that comes before the written operators: 11*0+1^1 goes to
// 1*0+1^1, 0+1^1, 1^1 and then 0. A semicolon separates expressions that are reduced on their own.
INSTANTIATE_TEST_SUITE_P(
    Precedence, EvaluateExpressionTest,
    testing::Values(TEvaluationCase{"1*0+1", "1"}, TEvaluationCase{"1+0*0", "1"},
                    TEvaluationCase{"0^1+1", "1"}, TEvaluationCase{"1=0>0", "1"},
                    TEvaluationCase{"10+01", "0"}, TEvaluationCase{"11*0+1^1", "0"},
                    TEvaluationCase{"0=0=0", "0"}, TEvaluationCase{"1^1^1", "1"},
                    TEvaluationCase{"1;0*1", "1;0"}, TEvaluationCase{"1+0;", "1;"}));

// Chains of > follow neither grouping throughout. 0>1>0 gives 1, as if 1>0 were taken first,
// leaving 0>0; 0>0>0 gives 0, as if the left 0>0 were taken first, leaving 1>0. An evaluator with
// one fixed associativity would fail one of the two.
INSTANTIATE_TEST_SUITE_P(ImplicationRuleOrder, EvaluateExpressionTest,
                         testing::Values(TEvaluationCase{"0>1>0", "1"},
                                         TEvaluationCase{"0>0>0", "0"},
                                         TEvaluationCase{"1>1>0", "0"}, TEvaluationCase{"1>0", "0"},
                                         TEvaluationCase{"0>0", "1"}));

// The results fit ~0 being rewritten before ~1, with no return to ~0 afterwards: ~~0 becomes ~1
// and then 0, while ~~1 becomes ~0 and stays so.
INSTANTIATE_TEST_SUITE_P(Negation, EvaluateExpressionTest,
                         testing::Values(TEvaluationCase{"~0~1", "0"}, TEvaluationCase{"1~1", "0"},
                                         TEvaluationCase{"~~0", "0"}, TEvaluationCase{"~~1", "~0"},
                                         TEvaluationCase{"~~~0", "~0"}, TEvaluationCase{"~", "~"}));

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

// Rewriting looks at characters, not at whole operands. A neutral 1* or +0 disappears whatever
// stands beside it, so 1* alone gives an empty text and 1*b gives b, while spaces around an
// operator keep it from being reduced at all.
INSTANTIATE_TEST_SUITE_P(Leftovers, EvaluateExpressionTest,
                         testing::Values(TEvaluationCase{"1 * 0", "1 * 0"},
                                         TEvaluationCase{"1*", ""}, TEvaluationCase{"0*", "0*"},
                                         TEvaluationCase{"*1", ""}, TEvaluationCase{"0+", ""},
                                         TEvaluationCase{"1+", "1+"}, TEvaluationCase{"2+0", "2"},
                                         TEvaluationCase{"1*b", "b"},
                                         TEvaluationCase{"\xB9+0", "\xB9"}, TEvaluationCase{"", ""},
                                         TEvaluationCase{"0*+1", "0*+1"}));

// One ? anywhere makes the whole result ?, even across a semicolon or inside a group that is never
// closed.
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
    // The parentheses go but the space inside each one stays, so 3000 spaces remain on either side
    // of the 1.
    const std::string expected = std::string(depth, ' ') + "1" + std::string(depth, ' ');
    EXPECT_EQ(EvaluateExpressionByRules(text), expected);
    EXPECT_EQ(EvaluateExpression(text), expected);
}

// Groups nested `Opening` text deep around `Middle`, as typed: each content holds the result
// of the group inside it, which the rules reduce again at every level. Texts of a few kilobytes,
// long enough for the evaluator to leave reducing contents again part way.
struct TNestedShape {
    const char* Opening;
    const char* Middle;
    // May be empty, which leaves every group open.
    const char* Closing;
};

void PrintTo(const TNestedShape& shape, std::ostream* os) {
    *os << '"' << shape.Opening << "\" ... \"" << shape.Middle << "\" \"" << shape.Closing
        << "\" ...";
}

class NestedShapeTest : public testing::TestWithParam<TNestedShape> {};

TEST_P(NestedShapeTest, EveryRowGivesTheRulesResult) {
    const TNestedShape& shape = GetParam();
    const std::size_t bytes = 6000;
    // Both loops below use the same number of repetitions, so the two lengths are added. For "( a+
    // " and " )" a level takes 7 bytes, which makes 857 levels. Opening and Closing must not both
    // be empty, as this is a divisor.
    const std::size_t unit =
        std::string_view(shape.Opening).size() + std::string_view(shape.Closing).size();
    std::string expression;
    for (std::size_t i = 0; i < bytes / unit; ++i) {
        expression += shape.Opening;
    }
    expression += shape.Middle;
    for (std::size_t i = 0; i < bytes / unit; ++i) {
        expression += shape.Closing;
    }
    const std::string variables = ExtractVariables(expression);
    std::string combination = FirstCombination(variables);
    // Goes through the rows of values until NextCombination finds no further one; the first row is
    // evaluated before that is asked.
    do {
        SCOPED_TRACE(combination);
        const std::string text = SubstituteValues(expression, variables, combination);
        // The rules' result is the reference for both other evaluators, so a shape added below
        // needs no expected text.
        const std::string expected = EvaluateExpressionByRules(text);
        EXPECT_EQ(EvaluateExpression(text), expected);
        EXPECT_EQ(EvaluateLinked(text), expected);
    } while (NextCombination(combination));
}

// Besides each operator between levels, the shapes include spaces that block a reduction, a ? in
// the middle, and groups with fewer closing than opening parentheses.
INSTANTIATE_TEST_SUITE_P(
    Shapes, NestedShapeTest,
    testing::Values(TNestedShape{"( a+ ", "b", " )"}, TNestedShape{"( ~ ", "a b", " )"},
                    TNestedShape{"(a (", "b", "))"}, TNestedShape{"( a* ", "b", " )"},
                    TNestedShape{"( a^ ", "b", " )"}, TNestedShape{"( a> ", "b", " )"},
                    TNestedShape{"( a= ", "b", " )"}, TNestedShape{"(~~", "a", ")"},
                    TNestedShape{"~( ", "a b", " )"}, TNestedShape{"(a+ ", "b", ")b "},
                    TNestedShape{"( a", "b", "* )"}, TNestedShape{"(1*", "a", "^0 )"},
                    TNestedShape{"( a+ ", "b?", " )"}, TNestedShape{"( a+ ", "b", ""},
                    TNestedShape{"( ( ", "a+b", " ) ( b ) )"}, TNestedShape{"( ( a+ ", "b", " )"}));

TEST(ReduceText, LeavesParenthesesAsTheyAre) {
    // Unlike the evaluators, which would give 1 for (1+0), these two reduce what lies between the
    // parentheses and never remove them.
    for (auto reduce : {&ReduceText, &ReduceTextByRules}) {
        EXPECT_EQ(reduce("(1+0)"), "(1)");
        EXPECT_EQ(reduce("1)(0"), "1)(0");
    }
}
