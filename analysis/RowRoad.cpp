#include "RowRoad.h"

#include "Expression.h"
#include "Road.h"
#include "Table.h"

#include <algorithm>
#include <array>

namespace {

// The lines' own words are Windows-1250 bytes, as the list holds them.
constexpr std::string_view OpenQuote = "\x84";
constexpr std::string_view CloseQuote = "\x94";

// Stages are named by the operator they resolve.
std::string StageName(int stage) {
    static constexpr std::array<std::string_view, 8> Names{"~0", "~1", "zestawienie", "*",
                                                           "+",  "^",  ">",           "="};
    if (stage < 1 || stage > static_cast<int>(Names.size())) {
        return "?";
    }
    return std::string(Names[static_cast<std::size_t>(stage - 1)]);
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(OpenQuote.size() + text.size() + CloseQuote.size());
    quoted.append(OpenQuote).append(text).append(CloseQuote);
    return quoted;
}

std::string StepLine(const TStep& step) {
    const std::string at = std::to_string(step.Position);
    std::string line;
    switch (step.Kind) {
    case TStepKind::Rule:
        // "zastąpione przez"
        line = "etap " + std::to_string(step.Stage) + " (" + StageName(step.Stage) +
               "): " + Quoted(step.Pattern) + " zast\xB9pione przez " + Quoted(step.Replacement) +
               " od pozycji " + at;
        break;
    case TStepKind::Group:
        // "grupa od pozycji N zastąpiona wynikiem"
        line = "grupa od pozycji " + at + " zast\xB9piona wynikiem";
        break;
    case TStepKind::Marker:
        line = "znacznik " + Quoted("?") + " od pozycji " + at;
        break;
    }
    return line + ": " + step.Text;
}

} // namespace

std::vector<std::string> DescribeRowRoad(std::string_view expression, std::string_view variables,
                                         std::string_view row, const TRoadBudget& budget) {
    const std::string_view digits = row.substr(0, std::min(variables.size(), row.size()));
    const std::string substituted = SubstituteValues(expression, variables, digits);
    std::vector<std::string> lines{substituted};
    std::size_t bytes = 0;
    bool cut = false;
    FollowRoad(substituted, [&](const TStep& step) {
        // Every step costs a copy of the whole text: stop at the first one that would not fit.
        std::string line = StepLine(step);
        if (lines.size() - 1 >= budget.Steps || bytes + line.size() > budget.TextBytes) {
            cut = true;
            return false;
        }
        bytes += line.size();
        lines.push_back(std::move(line));
        return true;
    });
    if (cut) {
        const std::size_t resultAt = std::min(row.size(), digits.size() + RowSeparator.size());
        // "dalsze kroki nie są pokazane (liczba pokazanych kroków: N); wynik: "
        lines.push_back("dalsze kroki nie s\xB9 pokazane (liczba pokazanych krok\xF3w: " +
                        std::to_string(lines.size() - 1) +
                        "); wynik: " + std::string(row.substr(resultAt)));
    }
    lines.emplace_back(row);
    return lines;
}
