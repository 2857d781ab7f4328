// The evaluator's rewrite rules carried out literally, rescanning after every rewrite: slow
// but plainly right, the oracle that the evaluator of Evaluator.h is checked against.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace Analizator {

// One rewrite rule: an occurrence of the pattern becomes the replacement.
struct TRule {
    std::string_view Pattern;
    std::string_view Replacement;
};

// The eight stages' rules, stage by stage in the order they run, each stage's rules in the
// order they are tried (listed below).
const std::array<std::span<const TRule>, 8>& RuleStages();

// Reduces a text without parentheses. A text holding '?' anywhere gives "?". Otherwise eight
// stages run once each, in this order, one per operator:
//   1  "~0"->"1"                          5  "0+"->"", "+0"->"", "1+1"->"1"
//   2  "~1"->"0"                          6  "0^0"->"0", "1^1"->"0", "0^1"->"1", "1^0"->"1"
//   3  "00"->"0", "11"->"1", "01"->"0",   7  "1>0"->"0", "0>0"->"1", "0>1"->"1", "1>1"->"1"
//      "10"->"0"                          8  "0=0"->"1", "1=1"->"1", "0=1"->"0", "1=0"->"0"
//   4  "1*"->"", "*1"->"", "0*0"->"0"
// Within a stage the first rule (in the order listed) whose pattern occurs anywhere is applied
// to its leftmost occurrence, and the stage starts again from its first rule; the stage ends
// when no pattern of it occurs. Whatever no rule rewrites stays in the result.
std::string ReduceTextByRules(std::string_view text);

// Evaluates a substituted expression, parentheses included. Repeatedly takes the rightmost
// '(' that has a ')' somewhere after it, together with the first ')' after it, replaces that
// group (both parentheses included) by ReduceTextByRules of what lies strictly between them, and
// finally returns ReduceTextByRules of what is left. A '(' with no ')' after it is passed over and
// stays in the text, as does any ')' without a '(' before it: "(0))(0" gives "0)(0" and
// "1)(0" gives "1)(0".
std::string EvaluateExpressionByRules(std::string_view text);

} // namespace Analizator
