// The road by which a substituted text reaches its result under the rewrite rules, one
// rewrite at a time, in exactly the order that defines the result.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace Analizator {

enum class TStepKind {
    // A rule of a stage rewrote an occurrence of its pattern.
    Rule,
    // A group's reduced text took the place of the group and its parentheses.
    Group,
    // A text holding '?' became "?": a group's text, or the whole text at the end.
    Marker,
};

struct TStep {
    TStepKind Kind = TStepKind::Rule;
    // Rule: the stage, 1 to 8, and the rule.
    int Stage = 0;
    std::string_view Pattern;
    std::string_view Replacement;
    // Where the step applied, counted from 0 in the whole text before it: a rule's
    // occurrence, a group's '(', the first character of the text that a marker replaced.
    std::size_t Position = 0;
    // Group and Marker: how many characters of the text before the step were replaced.
    std::size_t Length = 0;
    // The whole text after the step, groups still to be resolved shown in place; valid only
    // during the call that hands the step over (a road may have millions of steps, each as
    // long as the text).
    std::string_view Text;
};

// Follows the road of `text`: the groups one by one, the rightmost '(' that has a ')' after
// it with the first ')' after that, reduced in place by the stages of ReduceTextByRules (see
// RuleEvaluator.h) and then put in place of the group; at the end the whole text reduced
// the same way. Hands every step to `step` in order, with the whole text after it; stops
// early, and returns false, when `step` returns false. The last text is the result of
// EvaluateExpression (the substituted text itself when there is no step).
bool FollowRoad(std::string_view text, const std::function<bool(const TStep&)>& step);

} // namespace Analizator
