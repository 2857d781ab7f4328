// The shared minimal form of a report's ';' parts as the front ends show it: made, or the one
// line that says why not, and its lines.
#pragma once

#include "analysis/Minimal.h"
#include "analysis/NormalForms.h"
#include "analysis/SharedForms.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Analizator {

struct TSharedReport {
    // Whether it is shown at all: two or more parts, or asked for alone.
    bool Shown = false;
    TSharedSum Sum;
    // Why there is no sum, in Windows-1250; empty when there is one.
    std::string Missing;
};

// The shared form of the report's columns over `variableCount` inputs, each part's
// don't-cares `dontCare`: made for two or more parts when `wanted`, and for one part (which
// is refused in its line) when also `alone`.
TSharedReport MakeSharedReport(const TFormsReport& report, std::size_t variableCount,
                               const std::vector<bool>& dontCare, bool wanted, bool alone,
                               const TMinimizeOptions& minimize = {});

// The products the sum of output `part` takes, in order.
std::vector<TCube> SharedPartProducts(const TSharedSum& sum, std::size_t part);

// Its lines, Windows-1250: the heading with the size then "Część N: " and each part's sum
// over `variables`, and with `products` each product with the parts it feeds ("Iloczyn ab:
// części 1, 2."), as the forms window and panel show it; or the one line of Missing. None
// where it is not shown.
std::vector<std::string> SharedReportLines(const TSharedReport& shared, std::string_view variables,
                                           bool products = false);

} // namespace Analizator
