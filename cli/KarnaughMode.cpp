#include "cli/Modes.h"

#include "analysis/Expression.h"
#include "analysis/Karnaugh.h"
#include "analysis/KarnaughDrawing.h"
#include "analysis/NormalForms.h"
#include "analysis/Texts.h"

#include <iostream>
#include <string>

using namespace Analizator;

namespace {

TExitStatus Refuse(const std::string& line) {
    std::cerr << "analizator-cli: " << MessageText(line) << '\n';
    return TExitStatus::BadCall;
}

} // namespace

TExitStatus WriteKarnaugh(const TRunInput& input, const TOptions& options, TOutput& output) {
    const std::string list =
        input.Variables ? *input.Variables : ExtractVariables(input.Expression);
    const TMapGroups groups = options.KarnaughZeros ? TMapGroups::Zeros : TMapGroups::Ones;
    // Before any table: a map of too many variables is refused by its own caption.
    if (list.size() < KarnaughFewestVariables || list.size() > KarnaughMostVariables) {
        return Refuse(MakeFormsMap(TExpressionForms{}, list, groups).Caption);
    }
    TFormsOptions formsOptions;
    formsOptions.Wanted = {
        false, false, false, false, !options.KarnaughZeros, options.KarnaughZeros};
    if (std::optional<TExitStatus> fault = ReadDontCares(options, list, formsOptions.DontCare)) {
        return *fault;
    }
    TFormsReport report;
    if (options.Minterms) {
        std::vector<std::uint32_t> rows;
        if (std::optional<TExitStatus> fault = ReadRows(*options.Minterms, list.size(), rows)) {
            return *fault;
        }
        if (const std::optional<std::uint32_t> both =
                MintermThatIsDontCare(rows, formsOptions.DontCare)) {
            return RowsError(MintermAndDontCareLine(*both));
        }
        report = MakeFormsOfMinterms(list, rows, formsOptions);
    } else {
        report = MakeForms(input.Expression, list, formsOptions);
    }
    switch (report.End) {
    case TFormsEnd::Complete:
        break;
    case TFormsEnd::Faulty:
        std::cerr << MessageText(report.Line) << '\n';
        return TExitStatus::FaultyExpression;
    case TFormsEnd::OutOfMemory:
        std::cerr << "analizator-cli: " << MessageText(report.Line) << '\n';
        return TExitStatus::OutOfMemory;
    case TFormsEnd::TooLarge:
    case TFormsEnd::Cancelled:
        return Refuse(report.Line);
    }
    if (report.Expressions.size() != 1) {
        std::cerr << "analizator-cli: siatkę (--karnaugh) rysuje się dla jednego wyrażenia; "
                     "to ma "
                  << report.Expressions.size() << " części rozdzielone „;”\n";
        return TExitStatus::BadCall;
    }
    const TExpressionForms& forms = report.Expressions.front();
    if (!forms.Missing.empty()) {
        return Refuse(forms.Missing);
    }
    const TFormsMap map = MakeFormsMap(forms, list, groups);
    const std::string text = *options.Karnaugh == "svg" ? KarnaughSvg(map) : KarnaughTikz(map);
    if (text.empty()) {
        return Refuse(map.Caption);
    }
    if ((options.OutputPath && !output.OpenFile(*options.OutputPath)) || !output.Write(text) ||
        !output.Commit()) {
        ReportWriteFailure(output, options.OutputPath);
        return TExitStatus::WriteError;
    }
    return TExitStatus::Success;
}
