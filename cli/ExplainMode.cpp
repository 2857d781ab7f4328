/*
 * Lays out the step-by-step derivation of minimal forms, as plain text or as JSON.
 * WriteExplanation checks the expression and the number of variables, gets a report from
 * FormsOfInput and passes it to ExplanationText, which calls ExplainMinimalForm twice for an
 * expression: once for the sum, once for the product. Plain text uses just the Text of the
 * resulting lines, while JSON also writes their data through JsonExplanation and JsonStep. The
 * whole result is built as one string before WriteWhole gets it, so a refused call writes nothing
 * to the output.
 */
#include "cli/Modes.h"

#include "analysis/Encoding.h"
#include "analysis/Explanation.h"
#include "analysis/Expression.h"
#include "analysis/Format.h"
#include "analysis/Texts.h"

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using namespace Analizator;

namespace {

// Conversion comes before quoting: callers apply this inside JsonString, so the escaping sees
// UTF-8 and not the single-byte text. An encoder is made for the call, so no state passes from one
// text to the next.
std::string Utf8(std::string_view text) {
    std::string out;
    TUtf8Encoder().Append(out, text);
    return out;
}

// The comma goes before an element, not after it, so an empty list gives [] and {1,3} gives [1,3],
// with no trailing comma.
template <class TNumber> std::string JsonNumbers(const std::vector<TNumber>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += std::to_string(list[i]);
    }
    return out + "]";
}

std::string JsonStrings(const std::vector<std::string>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += JsonString(Utf8(list[i]));
    }
    return out + "]";
}

// One step as data: its kind, its line and the fields its kind has, named for a reader.
std::string JsonStep(const TExplanationLine& line, bool product) {
    // Kind and fields are kept apart because the switch sets both together, while "text" stands
    // between them in the finished object.
    std::string kind;
    std::string fields;
    // These helpers start with the comma, so a kind may add no fields or several after "text".
    // Names are inserted without escaping and must be plain literals.
    auto number = [&fields](std::string_view name, std::uint64_t value) {
        fields += ",\"" + std::string(name) + "\":" + std::to_string(value);
    };
    auto rows = [&](std::string_view name, const std::vector<std::uint32_t>& list) {
        fields += ",\"" + std::string(name) + "\":" + JsonNumbers(list);
    };
    auto text = [&](std::string_view name, const std::string& value) {
        fields += ",\"" + std::string(name) + "\":" + JsonString(Utf8(value));
    };
    // The line's members are shared by the kinds and change their meaning with them: Number is a
    // row in ChartRow but a prime in Essential. The JSON names carry that meaning, so a new kind
    // needs its own case; without one it would be written with an empty "kind" and no fields.
    switch (line.Kind) {
    case TExplanationKind::Title:
        kind = "title";
        rows("rows", line.Rows);
        rows("dont_cares", line.DontCares);
        break;
    case TExplanationKind::Key:
        kind = "key";
        break;
    case TExplanationKind::Constant:
        kind = "constant";
        break;
    case TExplanationKind::Group:
        kind = "group";
        number("ones", line.Number);
        rows("rows", line.Rows);
        rows("dont_cares", line.DontCares);
        break;
    case TExplanationKind::Stage:
        kind = "stage";
        number("stage", line.Number);
        number("made", line.Count);
        number("shown", line.Shown);
        break;
    case TExplanationKind::Merge:
        kind = "merge";
        number("stage", line.Number);
        // No helper takes a list of strings, so the leading comma and the name are written by hand
        // here.
        fields += ",\"from\":" + JsonStrings(line.From);
        text("pattern", line.Pattern);
        rows("rows", line.Rows);
        break;
    case TExplanationKind::PrimesHead:
        kind = "primes";
        number("count", line.Count);
        break;
    case TExplanationKind::Prime:
        kind = "prime";
        number("prime", line.Number);
        text("pattern", line.Pattern);
        text("term", line.Term);
        rows("rows", line.Rows);
        break;
    case TExplanationKind::DontCarePrime:
        kind = "dont_care_prime";
        text("pattern", line.Pattern);
        rows("rows", line.Rows);
        break;
    case TExplanationKind::Omitted:
        kind = "omitted";
        number("count", line.Count);
        number("shown", line.Shown);
        break;
    case TExplanationKind::ChartTitle:
        kind = "chart_title";
        break;
    case TExplanationKind::ChartHead:
        kind = "chart_head";
        rows("primes", line.Primes);
        break;
    case TExplanationKind::ChartRow:
        kind = "chart_row";
        number("row", line.Number);
        rows("primes", line.Primes);
        break;
    case TExplanationKind::ChartSummary:
        kind = "chart_summary";
        // Here Count holds the rows and Number the primes, both as totals; in the chart's rows
        // Number is the number of one row.
        number("row_count", line.Count);
        number("prime_count", line.Number);
        break;
    case TExplanationKind::Essential:
        kind = "essential";
        number("prime", line.Number);
        number("row", line.Other);
        rows("rows", line.Rows);
        break;
    case TExplanationKind::RowDominated:
        kind = "row_dominated";
        number("row", line.Number);
        number("by_row", line.Other);
        rows("primes", line.Primes);
        break;
    case TExplanationKind::PrimeDominated:
        kind = "prime_dominated";
        number("prime", line.Number);
        // Zero means that no single prime is named, and becomes null so that a reader can't take
        // it for prime 0; 3 gives "by_prime":3.
        fields += ",\"by_prime\":" + (line.Other == 0 ? "null" : std::to_string(line.Other));
        rows("rows", line.Rows);
        break;
    case TExplanationKind::ReductionOmitted:
        kind = "reduction_omitted";
        number("count", line.Count);
        number("shown", line.Shown);
        break;
    case TExplanationKind::Core:
        kind = "core";
        rows("rows", line.Rows);
        rows("primes", line.Primes);
        break;
    case TExplanationKind::CoreBound:
        kind = "core_bound";
        rows("rows", line.Rows);
        number("least", line.Number);
        break;
    case TExplanationKind::CoreTry:
        kind = "core_try";
        number("size", line.Number);
        rows("chosen", line.Primes);
        number("literals", line.Other);
        break;
    case TExplanationKind::CoreCut:
        kind = "core_cut";
        number("steps", line.Count);
        rows("primes", line.Primes);
        number("literals", line.Other);
        // Number serves as a flag here: 1 gives true, any other value false. The leading
        // std::string makes the + join text, as two character pointers can't be added.
        fields += std::string(",\"proven\":") + (line.Number == 1 ? "true" : "false");
        break;
    case TExplanationKind::Cover:
        kind = "cover";
        rows("primes", line.Primes);
        // The count is named after the parts of the form: a product is made of sums, a sum of
        // products.
        number(product ? "sums" : "products", line.Number);
        number("literals", line.Other);
        break;
    case TExplanationKind::Form:
        kind = "form";
        text("form", line.Term);
        break;
    case TExplanationKind::Differs:
        kind = "differs";
        number(product ? "sums" : "products", line.Number);
        number("literals", line.Other);
        text("form", line.Term);
        break;
    }
    // The text is written for kinds without fields too, so a reader that doesn't know a kind can
    // still show its line.
    return "{\"kind\":\"" + kind + "\",\"text\":" + JsonString(Utf8(line.Text)) + fields + "}";
}

// Whether the steps speak of sums or products comes from the explanation's own Product flag, so
// the caller can't pass one that disagrees with the lines.
std::string JsonExplanation(const TExplanation& explanation, std::size_t variableCount) {
    std::string out = "{\"minimal\":";
    out += explanation.Minimal ? "true" : "false";
    out += ",\"cover\":[";
    for (std::size_t i = 0; i < explanation.Cover.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += JsonString(CubePattern(explanation.Cover[i], variableCount));
    }
    out += "],\"steps\":[";
    for (std::size_t i = 0; i < explanation.Lines.size(); ++i) {
        // A step starts on a new line, with the comma at the end of the line before; with no steps
        // the array is still valid, holding just a line break.
        out += i > 0 ? ",\n" : "\n";
        out += JsonStep(explanation.Lines[i], explanation.Product);
    }
    return out + "\n]}";
}

// In JSON the outer object stays open while the expressions are added and is closed after the
// loop, where the note on a cut list may still join it.
std::string ExplanationText(const TFormsReport& report, const std::string& variables, bool json) {
    std::string out;
    if (json) {
        out = "{\"variables\":[";
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            // One byte is one variable in Windows-1250, so the list is split first and converted
            // after; the other way round a letter of two UTF-8 bytes would be torn. "abc" gives
            // ["a","b","c"].
            out += JsonString(Utf8(variables.substr(i, 1)));
        }
        out += "],\"expressions\":[";
    }
    // With 12 expressions and a limit of 10, the first 10 would be explained and the closing note
    // would give both numbers.
    const std::size_t parts = std::min(report.Expressions.size(), ExplanationPartLimit);
    for (std::size_t i = 0; i < parts; ++i) {
        const TExpressionForms& forms = report.Expressions[i];
        if (json) {
            out += i > 0 ? ",\n" : "\n";
            out += "{\"expression\":" +
                   (forms.FromMinterms ? std::string("null") : JsonString(Utf8(forms.Expression)));
            // An expression without forms gets nulls and the reason. The object is closed here
            // because continue skips the closing brace below, and ExplainMinimalForm isn't called
            // for it.
            if (!forms.Missing.empty()) {
                out +=
                    ",\"sum\":null,\"product\":null,\"reason\":" + JsonString(Utf8(forms.Missing)) +
                    "}";
                continue;
            }
            out += ",\"sum\":" +
                   JsonExplanation(ExplainMinimalForm(forms, variables, false), variables.size());
            out += ",\"product\":" +
                   JsonExplanation(ExplainMinimalForm(forms, variables, true), variables.size());
            out += "}";
            continue;
        }
        if (i > 0) {
            out += '\n';
        }
        if (!forms.FromMinterms) {
            out += Utf8(ExpressionLabel + forms.Expression) + '\n';
        }
        if (!forms.Missing.empty()) {
            out += Utf8(forms.Missing) + '\n';
            continue;
        }
        for (bool product : {false, true}) {
            if (product) {
                out += '\n';
            }
            // Lines is taken directly as a member of the call's result, which keeps a temporary
            // result alive for the whole loop. Before C++23, reaching it through a function that
            // returns a reference would not.
            for (const TExplanationLine& line :
                 ExplainMinimalForm(forms, variables, product).Lines) {
                out += Utf8(line.Text) + '\n';
            }
        }
    }
    const bool cut = parts < report.Expressions.size();
    const std::string cutLine = ExplanationPartsLine(parts, report.Expressions.size());
    if (json) {
        // "complete" is written just for a cut list, so a reader has to take its absence as
        // complete.
        out += "\n]";
        if (cut) {
            out += ",\"complete\":false,\"reason\":" + JsonString(Utf8(cutLine));
        }
        return out + "}\n";
    }
    return cut ? out + '\n' + Utf8(cutLine) + '\n' : out;
}

} // namespace

TExitStatus WriteExplanation(const TRunInput& input, const TOptions& options, TOutput& output) {
    // FormsOfInput works out the list by the same rule, so the number of variables checked below
    // is that of the table it makes.
    const std::string list =
        input.Variables ? *input.Variables : ExtractVariables(input.Expression);
    // A faulty expression says so first, as the forms do, whatever its variables.
    if (const TCheckCode check = CheckExpression(input.Expression);
        !options.Minterms && check != TCheckCode::Acceptable) {
        // With a list of minterms the check still runs but its result is ignored, as the forms are
        // then made from the rows and not from the expression.
        std::cerr << MessageText(std::string(CheckErrorLine(check))) << '\n';
        return TExitStatus::FaultyExpression;
    }
    // Both limits are themselves allowed. The test comes before FormsOfInput, so no table is made
    // for a number of variables that won't be explained.
    if (list.size() < ExplanationLeastVariables || list.size() > ExplanationMostVariables) {
        std::cerr << "analizator-cli: "
                  << MessageText(ExplanationVariablesLine(list.size(), ExplanationLeastVariables,
                                                          ExplanationMostVariables))
                  << '\n';
        return TExitStatus::BadCall;
    }
    // The report's own sum and product texts aren't printed in this mode, so they are switched
    // off; the other wishes keep their defaults.
    TFormsWanted wanted;
    wanted.Sum = false;
    wanted.Product = false;
    std::variant<TFormsReport, TExitStatus> made = FormsOfInput(input, options, wanted);
    // A status comes back with its message already on standard error, so it is passed on without a
    // second one.
    if (const TExitStatus* status = std::get_if<TExitStatus>(&made)) {
        return *status;
    }
    const TFormsReport& report = std::get<TFormsReport>(made);
    // Past this point the report is Complete, the one end for which FormsEndStatus returns
    // nothing.
    if (const std::optional<TExitStatus> status = FormsEndStatus(report)) {
        return *status;
    }
    return WriteWhole(ExplanationText(report, list, options.Format == TTableFormat::Json), options,
                      output);
}
