/*
 * Carries an expression through one truth table, with a plain string of digits as the counter.
 * ExtractVariables fixes the variable order, FirstCombination and NextCombination count in that
 * order, and SubstituteValues pairs digit i with variable i. One list must therefore serve the
 * whole run. Nothing is kept between calls.
 */
#include "analysis/Expression.h"

#include <algorithm>

namespace Analizator {

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

std::string ExtractVariables(std::string_view expression) {
    std::string variables;
    bool seen[256] = {};
    for (char c : expression) {
        auto byte = static_cast<unsigned char>(c);
        if (IsAsciiLetter(c) && !seen[byte]) {
            seen[byte] = true;
            variables += c;
        }
    }
    return variables;
}

TCheckCode CheckExpression(std::string_view expression) {
    for (std::string_view doubled : {"**", "++", "^^", "=="}) {
        if (expression.find(doubled) != std::string_view::npos) {
            return TCheckCode::DoubledOperator;
        }
    }
    auto opening = std::count(expression.begin(), expression.end(), '(');
    auto closing = std::count(expression.begin(), expression.end(), ')');
    return opening != closing ? TCheckCode::UnequalParentheses : TCheckCode::Acceptable;
}

std::string FirstCombination(std::string_view variables) {
    return std::string(variables.size(), '0');
}

// A false return leaves zeros behind, so the counter has wrapped to its start. From "10" the first
// digit carries and the second is set, giving "01"; from "11" both carry, giving "00" and false.
bool NextCombination(std::string& combination) {
    for (char& digit : combination) {
        if (digit == '1') {
            digit = '0';
        } else {
            if (digit == '0') {
                digit = '1';
            }
            return true;
        }
    }
    return false;
}

void ReplaceChar(std::string& text, char from, char to) {
    std::replace(text.begin(), text.end(), from, to);
}

std::string SubstituteValues(std::string_view expression, std::string_view variables,
                             std::string_view combination) {
    if (variables.size() != combination.size()) {
        return "?";
    }
    std::string text(expression);
    // Digits written by earlier rounds survive the later ones as long as the list holds letters
    // alone: "a+b" with "ab" and "10" goes through "1+b" to "1+0".
    for (std::size_t i = 0; i < variables.size(); ++i) {
        ReplaceChar(text, variables[i], combination[i]);
    }
    return text;
}

} // namespace Analizator
