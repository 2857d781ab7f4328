#include "Run.h"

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

void TRunControls::AddLines(const TRowBlock& rows) {
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        AddLine(rows.Line(i));
    }
}

bool StartRun(TRunControls& controls, TTableJob& job) {
    job.Expression = controls.ReadExpression();
    if (!controls.ReadVariablesTypedByHand()) {
        controls.WriteVariables(ExtractVariables(job.Expression));
    }
    job.Variables = controls.ReadVariables();
    controls.ClearLines();
    const int checkCode = CheckExpression(job.Expression);
    if (checkCode != 0) {
        controls.AddLine(CheckErrorLine(checkCode));
        return false;
    }
    return true;
}

int RunAnalysis(TRunControls& controls, const TTableOptions& options) {
    TTableJob job;
    if (!StartRun(controls, job)) {
        return CheckExpression(job.Expression);
    }
    ProduceTable(job.Expression, job.Variables, options,
                 [&](TRowBlock&& rows) { controls.AddLines(rows); });
    return 0;
}
