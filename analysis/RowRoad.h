// The lines that show the road of one table row, as the steps window of the window and the
// page list them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Analizator {

// How much of a road is shown: a road may have millions of steps, each as long as the
// expression.
struct TRoadBudget {
    std::size_t Steps = 2000;
    // Bytes of all the step lines together.
    std::size_t TextBytes = std::size_t{8} << 20;
};

// The lines, Windows-1250 like the list's, that show the road of `row`, a line
// "<digits> || <result>" of the table of `expression` over `variables`: the substituted
// text, then one line per step of FollowRoad with its kind, its stage by operator, where it
// applied (counted from 0) and the whole text after it, and last `row` itself. The road is
// followed only as far as the budget shows it; when steps remain, one line before `row` says
// that the rest is not shown and gives the row's result.
std::vector<std::string> DescribeRowRoad(std::string_view expression, std::string_view variables,
                                         std::string_view row, const TRoadBudget& budget = {});

} // namespace Analizator
