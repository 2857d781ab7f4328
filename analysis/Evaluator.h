// The evaluator of substituted expressions: gives, byte for byte, the result text of the
// rewrite rules in RuleEvaluator.h, in time linear in the text's length for each stage.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Analizator {

// Reduces a text without parentheses: the result of ReduceTextByRules.
std::string ReduceText(std::string_view text);

// Evaluates a substituted expression, parentheses included: the result of
// EvaluateExpressionByRules. Groups are resolved innermost first; a '(' that has no ')' after
// it, and a ')' that has no '(' before it, stay in the text: "(0))(0" gives "0)(0".
std::string EvaluateExpression(std::string_view text);

// ReduceText over text[0, size) in place; returns the length of the result, which is never
// longer than the text.
std::size_t ReduceInPlace(char* text, std::size_t size);

// EvaluateExpression over text[0, size) in place; returns the length of the result. `groups`
// is scratch space for the open parentheses, kept by the caller so that evaluating row after
// row allocates nothing.
std::size_t EvaluateInPlace(char* text, std::size_t size, std::vector<std::size_t>& groups);

} // namespace Analizator
