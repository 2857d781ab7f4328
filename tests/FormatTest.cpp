// The table's formats, written out whole for small tables and compared byte for byte.
#include "Format.h"

#include <gtest/gtest.h>

namespace {

// Writes the table whose lines are given, as the run would hand them over in one block.
std::string Written(TTableFormat format, const std::string& variables,
                    const std::string& expression, const std::vector<std::string>& lines) {
    TTableWriter writer(format, variables, expression);
    TRowBlock block;
    for (const std::string& line : lines) {
        block.Bytes += line;
        block.Ends.push_back(static_cast<std::uint32_t>(block.Bytes.size()));
        block.Bytes += '\n';
    }
    std::string out;
    writer.Begin(out);
    writer.Rows(block, out);
    writer.End(out);
    return out;
}

} // namespace

TEST(TableWriter, EveryFormatOfASmallTable) {
    const std::vector<std::string> lines{"00 || 0;1", "10 || 1;0", "01 || ?", "11 || \xB9,\"|&^;b"};
    struct TCase {
        TTableFormat Format;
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
        SCOPED_TRACE(std::string(TableFormatName(c.Format)));
        EXPECT_EQ(Written(c.Format, "ab", "a*b;~a", lines), c.Expected);
    }
}

TEST(TableWriter, EscapesWhatEachFormatNeedsInHeadersAndCells) {
    // A hand-typed list of non-letters, a tab and a backslash in a leftover, no variables.
    struct TCase {
        TTableFormat Format;
        std::string Variables, Expression;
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
    std::string first, second;
    writer.Row("0 || 0", first);
    writer.Row("1 || 1", second);
    EXPECT_EQ(first, "\n[\"0\",\"0\"]");
    EXPECT_EQ(second, ",\n[\"1\",\"1\"]");
}

TEST(TableWriter, FormatNames) {
    for (TTableFormat format : {TTableFormat::Text, TTableFormat::Csv, TTableFormat::Tsv,
                                TTableFormat::Markdown, TTableFormat::Latex, TTableFormat::Json}) {
        TTableFormat parsed = TTableFormat::Text;
        ASSERT_TRUE(ParseTableFormat(TableFormatName(format), parsed));
        EXPECT_EQ(parsed, format);
    }
    TTableFormat parsed = TTableFormat::Csv;
    EXPECT_FALSE(ParseTableFormat("CSV", parsed));
    EXPECT_EQ(TableFormatExtension(TTableFormat::Markdown), "md");
    EXPECT_EQ(TableFormatExtension(TTableFormat::Latex), "tex");
}
