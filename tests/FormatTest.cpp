// The table's formats, written out whole for small tables and compared byte for byte.
#include "analysis/Format.h"
#include "analysis/CompiledTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

using namespace Analizator;

namespace {

// Writes the table whose lines are given, as the run would hand them over in one block.
std::string Written(TTableFormat format, const std::string& variables,
                    const std::string& expression, const std::vector<std::string>& lines) {
    // The format, the variables and the expression are fixed here, so the block below carries only
    // the rows' text.
    TTableWriter writer(format, variables, expression);
    TRowBlock block;
    for (const std::string& line : lines) {
        block.AppendLine(line);
    }
    std::string out;
    // Begin, Rows and End append to the same string in this order. In the Text format the first
    // and last add nothing, so the result there is just the lines.
    writer.Begin(out);
    writer.Rows(block, out);
    writer.End(out);
    return out;
}

} // namespace

TEST(TableWriter, EveryFormatOfASmallTable) {
    // The first variable changes fastest, so 10 comes before 01. A lone "?" stands for the whole
    // row and is repeated in both expression columns. The byte \xB9 is "ą" in Windows-1250 and is
    // expected as UTF-8 in every format. In the last line only the ";" parts the columns, giving
    // ą,"|&^ and b.
    const std::vector<std::string> lines{"00 || 0;1", "10 || 1;0", "01 || ?", "11 || \xB9,\"|&^;b"};
    struct TCase {
        TTableFormat Format;
        // The quoting differs by format for the same cell: CSV wraps it in quotes for its comma
        // and doubles the inner quote, TSV leaves it as it is, Markdown escapes only the bar, and
        // JSON only the quote.
        std::string Expected;
    } const cases[] = {
        {TTableFormat::Text, "00 || 0;1\n10 || 1;0\n01 || ?\n11 || ą,\"|&^;b\n"},
        {TTableFormat::Csv,
         "a,b,a*b,~a\r\n0,0,0,1\r\n1,0,1,0\r\n0,1,?,?\r\n1,1,\"ą,\"\"|&^\",b\r\n"},
        {TTableFormat::Tsv,
         "a\tb\ta*b\t~a\n0\t0\t0\t1\n1\t0\t1\t0\n0\t1\t?\t?\n1\t1\tą,\"|&^\tb\n"},
        {TTableFormat::Markdown,
         "| a | b | a*b | ~a |\n|---|---|---|---|\n| 0 | 0 | 0 | 1 |\n"
         "| 1 | 0 | 1 | 0 |\n| 0 | 1 | ? | ? |\n| 1 | 1 | ą,\"\\|&^ | b |\n"},
        {TTableFormat::Latex,
         "\\begin{tabular}{cc|cc}\na & b & a*b & \\textasciitilde{}a \\\\\n\\hline\n"
         "0 & 0 & 0 & 1 \\\\\n1 & 0 & 1 & 0 \\\\\n0 & 1 & ? & ? \\\\\n"
         "1 & 1 & ą,\"\\textbar{}\\&\\textasciicircum{} & b \\\\\n\\end{tabular}\n"},
        {TTableFormat::Json,
         "{\"variables\":[\"a\",\"b\"],\"expressions\":[\"a*b\",\"~a\"],\"rows\":[\n"
         "[\"0\",\"0\",\"0\",\"1\"],\n[\"1\",\"0\",\"1\",\"0\"],\n"
         "[\"0\",\"1\",\"?\",\"?\"],\n[\"1\",\"1\",\"ą,\\\"|&^\",\"b\"]\n]}\n"},
    };
    for (const TCase& c : cases) {
        // The trace names the format, since a failure would otherwise show only the two strings.
        SCOPED_TRACE(std::string(TableFormatName(c.Format)));
        EXPECT_EQ(Written(c.Format, "ab", "a*b;~a", lines), c.Expected);
    }
}

TEST(TableWriter, EscapesWhatEachFormatNeedsInHeadersAndCells) {
    // A hand-typed list of non-letters, a tab and a backslash in a leftover, no variables.
    struct TCase {
        TTableFormat Format;
        // Each character of Variables is a column of its own, so the CSV variables ," give two
        // headers, the first quoted for the comma and the second written as four quotes.
        std::string Variables, Expression;
        // CSV leaves a tab and a backslash bare, while TSV must turn them into \t and \\, because
        // a raw tab would start another column. An empty expression still makes one column: with
        // no variables, CSV gives one blank line for the header and one for the row.
        std::vector<std::string> Lines;
        std::string Expected;
    } const cases[] = {
        {TTableFormat::Csv, ",\"", "x", {"00 || a\tb\\"}, "\",\",\"\"\"\",x\r\n0,0,a\tb\\\r\n"},
        {TTableFormat::Tsv, "*", "x", {"0 || a\tb\\"}, "*\tx\n0\ta\\tb\\\\\n"},
        {TTableFormat::Markdown,
         "|",
         "a\\b",
         {"0 || \\|"},
         "| \\| | a\\\\b |\n|---|---|\n| 0 | \\\\\\| |\n"},
        {TTableFormat::Latex,
         "_",
         "#$%{}<>~",
         {"0 || \\"},
         "\\begin{tabular}{c|c}\n\\_ & "
         "\\#\\$\\%\\{\\}\\textless{}\\textgreater{}\\textasciitilde{} "
         "\\\\\n\\hline\n0 & \\textbackslash{} \\\\\n\\end{tabular}\n"},
        {TTableFormat::Json,
         "",
         "",
         {" || \x01\\"},
         "{\"variables\":[],\"expressions\":[\"\"],\"rows\":[\n[\"\\u0001\\\\\"]\n]}\n"},
        {TTableFormat::Csv, "", "", {" || "}, "\r\n\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(TableFormatName(c.Format)) + " " + c.Expression);
        EXPECT_EQ(Written(c.Format, c.Variables, c.Expression, c.Lines), c.Expected);
    }
}

TEST(TableWriter, JsonRowsAreJoinedRightAcrossBlocks) {
    // Blocks may be written on different threads: only the all-zero row opens the list.
    TTableWriter writer(TTableFormat::Json, "a", "a");
    // Each row goes to its own string, so the second cannot learn from the output whether a row
    // came before it. The separator therefore stands in front of a row and depends on that row's
    // digits alone, which also leaves no comma after the last row.
    std::string first, second;
    writer.Row("0 || 0", first);
    writer.Row("1 || 1", second);
    EXPECT_EQ(first, "\n[\"0\",\"0\"]");
    EXPECT_EQ(second, ",\n[\"1\",\"1\"]");
}

TEST(TableWriter, FormatNames) {
    for (TTableFormat format : {TTableFormat::Text, TTableFormat::Csv, TTableFormat::Tsv,
                                TTableFormat::Markdown, TTableFormat::Latex, TTableFormat::Json}) {
        // Set anew for each format, so that a value parsed in an earlier round cannot pass for
        // this one.
        TTableFormat parsed = TTableFormat::Text;
        ASSERT_TRUE(ParseTableFormat(TableFormatName(format), parsed));
        EXPECT_EQ(parsed, format);
    }
    TTableFormat parsed = TTableFormat::Csv;
    // Names are matched by case: "csv" is accepted in the loop above, "CSV" is not.
    EXPECT_FALSE(ParseTableFormat("CSV", parsed));
    EXPECT_EQ(TableFormatExtension(TTableFormat::Markdown), "md");
    EXPECT_EQ(TableFormatExtension(TTableFormat::Latex), "tex");
}

TEST(TableWriter, TheListOfFormatsThatEveryFrontEndOffers) {
    struct TCase {
        TTableFormat Format;
        std::string_view Filter, MimeType;
    } const cases[] = {
        {TTableFormat::Text, "Tekst (*.txt)", "text/plain"},
        {TTableFormat::Csv, "CSV (*.csv)", "text/csv"},
        {TTableFormat::Tsv, "TSV (*.tsv)", "text/tab-separated-values"},
        {TTableFormat::Markdown, "Markdown (*.md)", "text/markdown"},
        {TTableFormat::Latex, "LaTeX (*.tex)", "text/x-tex"},
        {TTableFormat::Json, "JSON (*.json)", "application/json"},
    };
    // An ASSERT, because the loop indexes FormatRules() by the positions of cases and a shorter
    // list would be read past its end.
    ASSERT_EQ(FormatRules().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Filter);
        // The list's order is the enum's, which the dialogs and the page's control follow.
        EXPECT_EQ(FormatRules()[i].Format, cases[i].Format);
        EXPECT_EQ(TableFormatFilter(cases[i].Format), cases[i].Filter);
        EXPECT_EQ(TableFormatMimeType(cases[i].Format), cases[i].MimeType);
    }
    // The names are joined in the same order as the rules, with a comma and a space between them.
    EXPECT_EQ(TableFormatNames(), "text, csv, tsv, markdown, latex, json");
}

namespace {

// Shared by the loops that must cover the whole enum; a new format has to be added here to be
// compared in the test below.
constexpr TTableFormat AllFormats[] = {TTableFormat::Text,  TTableFormat::Csv,
                                       TTableFormat::Tsv,   TTableFormat::Markdown,
                                       TTableFormat::Latex, TTableFormat::Json};

// The table written row by row from its lines, as the run makes them without a template.
std::string WrittenLineByLine(const TTableWriter& writer, const std::string& expression,
                              const std::string& variables) {
    std::string out;
    writer.Begin(out);
    TTableOptions options;
    // With neither Template nor Reshape set, the blocks arrive as plain lines, and Row formats
    // them one at a time. This is the slow reference that the faster ways are compared with.
    ProduceTable(expression, variables, options, [&](TRowBlock&& rows) {
        // Working space for Line, kept outside the loop so that it is reused from row to row; each
        // line is consumed before the next call.
        std::string scratch;
        for (std::size_t i = 0; i < rows.Count(); ++i) {
            writer.Row(rows.Line(i, scratch), out);
        }
    });
    writer.End(out);
    return out;
}

} // namespace

TEST(TableWriter, TablesMadeFromTheFormatsTemplateAreTheRowByRowBytes) {
    // Compiled tables: several parts and empty ones, digits at the row's end and far apart,
    // one word of rows and many blocks, rows of a few widths; and texts that do not compile,
    // which keep to the line-by-line way.
    struct TCase {
        // The variables are listed apart from the expression, because a table may have more of
        // them than its expression uses, or have them in another order, as in "bazyx".
        std::string Expression, Variables;
    } const cases[] = {
        {"a*b;~a", "abcdef"},
        {"a;;;;;;;bcdef", "abcdef"},
        {";a^b;;c>d=e;", "abcde"},
        {"(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l", "abcdefghijkl"},
        {"", "abcd"},
        {"a+b", "bazyx"},
        {"ab+c", "abc"},
        {"~~a+b c", "abcde"},
        {"a;b?", "abcdef"},
        // Pieces apart: leftovers that each format escapes or quotes, constants, '?'.
        {"a b;c,d", "abcde"},
        {"(a+b) + c ~~1;|d\\", "abcde"},
        {"a&b_c%;\"d\"", "abcde"},
        {"\te", "abcde"},
        {"(a+b)c;d;e^a?", "abcde"},
        {" ", "abcde"},
        // Rows of a few widths: choices before and after escaped leftovers.
        {"~~(a+b)c d;a+ b", "abcde"},
        {"a\"~~b,~~~c|d e\\", "abcdefg"},
    };
    // A fixed seed gives the same cuts on every run, so a failure can be repeated.
    std::mt19937 random(18);
    for (const TCase& c : cases) {
        // Tells which path the run is expected to take. Fewer than four variables count as not
        // compiled whatever the text: "ab+c" over "abc" has 8 rows, and all 8 must go through
        // Reshape.
        const bool compiles =
            TCompiledTable::CompileWithChoices(c.Expression, c.Variables).has_value() &&
            c.Variables.size() >= 4;
        for (TTableFormat format : AllFormats) {
            const TTableWriter writer(format, c.Variables, c.Expression);
            // Made once per format and compared with all four pairings of threads and pending
            // bytes, since neither setting may change a byte of the output.
            const std::string expected = WrittenLineByLine(writer, c.Expression, c.Variables);
            for (unsigned threads : {1u, 4u}) {
                // The small limit is less than even a modest table: "a*b;~a" over six variables
                // takes 64 rows of 17 bytes in CSV, 1088 in all. The large one is 32 MB.
                for (std::size_t pending : {std::size_t{300}, std::size_t{32} << 20}) {
                    SCOPED_TRACE(c.Expression + " in " + std::string(TableFormatName(format)) +
                                 " on " + std::to_string(threads) + " threads, " +
                                 std::to_string(pending) + " bytes pending");
                    TTableOptions options;
                    options.Threads = threads;
                    options.PendingBytes = pending;
                    options.Template = [&](const TCompiledTable& table) {
                        return writer.Template(table);
                    };
                    // Rows that come from the template are never reshaped.
                    std::atomic<std::uint64_t> reshapedRows{0};
                    options.Reshape = [&](TRowBlock& rows) {
                        // Local to the call, so that concurrent calls share nothing but the
                        // counter and the const writer.
                        std::string formatted;
                        writer.Rows(rows, formatted);
                        // Counted before Rewrite, which replaces the block's lines with the
                        // formatted bytes.
                        reshapedRows += rows.Count();
                        rows.Rewrite(std::move(formatted));
                    };
                    std::string got;
                    writer.Begin(got);
                    TTableSummary summary =
                        ProduceTable(c.Expression, c.Variables, options,
                                     [&](TRowBlock&& rows) { got += rows.Bytes(); });
                    writer.End(got);
                    EXPECT_EQ(summary.End, TTableEnd::Complete);
                    EXPECT_EQ(summary.Rows, TableRowCount(c.Variables.size()));
                    // All rows or none: the bytes alone would also match if a compiled table had
                    // quietly fallen back to Reshape, and only the count shows that the template
                    // was used.
                    EXPECT_EQ(reshapedRows, compiles ? 0 : summary.Rows);
                    ASSERT_EQ(got, expected);

                    // The same table kept as bits, written in ranges that cut its words.
                    options.Bits = true;
                    // Both callbacks are cleared so that the blocks reach the consumer
                    // unformatted, and the formatting is left to the ranged Rows call below.
                    options.Template = nullptr;
                    options.Reshape = nullptr;
                    std::string fromBits;
                    writer.Begin(fromBits);
                    ProduceTable(c.Expression, c.Variables, options, [&](TRowBlock&& rows) {
                        std::size_t first = 0;
                        // The test comes before Count() - 1 is computed, so an empty block writes
                        // nothing and the subtraction cannot wrap round.
                        while (first < rows.Count()) {
                            std::size_t last =
                                std::min<std::size_t>(rows.Count() - 1, first + random() % 150);
                            writer.Rows(rows, first, last, fromBits);
                            first = last + 1;
                        }
                    });
                    writer.End(fromBits);
                    ASSERT_EQ(fromBits, expected);
                }
            }
        }
    }
}

TEST(TableWriter, NoTemplateForAnotherShapeOfRow) {
    const TTableWriter writer(TTableFormat::Csv, "abc", "a;b");
    auto table = [](std::string_view expression, std::string_view variables) {
        // The result is dereferenced unchecked, so only texts that compile may be passed in.
        return *TCompiledTable::Compile(expression, variables);
    };
    EXPECT_TRUE(writer.Template(table("a;b", "abc")).has_value());
    EXPECT_FALSE(writer.Template(table("a;b", "ab")).has_value()) << "another variable count";
    // The writer has two expression columns, but "a+b" makes a single digit, which cannot fill
    // both.
    EXPECT_FALSE(writer.Template(table("a+b", "abc")).has_value()) << "a digit in every column";
    // A "?" stands for the whole row, so a table of one expression still fits the writer's two
    // columns.
    EXPECT_TRUE(writer.Template(table("a?", "abc")).has_value()) << "\"?\" in every column";
    // Each '\\' is 16 bytes in LaTeX: a row past 4 MB is formatted from its text instead.
    for (std::size_t length : {std::size_t{200} << 10, std::size_t{300} << 10}) {
        const std::string escaped = std::string("a").append(length, '\\');
        const TTableWriter latex(TTableFormat::Latex, "abc", escaped);
        EXPECT_EQ(latex.Template(table(escaped, "abc")).has_value(), length * 16 < (4u << 20))
            << length;
    }
}
