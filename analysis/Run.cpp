#include "Run.h"

#include "Evaluator.h"
#include "Expression.h"

std::string_view CheckErrorLine(int checkCode) {
    switch (checkCode) {
    case 1:
        // "Nieprawidłowa liczba nawiasów otwierających i zamykająych"
        return "Nieprawid\xB3owa liczba nawias\xF3w otwieraj\xB9"
               "cych i zamykaj\xB9ych";
    case 2:
        return "Dwa operatory obok siebie!";
    default:
        return {};
    }
}

std::string MakeRow(std::string_view combination, std::string_view result) {
    std::string row;
    row.reserve(combination.size() + RowSeparator.size() + result.size());
    row.append(combination).append(RowSeparator).append(result);
    return row;
}

int RunAnalysis(TRunControls& controls) {
    const std::string expression = controls.ReadExpression();
    if (!controls.ReadVariablesTypedByHand()) {
        controls.WriteVariables(ExtractVariables(expression));
    }
    const std::string variables = controls.ReadVariables();
    std::string combination = FirstCombination(variables);
    controls.ClearLines();
    const int checkCode = CheckExpression(expression);
    if (checkCode != 0) {
        controls.AddLine(CheckErrorLine(checkCode));
        return checkCode;
    }
    do {
        controls.AddLine(MakeRow(
            combination, EvaluateExpression(SubstituteValues(expression, variables, combination))));
    } while (NextCombination(combination));
    return checkCode;
}
