/*
 * Draws one expression's Karnaugh map as SVG or as a LaTeX picture. The variable list is settled
 * first, and its length is checked before the forms are computed. The forms then give a map with
 * the groups of ones or of zeros, the map gives the picture's text, and WriteWhole puts that out.
 * Each refusal returns before that last call, so it leaves the output untouched.
 */
#include "cli/Modes.h"

#include "analysis/Expression.h"
#include "analysis/Karnaugh.h"
#include "analysis/KarnaughDrawing.h"
#include "analysis/NormalForms.h"
#include "analysis/Texts.h"

#include <iostream>
#include <optional>
#include <string>
#include <variant>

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
    TFormsWanted wanted;
    // Of these six only the minimal form whose groups the map draws is asked for: the sum for
    // ones, the product for zeros.
    wanted.Minterms = wanted.Maxterms = wanted.Sum = wanted.Product = false;
    wanted.Minimal = !options.KarnaughZeros;
    wanted.MinimalProduct = options.KarnaughZeros;
    std::variant<TFormsReport, TExitStatus> made = FormsOfInput(input, options, wanted);
    if (const TExitStatus* status = std::get_if<TExitStatus>(&made)) {
        return *status;
    }
    const TFormsReport& report = std::get<TFormsReport>(made);
    if (const std::optional<TExitStatus> status = FormsEndStatus(report)) {
        return *status;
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
    // ParseOptions lets only svg and latex through, so whatever is not svg is latex here.
    const std::string text = *options.Karnaugh == "svg" ? KarnaughSvg(map) : KarnaughTikz(map);
    // An empty text means no picture was made; the map's caption then carries the reason.
    if (text.empty()) {
        return Refuse(map.Caption);
    }
    return WriteWhole(text, options, output);
}
