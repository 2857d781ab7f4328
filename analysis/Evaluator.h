// The evaluator of substituted expressions: gives, byte for byte, the result text of the
// rewrite rules in RuleEvaluator.h, in time linear in the text's length for each stage,
// however deep its groups nest.
#pragma once

#include <cstddef>
#include <cstdint>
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

// EvaluateExpression by the linked evaluation alone, whatever the text's shape: what
// EvaluateExpression turns to where groups nest deep enough that reducing contents again
// around their groups' results would cost more than twice the text's length. The same
// result, byte for byte; its time is linear in the text's length, its memory about four
// bytes a character.
std::string EvaluateLinked(std::string_view text);

// What evaluating a substituted text of this expression costs at most beyond one pass over
// it, in characters of such a pass: the lengths of the groups' contents (each reduced again
// around its groups' results) up to twice the text's length, and, where they may pass twice
// the text before their ')', the linked evaluation of the whole text. The characters of
// `variables` become digits and are no parentheses. Linear in the expression's length.
std::uint64_t GroupWork(std::string_view expression, std::string_view variables);

// ReduceText over text[0, size) in place; returns the length of the result, which is never
// longer than the text.
std::size_t ReduceInPlace(char* text, std::size_t size);

// EvaluateExpression over text[0, size) in place; returns the length of the result. `groups`
// is scratch space for the open parentheses, kept by the caller so that evaluating row after
// row allocates nothing, except where the linked evaluation takes over: that lets the scratch
// go and takes memory of its own.
std::size_t EvaluateInPlace(char* text, std::size_t size, std::vector<std::size_t>& groups);

} // namespace Analizator
