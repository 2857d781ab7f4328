// The rows of a truth table, made in blocks on all cores and handed over in order. Gives the
// same lines as substituting and evaluating every combination one by one.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The separator between a combination and its result in a table row.
inline constexpr std::string_view RowSeparator = " || ";

// Consecutive table rows: every line followed by '\n', and where each line's '\n' stands.
struct TRowBlock {
    std::string Bytes;
    std::vector<std::uint32_t> Ends;

    std::size_t Count() const { return Ends.size(); }
    // Line i without its '\n'.
    std::string_view Line(std::size_t i) const {
        std::size_t start = i == 0 ? 0 : Ends[i - 1] + 1;
        return std::string_view(Bytes).substr(start, Ends[i] - start);
    }
};

struct TTableOptions {
    // Threads to use; 0 means one per core. Small tables use the calling thread alone.
    unsigned Threads = 0;
    // Once set, no further block is handed over.
    const std::atomic<bool>* Cancel = nullptr;
};

// The number of rows over n variables, 2^n, or UINT64_MAX when that does not fit.
std::uint64_t TableRowCount(std::size_t variableCount);

// The decimal text of 2^n, for any n.
std::string PowerOfTwoText(std::size_t n);

// Makes the rows "<combination> || <result>" of the expression over the variable list, from
// the all-'0' combination to the all-'1' one, the first variable changing fastest (one row
// with an empty combination when the list is empty). The variable list and the expression
// are used as given: every character of the list is a variable, and the i-th one is replaced
// by the i-th digit in list order, as SubstituteValues does. Blocks are handed to `deliver`
// on the calling thread, in order. Returns the number of rows handed over, which is less
// than all of them only when cancelled. Past 2^64 rows the count saturates.
std::uint64_t ProduceTable(std::string_view expression, std::string_view variables,
                           const TTableOptions& options,
                           const std::function<void(TRowBlock&&)>& deliver);
