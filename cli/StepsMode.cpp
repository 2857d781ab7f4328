/*
 * Works out an expression for one combination of variable values and writes each step on the way
 * to the result, as text or as one JSON object. WriteSteps checks the expression, then the
 * combination against the variable list, and opens the output only after both pass, so a bad call
 * makes no file. WriteRoad gathers the steps in a string and hands it on in pieces, and a file
 * takes its place at the commit, once the whole road is written.
 */
#include "cli/Modes.h"

#include "analysis/Encoding.h"
#include "analysis/Evaluator.h"
#include "analysis/Expression.h"
#include "analysis/Format.h"
#include "analysis/Road.h"
#include "analysis/Texts.h"
#include "analysis/Wording.h"

#include <algorithm>
#include <iostream>
#include <string>
#include <string_view>

using namespace Analizator;

namespace {

// Writes the road of one row: the substituted text, a line per step, and the row as the
// table shows it; or, as JSON, one object with the same. False once a write has failed.
bool WriteRoad(const std::string& expression, const std::string& variables,
               const std::string& digits, bool json, TOutput& output) {
    const TUtf8Encoder encoder;
    auto utf8 = [&](std::string_view text) {
        std::string out;
        encoder.Append(out, text);
        return out;
    };
    const std::string substituted = SubstituteValues(expression, variables, digits);
    const std::string result = EvaluateExpression(substituted);
    const std::string row = digits + std::string(RowSeparator) + result;
    std::string out = json
                          ? "{\"row\":" + JsonString(utf8(row)) +
                                ",\"substituted\":" + JsonString(utf8(substituted)) + ",\"steps\":["
                          : utf8(substituted) + "\n";
    // Stays true while no step has been written, which decides the separators; with no steps at
    // all the array closes at once, as "[]".
    bool first = true;
    bool written = FollowRoad(substituted, [&](const TStep& step) {
        const std::string position = std::to_string(step.Position);
        if (json) {
            // The comma goes before a step, not after it, because the callback cannot tell which
            // step is the last.
            out += first ? "\n" : ",\n";
            switch (step.Kind) {
            case TStepKind::Rule:
                out += "{\"kind\":\"rule\",\"stage\":" + std::to_string(step.Stage) +
                       ",\"pattern\":" + JsonString(step.Pattern) +
                       ",\"replacement\":" + JsonString(step.Replacement) +
                       ",\"position\":" + position;
                break;
            case TStepKind::Group:
                out += "{\"kind\":\"group\",\"position\":" + position +
                       ",\"length\":" + std::to_string(step.Length);
                break;
            case TStepKind::Marker:
                out += "{\"kind\":\"marker\",\"position\":" + position +
                       ",\"length\":" + std::to_string(step.Length);
                break;
            }
            // Closes the object that each case above leaves open.
            out += ",\"text\":" + JsonString(utf8(step.Text)) + "}";
        } else {
            encoder.Append(out, StepHead(step));
            encoder.Append(out, step.Text);
            out += '\n';
        }
        first = false;
        // A long road goes out as it is made.
        if (out.size() >= (std::size_t{1} << 20)) {
            if (!output.Write(out)) {
                return false;
            }
            // Only the text is emptied; "first" stays false, so the next piece still begins with
            // its comma.
            out.clear();
        }
        return true;
    });
    if (!written) {
        return false;
    }
    out += json
               ? std::string(first ? "" : "\n") + "],\"result\":" + JsonString(utf8(result)) + "}\n"
               : utf8(row) + "\n";
    return output.Write(out);
}

} // namespace

TExitStatus WriteSteps(const TRunInput& input, const TOptions& options, TOutput& output) {
    const std::string& expression = input.Expression;
    // Steps must be set by the caller: it is read without a check.
    const std::string& digits = *options.Steps;
    if (TCheckCode checkCode = CheckExpression(expression); checkCode != TCheckCode::Acceptable) {
        std::cerr << Utf8FromWindows1250(CheckErrorLine(checkCode)) << '\n';
        return TExitStatus::FaultyExpression;
    }
    const std::string list = input.Variables ? *input.Variables : ExtractVariables(expression);
    // An empty combination counts as binary, so it fits an expression without variables (0 digits
    // for 0 variables).
    const bool binary =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '1'; });
    // For the list "pq", "10" passes, while "1" (too short) and "12" (not binary) are refused.
    if (!binary || digits.size() != list.size()) {
        std::cerr << "analizator-cli: kombinacja „" << EscapeForMessage(digits)
                  << "” nie pasuje do zmiennych „" << Utf8FromWindows1250(list)
                  << "”: trzeba podać " << CountText(list.size(), "cyfrę", "cyfry", "cyfr")
                  << " 0 lub 1, po jednej na zmienną\n";
        return TExitStatus::BadCall;
    }
    // The order matters: the first failure skips the rest, so a road cut short is never committed
    // and the reason reported is that failure's own.
    if ((options.OutputPath && !output.OpenFile(*options.OutputPath)) ||
        !WriteRoad(expression, list, digits, options.Format == TTableFormat::Json, output) ||
        !output.Commit()) {
        ReportWriteFailure(output, options.OutputPath);
        return TExitStatus::WriteError;
    }
    return TExitStatus::Success;
}
