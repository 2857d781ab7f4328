// A truth table written out in one of several formats, streamed block by block, as UTF-8:
// the table's own lines, or a table with a header row for spreadsheets, notes, reports and
// scripts.
#pragma once

#include "analysis/CompiledTable.h"
#include "analysis/Encoding.h"
#include "analysis/Table.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Analizator {

enum class TTableFormat { Text, Csv, Tsv, Markdown, Latex, Json };

// The format of a name: "text", "csv", "tsv", "markdown", "latex" or "json"; false for any
// other name.
bool ParseTableFormat(std::string_view name, TTableFormat& format);

// The format's name, as ParseTableFormat takes it.
std::string_view TableFormatName(TTableFormat format);

// The file name extension of the format, without the dot: "txt", "csv", "tsv", "md", "tex",
// "json".
std::string_view TableFormatExtension(TTableFormat format);

// The names of every format, in the order of TTableFormat, joined by ", ": what --format and
// a list of formats offer.
std::string TableFormatNames();

// The format as a file dialog offers it, Polish, its title and extension: "Tekst (*.txt)",
// "CSV (*.csv)", "TSV (*.tsv)", "Markdown (*.md)", "LaTeX (*.tex)", "JSON (*.json)".
std::string TableFormatFilter(TTableFormat format);

// The MIME type of a file in the format: "text/plain", "text/csv",
// "text/tab-separated-values", "text/markdown", "text/x-tex", "application/json".
std::string_view TableFormatMimeType(TTableFormat format);

// The ';'-separated parts of an expression, as the formats head their columns: the text split
// at every ';', one part more than it has ';'.
std::vector<std::string_view> SplitExpressions(std::string_view expression);

// The cells of a row's result under `parts` expression columns: the result split at ';' when
// it has that many parts, otherwise (the marker "?", say) the whole result in every column.
std::vector<std::string_view> ResultCells(std::string_view result, std::size_t parts);

// Returns the UTF-8 text as a JSON string, quotes included.
std::string JsonString(std::string_view utf8);

// How one format writes a table: the formats differ in nothing but these data, so a format
// is one more row of them. A table is TableOpen, the columns' letters (when ColumnLetter is
// set), the header, the rule under it, the rows and TableClose; a row is Lead (FirstLead for
// the table's first), Open, its cells between Separators, and Close. A cell is its text
// between Quotes, each character written as Escapes say; a cell holding any of WrapWhen goes
// between two Wraps besides.
struct TFormatRules {
    struct TEscape {
        char Character;
        std::string_view Written;
    };
    TTableFormat Format = TTableFormat::Text;
    std::string_view Name{};
    std::string_view Extension{};
    // What a file dialog calls it, and what a download declares.
    std::string_view Title{};
    std::string_view MimeType{};
    // The table's own lines, each followed by Close: no header, no cells.
    bool Lines = false;
    std::string_view TableOpen{};
    char ColumnLetter = '\0';
    std::string_view ColumnsBetween{}, ColumnsClose{};
    // The header as two lists (variables, expressions), each a row, after its label, and
    // RowsOpen before the rows; otherwise one row of both.
    bool HeaderLists = false;
    std::string_view VariablesLabel{}, ExpressionsLabel{}, RowsOpen{};
    // Under the header: RuleOpen, RuleCell for every column, RuleClose.
    std::string_view RuleOpen{}, RuleCell{}, RuleClose{};
    std::string_view FirstLead{}, Lead{}, Open{}, Separator{}, Close{}, Quote{};
    std::string_view TableClose{};
    std::vector<TEscape> Escapes{};
    // Control characters that Escapes leave alone written as JSON escapes them.
    bool EscapeControls = false;
    std::string_view WrapWhen{};
    std::string_view Wrap{};
};

// The rules of every format, in the order of TTableFormat.
const std::vector<TFormatRules>& FormatRules();

// Writes the rows of one table. `Text` is the table's lines as the window shows them, each
// followed by '\n', and nothing else. Every other format has a header row and one column per
// variable (headed by the variable's own character, in list order) and one per
// ';'-separated part of the expression (headed by that part's text); a row's cells are its
// combination's digits and its result split at ';', or, when the result has another number
// of parts than the expression (the marker "?", say), the whole result in every expression
// column. Cells are escaped as the format needs (FormatRules):
// - csv: RFC 4180, comma-separated, lines ended by CR LF, a cell in double quotes (its
//   quotes doubled) when it holds a comma, a quote, a CR or a LF;
// - tsv: tab-separated, lines ended by LF; a tab, CR, LF or backslash in a cell is written
//   as \t, \r, \n or \\;
// - markdown: a pipe table; '|' and '\' in a cell are escaped by a backslash;
// - latex: a tabular, the variables' columns set off from the expressions' by a rule; the
//   LaTeX specials (# $ % & ~ _ ^ \ { } < > |) are written as commands;
// - json: one object {"variables": [...], "expressions": [...], "rows": [[...], ...]} of
//   strings, one array per row, cells as in the other formats.
// Texts come in as Windows-1250 bytes (the table's own) and go out as UTF-8.
class TTableWriter {
public:
    // The table of `expression` over `variables` (the variable list as the run used it).
    TTableWriter(TTableFormat format, std::string_view variables, std::string_view expression);
    // Appends what comes before the first row. The header of a long expression is as long as
    // it, or longer once escaped: where `spill` is given, it is handed `out` whenever `out`
    // has grown past a megabyte, and is to write and empty it.
    void Begin(std::string& out, const std::function<void(std::string&)>& spill = {}) const;
    // Appends the rows of a block of the table's lines, in order. A writer may be used from
    // several threads at once, for different blocks.
    void Rows(const TRowBlock& rows, std::string& out) const;
    // Appends rows first to last of a block (both included, within its Count): rows held
    // as bits are made a word of 64 rows at a time from the format's row template.
    void Rows(const TRowBlock& rows, std::size_t first, std::size_t last, std::string& out) const;
    // Appends one row, a line of the table.
    void Row(std::string_view line, std::string& out) const;
    // Appends what comes after the last row.
    void End(std::string& out) const;
    // The most bytes that Row can write for one byte of a line, whatever the line; and the
    // same for a writer of `expression` in `format`, without making one.
    std::uint64_t Growth() const { return GrowthOf(Rules.Format, PartCount); }
    static std::uint64_t Growth(TTableFormat format, std::string_view expression);
    // The most bytes that one byte of a result becomes in a cell of `format`.
    static std::uint64_t CellGrowth(TTableFormat format);
    // The row that Row writes for every row of a compiled table, with where its digits go;
    // nothing when such a row has not one cell per column (another variable count, digits
    // in a result that does not split into the expression's parts), or when it is longer
    // than 4 MB (its copies would each be as long).
    std::optional<TRowTemplate> Template(const TCompiledTable& table) const;

private:
    // Whether the text needs neither conversion nor escaping in this format.
    bool Plain(std::string_view text) const;
    static std::uint64_t GrowthOf(TTableFormat format, std::size_t parts);
    // Whether the text's cell goes between the format's Wraps.
    bool Wrapped(std::string_view text) const;
    void Cell(std::string_view text, std::string& out) const;
    // The bytes that Cell appends for the text.
    std::size_t CellLength(std::string_view text) const;
    // Appends one character of a cell's UTF-8 as the format escapes it.
    void Escape(char c, std::string& out) const;
    // Appends a cell's text, converted and escaped, without its quotes or wraps.
    void Escape(std::string_view text, std::string& out) const;
    // A header row of the variables' cells, the expressions' cells, or both.
    void HeaderCells(bool variables, bool expressions, std::string& out,
                     const std::function<void(std::string&)>& spill) const;

    const TFormatRules& Rules;
    std::string Variables;
    // The expression whole, not a text per part: a long one may have millions of parts.
    std::string Expression;
    std::size_t PartCount = 1;
    TUtf8Encoder Encoder;
    std::array<bool, 128> Special{};
    std::array<std::string_view, 256> EscapeOf{};
    std::array<bool, 256> Wraps{};
};

} // namespace Analizator
