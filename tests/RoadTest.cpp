// Roads pinned step by step for the texts whose results surprise.
#include "analysis/Road.h"
#include "analysis/Encoding.h"
#include "analysis/RowRoad.h"
#include "tests/RoadLines.h"

#include "analysis/Evaluator.h"
#include "analysis/Expression.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Analizator;

namespace {

// A step as "kind stage pattern>replacement @position: text".
std::vector<std::string> Road(std::string_view text) {
    std::vector<std::string> steps;
    // Flattening each step into one string lets a whole road be compared as a vector, with
    // mismatches printed in readable form. Only a rule carries its stage, pattern and replacement
    // into the string; a group or marker gives just its kind.
    FollowRoad(text, [&](const TStep& step) {
        std::string line;
        switch (step.Kind) {
        case TStepKind::Rule:
            line = "rule " + std::to_string(step.Stage) + " " + std::string(step.Pattern) + ">" +
                   std::string(step.Replacement);
            break;
        case TStepKind::Group:
            line = "group";
            break;
        case TStepKind::Marker:
            line = "marker";
            break;
        }
        // Position counts in the text before the step, while Text is the whole row after it: in
        // "~~1" the pattern ~1 sits at 1, and replacing it leaves "~0".
        steps.push_back(line + " @" + std::to_string(step.Position) + ": " +
                        std::string(step.Text));
        // A true return asks for the next step; false would end the road early, as StopsWhenAsked
        // shows.
        return true;
    });
    return steps;
}

using TSteps = std::vector<std::string>;

} // namespace

// Order decides these results. In "0>1>0" the 1>0 at position 2 goes before the 0>1 at 0, so the
// row ends in 1, whereas "0>0>0" offers only 0>0 at first and ends in 0. Of two groups side by
// side the right one is reduced first. "1 * 0" has no steps because its spaces keep the patterns
// from matching.
TEST(Road, SurprisingResultsStepByStep) {
    const std::pair<std::string, TSteps> cases[] = {
        {"~~1", {"rule 2 ~1>0 @1: ~0"}},
        {"~~0", {"rule 1 ~0>1 @1: ~1", "rule 2 ~1>0 @0: 0"}},
        {"0>0>0", {"rule 7 0>0>1 @0: 1>0", "rule 7 1>0>0 @0: 0"}},
        {"0>1>0", {"rule 7 1>0>0 @2: 0>0", "rule 7 0>0>1 @0: 1"}},
        {"1 * 0", {}},
        {"(1?)+0", {"marker @1: (?)+0", "group @0: ?+0", "marker @0: ?"}},
        {"()", {"group @0: "}},
        // The chosen behaviour: a '(' with no ')' after it is passed over.
        {"(0))(0", {"group @0: 0)(0"}},
        {"(1+0)(0+1)",
         {"rule 5 0+> @6: (1+0)(1)", "group @5: (1+0)1", "rule 5 +0> @2: (1)1", "group @0: 11",
          "rule 3 11>1 @0: 1"}},
        {"1;0*1", {"rule 4 *1> @3: 1;0"}},
    };
    for (const auto& [text, steps] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Road(text), steps);
    }
}

TEST(Road, EndsInTheTableResultOfEveryRow) {
    for (const std::string expression :
         {"~~a>b", "(a+b)(c^d)+~(e>f)", "a)(b;a?b", "(a))(b", "a=b>c;~(a*b)"}) {
        std::string variables = ExtractVariables(expression);
        std::string combination = FirstCombination(variables);
        do {
            std::string substituted = SubstituteValues(expression, variables, combination);
            // Starting from the substituted text covers a row without steps, whose result is that
            // text itself.
            std::string last = substituted;
            FollowRoad(substituted, [&](const TStep& step) {
                last = step.Text;
                return true;
            });
            // The road and the evaluator must agree on each row, or the lists would explain a
            // result the table does not show.
            ASSERT_EQ(last, EvaluateExpression(substituted)) << expression << " / " << combination;
        } while (NextCombination(combination));
    }
}

// "0+0+0+0" takes three steps, dropping one "0+" each time. The visitor returns true at the first
// and false at the second, so the third is never delivered and FollowRoad returns false; a road
// walked to its end returns true.
TEST(Road, StopsWhenAsked) {
    int seen = 0;
    EXPECT_FALSE(FollowRoad("0+0+0+0", [&](const TStep&) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(FollowRoad("0+0", [](const TStep&) { return true; }));
}

TEST(RowRoad, LinesOfEveryKindOfStep) {
    // Rules, a marker, a group: the lines every front end shows for a row's road.
    struct TCase {
        const char* Expression;
        // The finished table row, combination and result together. The road opens with the
        // expression under that combination and closes with this row unchanged.
        const char* Row;
        std::vector<std::string> Road;
    } const cases[] = {
        {"~~a>b",
         "00 || 1",
         {"~~0>0", RuleLine(1, "~0", "~0", "1", 1, "~1>0"), RuleLine(2, "~1", "~1", "0", 0, "0>0"),
          RuleLine(7, ">", "0>0", "1", 0, "1"), "00 || 1"}},
        {"(a?)+b",
         "00 || ?",
         {"(0?)+0", Windows1250FromUtf8("znacznik „?” od pozycji 1: (?)+0").Text,
          Windows1250FromUtf8("grupa od pozycji 0 zastąpiona wynikiem: ?+0").Text,
          Windows1250FromUtf8("znacznik „?” od pozycji 0: ?").Text, "00 || ?"}},
        {"(a*b)+a",
         "10 || 1",
         {"(1*0)+1", RuleLine(4, "*", "1*", "", 1, "(0)+1"),
          Windows1250FromUtf8("grupa od pozycji 0 zastąpiona wynikiem: 0+1").Text,
          RuleLine(5, "+", "0+", "", 0, "1"), "10 || 1"}},
        {"ab^a",
         "11 || 0",
         {"11^1", RuleLine(3, "zestawienie", "11", "1", 0, "1^1"),
          RuleLine(6, "^", "1^1", "0", 0, "0"), "11 || 0"}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Expression);
        const std::string variables = ExtractVariables(test.Expression);
        // The default budget has to leave room for these roads, since no line about hidden steps
        // is expected.
        EXPECT_EQ(DescribeRowRoad(test.Expression, variables, test.Row, TRoadBudget{}), test.Road);
    }
}

TEST(RowRoad, TheBudgetCutsTheRoadByStepsOrBytes) {
    // "0000": three steps of "00", the texts "000", "00", "0".
    const std::string row = "0000 || 0";
    struct TCase {
        // Steps first, then bytes of text; whichever runs out first ends the shown steps. The last
        // case allows ten steps but fails on bytes, so none is shown.
        TRoadBudget Budget;
        std::size_t Shown;
    } const cases[] = {
        {{3, 1000}, 3},
        {{2, 1000}, 2},
        {{0, 1000}, 0},
        // The first step's line alone is longer than 10 bytes.
        {{10, 10}, 0},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Budget.Steps);
        SCOPED_TRACE(test.Budget.TextBytes);
        const std::vector<std::string> lines = DescribeRowRoad("abcd", "abcd", row, test.Budget);
        // The full road has three steps, so showing fewer means a cut.
        const bool cut = test.Shown < 3;
        // The substituted text and the row are there in every case, and a cut adds one line: two
        // steps shown give 2 + 2 + 1 = 5 lines. Asserted, as the indexing below relies on this
        // count.
        ASSERT_EQ(lines.size(), test.Shown + 2 + (cut ? 1 : 0));
        EXPECT_EQ(lines.front(), "0000");
        for (std::size_t step = 0; step < test.Shown; ++step) {
            // Each step shortens the row by one zero: step 0 leaves "000", step 2 leaves "0".
            EXPECT_EQ(lines[step + 1],
                      RuleLine(3, "zestawienie", "00", "0", 0, std::string(3 - step, '0')));
        }
        if (cut) {
            // The line about hidden steps stands just before the row and still gives the final
            // result, even when no step was shown.
            EXPECT_EQ(
                lines[lines.size() - 2],
                Windows1250FromUtf8(("dalsze kroki nie są pokazane (liczba pokazanych kroków: " +
                                     std::to_string(test.Shown) + "); wynik: 0")
                                        .c_str())
                    .Text);
        }
        EXPECT_EQ(lines.back(), row);
    }
}
