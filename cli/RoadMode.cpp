#include "cli/Modes.h"

#include "analysis/Encoding.h"
#include "analysis/Evaluator.h"
#include "analysis/Expression.h"
#include "analysis/Format.h"
#include "analysis/Road.h"
#include "analysis/RowRoad.h"
#include "analysis/Texts.h"
#include "analysis/Wording.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

using namespace Analizator;

namespace {

// A road's lines as they go out, UTF-8: as text, each step's head and its text, or as JSON,
// each step an object with its text escaped. The bytes a text takes are a sum over its bytes,
// so a step's line is measured without being made.
class TRoadFormat {
public:
    explicit TRoadFormat(bool json) : Json(json) {
        for (int byte = 0; byte < 256; ++byte) {
            const char c = static_cast<char>(byte);
            std::string out;
            AppendText(out, std::string_view(&c, 1));
            Weights[static_cast<std::size_t>(byte)] = out.size() - (Json ? 2 : 0);
        }
    }

    bool IsJson() const { return Json; }

    // The text converted, and in JSON quoted and escaped.
    void AppendText(std::string& out, std::string_view text) const {
        if (!Json) {
            Encoder.Append(out, text);
            return;
        }
        std::string utf8;
        Encoder.Append(utf8, text);
        out += JsonString(utf8);
    }

    // The bytes of AppendText(text) without its quotes.
    std::uint64_t Weight(std::string_view text) const {
        // Most texts are plain, a byte a byte: found so by a loop that the compiler makes
        // wide, where a table's lookups go one at a time.
        std::size_t growing = 0;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            growing += static_cast<std::size_t>(
                (byte >= 0x80) | (Json & ((byte < 0x20) | (byte == '"') | (byte == '\\'))));
        }
        if (growing == 0) {
            return text.size();
        }
        std::uint64_t weight = 0;
        for (const char c : text) {
            weight += Weights[static_cast<unsigned char>(c)];
        }
        return weight;
    }

    // The bytes of AppendText for a text of that weight.
    std::uint64_t TextBytes(std::uint64_t weight) const { return weight + (Json ? 2 : 0); }

    // What comes before the road's first step.
    std::string Begin(std::string_view substituted, std::string_view row) const {
        std::string out;
        if (Json) {
            out = "{\"row\":";
            AppendText(out, row);
            out += ",\"substituted\":";
            AppendText(out, substituted);
            out += ",\"steps\":[";
        } else {
            AppendText(out, substituted);
            out += '\n';
        }
        return out;
    }

    // What comes before a step's text, with what parts it from the step before.
    std::string Head(const TStep& step, bool first) const {
        if (!Json) {
            std::string out;
            Encoder.Append(out, StepHead(step));
            return out;
        }
        std::string out = first ? "\n" : ",\n";
        const std::string position = std::to_string(step.Position);
        switch (step.Kind) {
        case TStepKind::Rule:
            out += "{\"kind\":\"rule\",\"stage\":" + std::to_string(step.Stage) +
                   ",\"pattern\":" + JsonString(step.Pattern) +
                   ",\"replacement\":" + JsonString(step.Replacement) + ",\"position\":" + position;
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
        return out + ",\"text\":";
    }

    // What follows a step's text.
    std::string_view Tail() const { return Json ? "}" : "\n"; }

    // What follows the last step: the row, or the result; for a road cut short, `cut`, the
    // line that says so.
    std::string End(std::string_view row, std::string_view result, bool anyStep,
                    std::string_view cut) const {
        std::string out;
        if (Json) {
            out = anyStep ? "\n],\"result\":" : "],\"result\":";
            AppendText(out, result);
            if (!cut.empty()) {
                out += ",\"complete\":false,\"reason\":";
                AppendText(out, cut);
            }
            return out + "}\n";
        }
        AppendText(out, row);
        out += '\n';
        if (!cut.empty()) {
            AppendText(out, cut);
            out += '\n';
        }
        return out;
    }

private:
    bool Json;
    TUtf8Encoder Encoder;
    std::array<std::uint64_t, 256> Weights{};
};

// Follows the road of `substituted`, handing `line` each step with the head of its line and
// the bytes its whole line takes; the text's weight is carried from step to step, since a
// step changes only what it replaced. Returns false when `line` does.
bool WalkRoad(std::string_view substituted, const TRoadFormat& format,
              const std::function<bool(const TStep&, const std::string&, std::uint64_t)>& line) {
    std::uint64_t weight = format.Weight(substituted);
    bool first = true;
    return FollowRoad(substituted, [&](const TStep& step) {
        switch (step.Kind) {
        case TStepKind::Rule:
            weight = weight - format.Weight(step.Pattern) + format.Weight(step.Replacement);
            break;
        case TStepKind::Group:
            weight -= format.Weight("()");
            break;
        case TStepKind::Marker:
            // Rare: a text holds as many markers as it has groups, and one more.
            weight = format.Weight(step.Text);
            break;
        }
        const std::string head = format.Head(step, first);
        first = false;
        return line(step, head, head.size() + format.TextBytes(weight) + format.Tail().size());
    });
}

// The bytes of the whole road of `substituted`, or nothing once they pass `most`: what is
// not known is never followed.
std::optional<std::uint64_t> RoadBytes(std::string_view substituted, std::string_view row,
                                       std::string_view result, const TRoadFormat& format,
                                       std::uint64_t most) {
    std::uint64_t bytes =
        format.Begin(substituted, row).size() + format.End(row, result, false, "").size();
    bool any = false;
    const bool whole =
        WalkRoad(substituted, format, [&](const TStep&, const std::string&, std::uint64_t line) {
            bytes += line;
            any = true;
            return bytes <= most;
        });
    // A JSON road with steps ends with one more line end.
    bytes += any && format.IsJson() ? 1 : 0;
    return whole && bytes <= most ? std::optional(bytes) : std::nullopt;
}

// Writes the road of one row: the substituted text, a line per step, and the row as the
// table shows it; or, as JSON, one object with the same. Within `budget`, when given, and
// then the line that says so. False once a write has failed.
bool WriteRoad(std::string_view substituted, std::string_view row, std::string_view result,
               const TRoadFormat& format, const std::optional<TRoadBudget>& budget,
               TOutput& output) {
    std::string out = format.Begin(substituted, row);
    std::size_t shown = 0;
    std::uint64_t stepBytes = 0;
    bool cut = false;
    const bool written = WalkRoad(
        substituted, format, [&](const TStep& step, const std::string& head, std::uint64_t bytes) {
            if (budget && (shown >= budget->Steps || stepBytes + bytes > budget->TextBytes)) {
                cut = true;
                return false;
            }
            ++shown;
            stepBytes += bytes;
            out += head;
            format.AppendText(out, step.Text);
            out += format.Tail();
            // A long road goes out as it is made.
            if (out.size() >= (std::size_t{1} << 20)) {
                if (!output.Write(out)) {
                    return false;
                }
                out.clear();
            }
            return true;
        });
    if (!written && !cut) {
        return false;
    }
    const std::string shownLine =
        cut ? RoadShownLine(shown, budget->Steps, budget->TextBytes) : std::string();
    out += format.End(row, result, shown > 0, shownLine);
    return output.Write(out);
}

} // namespace

TExitStatus WriteRoad(const TRunInput& input, const TOptions& options, TOutput& output) {
    const std::string& expression = input.Expression;
    const std::string& digits = *options.Steps;
    if (TCheckCode checkCode = CheckExpression(expression); checkCode != TCheckCode::Acceptable) {
        std::cerr << Utf8FromWindows1250(CheckErrorLine(checkCode)) << '\n';
        return TExitStatus::FaultyExpression;
    }
    const std::string list = input.Variables ? *input.Variables : ExtractVariables(expression);
    const bool binary =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '1'; });
    if (!binary || digits.size() != list.size()) {
        std::cerr << "analizator-cli: kombinacja „" << EscapeForMessage(digits)
                  << "” nie pasuje do zmiennych „" << EscapeForMessage(Utf8FromWindows1250(list))
                  << "”: trzeba podać " << CountText(list.size(), "cyfrę", "cyfry", "cyfr")
                  << " 0 lub 1, po jednej na zmienną\n";
        return TExitStatus::BadCall;
    }
    const std::string substituted = SubstituteValues(expression, list, digits);
    const std::string result = EvaluateExpression(substituted);
    const std::string row = digits + std::string(RowSeparator) + result;
    const TRoadFormat format(options.Format == TTableFormat::Json);
    if (options.OutputPath && !output.OpenFile(*options.OutputPath)) {
        ReportWriteFailure(output, options.OutputPath);
        return TExitStatus::WriteError;
    }
    // Judged before the first byte, so that a road of terabytes never starts to fill a disk.
    if (const std::optional<std::uint64_t> free = output.FreeSpace(); options.StepsAll && free) {
        if (!RoadBytes(substituted, row, result, format, *free)) {
            output.Refuse(Utf8FromWindows1250(RoadTooLargeCause(*free)));
            ReportWriteFailure(output, options.OutputPath);
            return TExitStatus::WriteError;
        }
    }
    const std::optional<TRoadBudget> budget =
        options.StepsAll ? std::nullopt : std::optional<TRoadBudget>(TRoadBudget{});
    if (!WriteRoad(substituted, row, result, format, budget, output) || !output.Commit()) {
        ReportWriteFailure(output, options.OutputPath);
        return TExitStatus::WriteError;
    }
    return TExitStatus::Success;
}
