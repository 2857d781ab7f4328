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

void TRunControls::AddLines(const TRowBlock& rows) {
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        AddLine(rows.Line(i));
    }
}

int StartRun(TRunControls& controls, TTableJob& job) {
    job.Expression = controls.ReadExpression();
    if (!controls.ReadVariablesTypedByHand()) {
        controls.WriteVariables(ExtractVariables(job.Expression));
    }
    job.Variables = controls.ReadVariables();
    controls.ClearLines();
    const int checkCode = CheckExpression(job.Expression);
    if (checkCode != 0) {
        controls.AddLine(CheckErrorLine(checkCode));
    }
    return checkCode;
}

int RunAnalysis(TRunControls& controls, const TTableOptions& options) {
    TTableJob job;
    if (int checkCode = StartRun(controls, job); checkCode != 0) {
        return checkCode;
    }
    ProduceTable(job.Expression, job.Variables, options,
                 [&](TRowBlock&& rows) { controls.AddLines(rows); });
    return 0;
}
