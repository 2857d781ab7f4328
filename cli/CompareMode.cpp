/*
 * Compares the parts of an expression with one another, writes the result as lines or as one JSON
 * object, and turns the way the comparison ended into an exit status. The variable list is settled
 * first, then the don't-care rows are read, since the comparison needs both. The result is built
 * as one string before any of it is written. Messages about faults and refusals go to standard
 * error, and a refusal may also go to the output as JSON.
 */
#include "cli/Modes.h"

#include "analysis/Comparison.h"
#include "analysis/Encoding.h"
#include "analysis/Expression.h"
#include "analysis/Format.h"

#include <iostream>
#include <string>
#include <string_view>

using namespace Analizator;

namespace {

// The comparison's lines, one a part after the first; or one JSON object, in which a refusal
// is "compare": null with its "reason".
std::string ComparisonText(const TComparison& comparison, const std::string& variables, bool json) {
    // The plain form does not look at how the comparison ended, so the caller asks for it only
    // when it is complete. The JSON form can be asked for a refusal too, and then returns before
    // it reaches the parts.
    std::string out;
    if (!json) {
        for (const TPartComparison& part : comparison.Parts) {
            out += Utf8FromWindows1250(part.Line) + '\n';
        }
        return out;
    }
    out = "{\"variables\":[";
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        // A variable is one byte in Windows-1250, so the list is cut before it is converted: in
        // UTF-8 a letter may take several bytes.
        out += JsonString(Utf8FromWindows1250(variables.substr(i, 1)));
    }
    if (comparison.End != TComparisonEnd::Complete) {
        return out +
               "],\"compare\":null,\"reason\":" + JsonString(Utf8FromWindows1250(comparison.Line)) +
               "}\n";
    }
    out += "],\"compare\":[";
    for (std::size_t i = 0; i < comparison.Parts.size(); ++i) {
        const TPartComparison& part = comparison.Parts[i];
        out += i > 0 ? ",\n" : "\n";
        out += "{\"part\":" + std::to_string(part.Part) +
               ",\"expression\":" + JsonString(Utf8FromWindows1250(part.Expression));
        // A part that was not compared keeps the keys of a compared one, set to null, and adds its
        // line as the reason.
        if (!part.Compared) {
            out +=
                ",\"equivalent\":null,\"rows\":null,\"count\":null,\"minimal\":null,\"reason\":" +
                JsonString(Utf8FromWindows1250(part.Line)) + "}";
            continue;
        }
        // The first literal is made a string because two character pointers cannot be added.
        out +=
            std::string(",\"equivalent\":") + (part.Equivalent ? "true" : "false") + ",\"rows\":[";
        for (std::size_t k = 0; k < part.Rows.size(); ++k) {
            if (k > 0) {
                out += ',';
            }
            out += std::to_string(part.Rows[k]);
        }
        // Differing rows 3 and 5 give "rows":[3,5],"count":2.
        out += "],\"count\":" + std::to_string(part.Rows.size()) + ",\"minimal\":";
        switch (part.Minimality) {
        case TMinimality::Minimal:
            out += "true";
            break;
        case TMinimality::NotMinimal:
            out += "false";
            break;
        // Both cases become null, so a reader of the JSON cannot tell a minimality left unproven
        // from one not judged.
        case TMinimality::Unproven:
        case TMinimality::NotJudged:
            out += "null";
            break;
        }
        out += "}";
    }
    return out + "\n]}\n";
}

} // namespace

TExitStatus WriteComparison(const TRunInput& input, const TOptions& options, TOutput& output) {
    const std::string list =
        input.Variables ? *input.Variables : ExtractVariables(input.Expression);
    TFormsOptions formsOptions;
    const bool json = options.Format == TTableFormat::Json;
    // A list of rows is read only for a table that columns are made for.
    if (list.size() <= FormsVariableLimit) {
        // A value comes back only on a fault, and it ends the command before anything is compared.
        if (std::optional<TExitStatus> fault =
                ReadDontCares(options, list, formsOptions.DontCare)) {
            return *fault;
        }
    }
    const TComparison comparison = CompareExpressions(input.Expression, list, formsOptions);
    switch (comparison.End) {
    case TComparisonEnd::Complete:
        return WriteWhole(ComparisonText(comparison, list, json), options, output);
    case TComparisonEnd::Faulty:
        std::cerr << MessageText(comparison.Line) << '\n';
        return TExitStatus::FaultyExpression;
    case TComparisonEnd::OutOfMemory:
        std::cerr << "analizator-cli: " << MessageText(comparison.Line) << '\n';
        return TExitStatus::OutOfMemory;
    case TComparisonEnd::OnePart:
    case TComparisonEnd::TooLarge:
        // As JSON the refusal is an object too, for a reader that waits for one.
        if (json && WriteWhole(ComparisonText(comparison, list, true), options, output) !=
                        TExitStatus::Success) {
            return TExitStatus::WriteError;
        }
        [[fallthrough]];
    // A cancelled run joins the refusals here, after their JSON step, so it leaves only the
    // message and BadCall.
    case TComparisonEnd::Cancelled:
        break;
    }
    std::cerr << "analizator-cli: " << MessageText(comparison.Line) << '\n';
    return TExitStatus::BadCall;
}
