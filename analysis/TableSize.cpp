// The size of a table: its row count, as a 64-bit number and in decimals for any number of
// variables, and the bytes one row can take.
#include "analysis/Table.h"

#include "analysis/internal/TablePlan.h"
#include "analysis/internal/TableRows.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace Analizator {

// Gives two to the power of the variable count, as a capped integer or as exact decimal text, and
// bounds a row's bytes either from the text lengths alone or from the row object the expression
// compiles or plans into.
std::uint64_t TableRowCount(std::size_t variableCount) {
    // Shifting by 64 or more is undefined, so from there the count stays at the largest 64-bit
    // value.
    return variableCount >= 64 ? std::numeric_limits<std::uint64_t>::max()
                               : std::uint64_t{1} << variableCount;
}

// Doubles a decimal string n times, so no integer width limits it: "8" becomes 6 with carry 1,
// stored as "61" and reversed to "16".
std::string PowerOfTwoText(std::size_t n) {
    std::string digits = "1"; // least significant first
    for (std::size_t i = 0; i < n; ++i) {
        int carry = 0;
        for (char& d : digits) {
            int value = (d - '0') * 2 + carry;
            d = static_cast<char>('0' + value % 10);
            carry = value / 10;
        }
        if (carry != 0) {
            digits += static_cast<char>('0' + carry);
        }
    }
    std::reverse(digits.begin(), digits.end());
    return digits;
}

std::uint64_t RowByteBound(std::string_view expression, std::string_view variables) {
    return std::uint64_t{variables.size()} + RowSeparator.size() + expression.size() + 1;
}

std::uint64_t PlannedRowByteBound(std::string_view expression, std::string_view variables) {
    // Compilation is tried first; TPlan serves only when that yields nothing.
    if (std::optional<TCompiledTable> compiled =
            TCompiledTable::CompileWithChoices(expression, variables)) {
        if (!compiled->Choices().empty()) {
            return TChoiceRows(std::move(*compiled), nullptr).RowWidth();
        }
        return TCompiledRows(std::move(*compiled), nullptr, false).RowWidth();
    }
    const TPlan plan(expression, variables, nullptr);
    return std::uint64_t{variables.size()} + RowSeparator.size() + plan.LongestResult(true) + 1;
}

} // namespace Analizator
