// Text functions of one truth-table run, on single-byte (Windows-1250) texts: finding the
// variables, checking the input, counting through the combinations, substituting digits.
#pragma once

#include <string>
#include <string_view>

namespace Analizator {

// Returns the ASCII letters (a-z, A-Z) of the expression, each once, in the order of their
// first appearance. Case matters; every other byte, letters with diacritics included, is skipped.
std::string ExtractVariables(std::string_view expression);

// The check code of an expression, with the numbers that users and scripts know it by.
enum class TCheckCode { Acceptable = 0, UnequalParentheses = 1, DoubledOperator = 2 };

// Returns DoubledOperator if the expression holds any of "**", "++", "^^" or "=="; otherwise
// UnequalParentheses if the counts of '(' and ')' differ; otherwise Acceptable. Nothing else
// is checked (not even the order of the parentheses).
TCheckCode CheckExpression(std::string_view expression);

// Returns as many '0' digits as the variable list has characters.
std::string FirstCombination(std::string_view variables);

// Advances the combination as a binary counter whose first digit is the least significant:
// from the first digit, each '1' becomes '0' and the walk goes on; a '0' becomes '1' and the
// walk stops; any other character stops the walk unchanged. Returns false when the walk ran
// past the last digit (all digits were '1', or the combination is empty), true otherwise.
bool NextCombination(std::string& combination);

// Replaces every occurrence of `from` in `text` by `to`, in place.
void ReplaceChar(std::string& text, char from, char to);

// Returns "?" when the variable list and the combination differ in length. Otherwise applies
// ReplaceChar to the expression for each variable in list order, the i-th variable becoming
// the i-th digit; each replacement sees the text as the earlier ones left it.
std::string SubstituteValues(std::string_view expression, std::string_view variables,
                             std::string_view combination);

} // namespace Analizator
