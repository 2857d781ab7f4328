// Roads pinned step by step for the texts whose results surprise.
#include "analysis/Road.h"

#include "analysis/Evaluator.h"
#include "analysis/Expression.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Analizator;

namespace {

// A step as "kind stage pattern>replacement @position: text".
std::vector<std::string> Road(std::string_view text) {
    std::vector<std::string> steps;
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
        steps.push_back(line + " @" + std::to_string(step.Position) + ": " +
                        std::string(step.Text));
        return true;
    });
    return steps;
}

using TSteps = std::vector<std::string>;

} // namespace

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
            std::string last = substituted;
            FollowRoad(substituted, [&](const TStep& step) {
                last = step.Text;
                return true;
            });
            ASSERT_EQ(last, EvaluateExpression(substituted)) << expression << " / " << combination;
        } while (NextCombination(combination));
    }
}

TEST(Road, StopsWhenAsked) {
    int seen = 0;
    EXPECT_FALSE(FollowRoad("0+0+0+0", [&](const TStep&) { return ++seen < 2; }));
    EXPECT_EQ(seen, 2);
    EXPECT_TRUE(FollowRoad("0+0", [](const TStep&) { return true; }));
}
