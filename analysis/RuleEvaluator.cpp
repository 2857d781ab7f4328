/*
 * Evaluates expressions by searching and replacing in the text itself. Groups are reduced from the
 * inside out, each passing once through the stage tables, and the text left without groups goes
 * through the same stages. The tables are constant, so calls share no changing state.
 */
#include "analysis/RuleEvaluator.h"

#include <array>
#include <span>

namespace Analizator {

namespace {

constexpr std::array<TRule, 1> Negation0{{{"~0", "1"}}};
constexpr std::array<TRule, 1> Negation1{{{"~1", "0"}}};
constexpr std::array<TRule, 4> Juxtaposition{{{"00", "0"}, {"11", "1"}, {"01", "0"}, {"10", "0"}}};
constexpr std::array<TRule, 3> And{{{"1*", ""}, {"*1", ""}, {"0*0", "0"}}};
constexpr std::array<TRule, 3> Or{{{"0+", ""}, {"+0", ""}, {"1+1", "1"}}};
constexpr std::array<TRule, 4> Xor{{{"0^0", "0"}, {"1^1", "0"}, {"0^1", "1"}, {"1^0", "1"}}};
constexpr std::array<TRule, 4> Implication{
    {{"1>0", "0"}, {"0>0", "1"}, {"0>1", "1"}, {"1>1", "1"}}};
constexpr std::array<TRule, 4> Equivalence{
    {{"0=0", "1"}, {"1=1", "1"}, {"0=1", "0"}, {"1=0", "0"}}};

// The order is the precedence: "1+0*0" first becomes "1+0" in the fourth stage, then "1" in the
// fifth.
constexpr std::array<std::span<const TRule>, 8> Stages{
    Negation0, Negation1, Juxtaposition, And, Or, Xor, Implication, Equivalence};

} // namespace

const std::array<std::span<const TRule>, 8>& RuleStages() {
    return Stages;
}

namespace {

void RunStage(std::string& text, std::span<const TRule> rules) {
    bool rewritten = true;
    // Ends because every replacement is shorter than its pattern.
    while (rewritten) {
        rewritten = false;
        for (const TRule& rule : rules) {
            std::size_t at = text.find(rule.Pattern);
            if (at != std::string::npos) {
                text.replace(at, rule.Pattern.size(), rule.Replacement);
                rewritten = true;
                // Restarting makes rule order outrank position: "0>1>0" becomes "0>0" by the first
                // rule, then "1", though "0>1" stands further left.
                break;
            }
        }
    }
}

} // namespace

std::string ReduceTextByRules(std::string_view text) {
    if (text.find('?') != std::string_view::npos) {
        return "?";
    }
    std::string result(text);
    for (std::span<const TRule> stage : Stages) {
        RunStage(result, stage);
    }
    return result;
}

std::string EvaluateExpressionByRules(std::string_view text) {
    std::string result(text);
    for (;;) {
        std::size_t lastClose = result.rfind(')');
        // At 0 nothing can precede the ')', and lastClose - 1 would wrap round to a search of the
        // whole text.
        if (lastClose == std::string::npos || lastClose == 0) {
            return ReduceTextByRules(result);
        }
        std::size_t open = result.rfind('(', lastClose - 1);
        if (open == std::string::npos) {
            return ReduceTextByRules(result);
        }
        // Always found, since lastClose lies after open. No parenthesis lies between the two, as
        // ReduceTextByRules requires.
        std::size_t close = result.find(')', open);
        std::string inner =
            ReduceTextByRules(std::string_view(result).substr(open + 1, close - open - 1));
        result.replace(open, close - open + 1, inner);
    }
}

} // namespace Analizator
