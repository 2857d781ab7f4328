/*
 * Substitutes a row's digits into the expression and lists the resulting rewrites as text, from
 * the substituted text down to the row itself.
 */
#include "analysis/RowRoad.h"

#include "analysis/Expression.h"
#include "analysis/Road.h"
#include "analysis/Table.h"
#include "analysis/Texts.h"

#include <algorithm>

namespace Analizator {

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
        // The first line is the substituted text, hence the size less one. A step that exactly
        // fills either limit is still shown; only a further one marks the road as cut.
        if (lines.size() - 1 >= budget.Steps || bytes + line.size() > budget.TextBytes) {
            cut = true;
            return false;
        }
        bytes += line.size();
        lines.push_back(std::move(line));
        return true;
    });
    if (cut) {
        // The minimum keeps substr from throwing on a row too short to hold a result, which then
        // comes out empty.
        const std::size_t resultAt = std::min(row.size(), digits.size() + RowSeparator.size());
        lines.push_back(RoadCutLine(lines.size() - 1, row.substr(resultAt)));
    }
    lines.emplace_back(row);
    return lines;
}

} // namespace Analizator
