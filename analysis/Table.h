// The rows of a truth table, made in blocks on several cores and handed over in order. Gives
// the same lines as substituting and evaluating every combination one by one.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Analizator {

// The separator between a combination and its result in a table row.
inline constexpr std::string_view RowSeparator = " || ";

class TCompiledTable;
class TChoiceRows;

// A row of a table whose cells are each one digit or empty, as some format writes it: the
// bytes of the row with '0' for every digit, and where each digit stands. Every row of a
// compiled table is this row with its own digits put in.
struct TRowTemplate {
    std::string Bytes;
    // Where the combination's digits stand, the first variable's first.
    std::vector<std::uint32_t> CombinationPlaces;
    // Where the result's digits stand, the first part's first.
    std::vector<std::uint32_t> DigitPlaces;
    // Bytes that the table's first row leaves out at its start (JSON's ',' before a row).
    std::size_t FirstRowSkip = 0;
};

// The table's own line "<combination> || <result>" followed by `close`, as a template for
// `variableCount` variables and a result of the layout `resultLayout`, its digits (each '0'
// there) at `digitPlaces`.
TRowTemplate LineTemplate(std::size_t variableCount, std::string_view resultLayout,
                          const std::vector<std::size_t>& digitPlaces, std::string_view close);

// Rows of a compiled table held as bits: for each of its digits, one bit a row, in words of
// 64 rows; a line is made from the row's number and its bits when it is wanted. For a table
// with choices, the bits are of every output, the choices' keys too, which pick the row's
// shape: its line is that shape's, laid out once for the whole table.
struct TBitRows {
    std::shared_ptr<const TCompiledTable> Table;
    // The shapes of a table with choices, as lines; null for a table without.
    std::shared_ptr<const TChoiceRows> Shapes;
    // The table's row number of the first row (the combination's digits, first variable
    // lowest), and how many rows follow.
    std::uint64_t First = 0;
    std::size_t Count = 0;
    // Digit (with Shapes, output) d's words are Words[d * WordCount, (d + 1) * WordCount).
    std::size_t WordCount = 0;
    std::vector<std::uint64_t> Words;

    // Line i's length, without its '\n'; and the longest that any row's shape has.
    std::size_t LineLength(std::size_t i) const;
    std::size_t LongestLine() const;
    // Writes line i, LineLength(i) bytes, at `out`.
    void WriteLine(std::size_t i, char* out) const;
    // Appends lines first to last (both included, within Count), each followed by '\n', a
    // word of 64 rows at a time where the rows allow.
    void AppendLines(std::size_t first, std::size_t last, std::string& out) const;
    // Appends rows first to last (both included, within Count) as `shape` lays them out, a
    // word of 64 rows at a time where the rows allow; `shape` is one for this table's
    // variable count and result layout, which has no choices. The first row of the table,
    // when among them, leaves out shape.FirstRowSkip bytes.
    void AppendRows(const TRowTemplate& shape, std::size_t first, std::size_t last,
                    std::string& out) const;
    // As the other, with the row of each shape as `templateOf` lays out its table (the
    // table itself when it has no choices); false, nothing appended, where it lays out none
    // for some shape.
    bool AppendRows(
        const std::function<std::optional<TRowTemplate>(const TCompiledTable& table)>& templateOf,
        std::size_t first, std::size_t last, std::string& out) const;
};

// Consecutive table rows in one of four forms, which only its own functions make: lines of
// any lengths (Lines whole, or AppendLine one by one), lines of one width (EvenLines: the rows
// of a compiled table, which are ASCII alone), a compiled table's rows as bits (BitRows), or
// rows already written in some format (Formatted, or Rewrite of a text block), whose lines
// are no longer read. The count is of rows, whatever their bytes become. A block never
// reaches 4 GiB, so its 32-bit offsets cannot overflow.
class TRowBlock {
public:
    // An empty block of lines, to which AppendLine adds.
    TRowBlock() = default;
    // Lines each followed by '\n' in `bytes`, line i's '\n' at ends[i].
    static TRowBlock Lines(std::string bytes, std::vector<std::uint32_t> ends);
    // Lines of `width` bytes each with its '\n'; bytes.size() is a multiple of `width` > 0.
    static TRowBlock EvenLines(std::string bytes, std::uint32_t width);
    // The rows that `bits` holds.
    static TRowBlock BitRows(TBitRows bits);
    // `rows` rows written in a format as `bytes`.
    static TRowBlock Formatted(std::string bytes, std::size_t rows);

    // Adds a line (without '\n') to a block of lines of any lengths.
    void AppendLine(std::string_view line);
    // Replaces a text block's bytes by `bytes`, the same rows in another shape: the count
    // stays, the lines are no longer read (the block is then Formatted).
    void Rewrite(std::string bytes);
    // Reserves room for `bytes` bytes of lines; ShrinkToFit gives back what is not used.
    void Reserve(std::size_t bytes);
    void ShrinkToFit();

    std::size_t Count() const { return Rows; }
    // The rows as bits, or null when they are text.
    const TBitRows* Bits() const { return Form == TForm::Bits ? &BitsHeld : nullptr; }
    // The text of the rows, each line followed by '\n' unless Formatted; empty for bits.
    std::string_view Bytes() const { return Text; }
    // Every line's length with its '\n' when all are of one width and held as text, else 0.
    std::uint32_t EvenWidth() const { return Width; }
    // Where each line's '\n' stands for lines of any lengths, else empty: with Bytes, what
    // Lines takes back (to hand a block across a boundary).
    const std::vector<std::uint32_t>& LineEnds() const { return Ends; }

    // Whether the lines can be read: not in a Formatted block. The rest reads lines.
    bool HasLines() const { return Form != TForm::Formatted; }
    // Line i without its '\n', made in `scratch` when the rows are bits.
    std::string_view Line(std::size_t i, std::string& scratch) const;
    // Line i's length without its '\n'.
    std::size_t LineLength(std::size_t i) const {
        return Form == TForm::Bits ? BitsHeld.LineLength(i) : End(i) - Start(i);
    }
    // The longest line's length without its '\n'; 0 for an empty block.
    std::size_t LongestLine() const;
    // Appends lines first to last (both included), each followed by '\n'.
    void AppendLines(std::size_t first, std::size_t last, std::string& out) const;
    // The bytes that lines first to last (both included) take with their '\n's.
    std::uint64_t LinesBytes(std::size_t first, std::size_t last) const;
    // Lines first to last (both included) with their '\n's, as held: not for bits.
    std::string_view StoredLines(std::size_t first, std::size_t last) const {
        return std::string_view(Text).substr(Start(first), End(last) + 1 - Start(first));
    }

private:
    enum class TForm { Lines, Bits, Formatted };
    // Where line i's '\n' stands, and where the line starts.
    std::size_t End(std::size_t i) const {
        return Width != 0 ? (i + 1) * Width - 1 : std::size_t{Ends[i]};
    }
    std::size_t Start(std::size_t i) const { return i == 0 ? 0 : End(i - 1) + 1; }

    TForm Form = TForm::Lines;
    std::size_t Rows = 0;
    std::string Text;
    // Lines of one width have Width and no Ends.
    std::vector<std::uint32_t> Ends;
    std::uint32_t Width = 0;
    TBitRows BitsHeld;
};

struct TTableOptions {
    // Threads to use; 0 means one per core, except where one thread is faster: small tables,
    // and compiled tables that cost less to compute than to copy and are not reshaped.
    unsigned Threads = 0;
    // Once set, no further block is handed over; planning and the workers look at it after
    // every row and every tabulated entry, so a run stops within a few milliseconds.
    const std::atomic<bool>* Cancel = nullptr;
    // Rows made but not yet handed over never take more than about this many bytes, however
    // long the rows are and however many threads there are.
    std::size_t PendingBytes = std::size_t{32} << 20;
    // A table whose rows can take more bytes than this (text, line ends and a 4-byte offset
    // per row, at the longest that the plan allows every row to grow), or that has more rows
    // than RowLimit, is refused before its first row. 0 means no bound.
    std::uint64_t ByteLimit = 0;
    std::uint64_t RowLimit = 0;
    // Rewrites a block's bytes on the worker that made it, before it is handed over (the
    // command line formats its rows there, by TRowBlock::Rewrite). A
    // rewritten block may be up to ReshapeGrowth times its size, which the pending-bytes
    // bound counts.
    std::function<void(TRowBlock&)> Reshape;
    std::uint64_t ReshapeGrowth = 1;
    // Hands the rows of a table that compiles, over fewer than 64 variables, as bits
    // (TRowBlock::BitRows), which ByteLimit then counts; Reshape is not called for them.
    bool Bits = false;
    // With Bits, a table with choices comes as lines all the same: for a reader that makes
    // lines from bits with a program of its own, which knows no choices.
    bool ChoiceLines = false;
    // Where it gives a template for a compiled table (its variable count, result layout and
    // digit places), that table's rows come as its rows in that shape
    // (TRowBlock::Formatted), made as fast as its text; Reshape is not called for them,
    // nor counted by ReshapeGrowth. Not used with Bits.
    std::function<std::optional<TRowTemplate>(const TCompiledTable& table)> Template;
};

// How the making of a table ended.
enum class TTableEnd { Complete, Cancelled, TooLarge, OutOfMemory };

struct TTableSummary {
    TTableEnd End = TTableEnd::Complete;
    // Rows handed over; all of them only when Complete. Past 2^64 the count saturates.
    std::uint64_t Rows = 0;
};

// The number of rows over n variables, 2^n, or UINT64_MAX when that does not fit.
std::uint64_t TableRowCount(std::size_t variableCount);

// The decimal text of 2^n, for any n.
std::string PowerOfTwoText(std::size_t n);

// The most bytes that one row "<combination> || <result>\n" of the expression can take
// without a plan: a result is never longer than the substituted text, which is as long as
// the expression.
std::uint64_t RowByteBound(std::string_view expression, std::string_view variables);

// The most bytes that one row can take as the table's plan bounds it, which is what a table
// with a ByteLimit is judged by: exact for every ';'-separated part (outside parentheses)
// whose inputs take at most 2^16 values, where the plan can afford to try them all.
std::uint64_t PlannedRowByteBound(std::string_view expression, std::string_view variables);

// Makes the rows "<combination> || <result>" of the expression over the variable list, from
// the all-'0' combination to the all-'1' one, the first variable changing fastest (one row
// with an empty combination when the list is empty). The variable list and the expression
// are used as given: every character of the list is a variable, and the i-th one is replaced
// by the i-th digit in list order, as SubstituteValues does. Blocks are handed to `deliver`
// on the calling thread, in order, each at most a few megabytes (or one row, when a row is
// longer). A failed allocation ends the table as OutOfMemory, with the rows handed over so
// far; nothing is thrown.
TTableSummary ProduceTable(std::string_view expression, std::string_view variables,
                           const TTableOptions& options,
                           const std::function<void(TRowBlock&&)>& deliver);

} // namespace Analizator
