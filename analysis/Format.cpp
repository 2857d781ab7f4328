#include "Format.h"

#include "CompiledTable.h"

#include <algorithm>
#include <array>

namespace {

void AppendJsonString(std::string_view utf8, std::string& out) {
    static constexpr char Hex[] = "0123456789abcdef";
    out += '"';
    for (char c : utf8) {
        auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

const TFormatRules& RulesOf(TTableFormat format) {
    for (const TFormatRules& rules : FormatRules()) {
        if (rules.Format == format) {
            return rules;
        }
    }
    return FormatRules().front();
}

} // namespace

const std::vector<TFormatRules>& FormatRules() {
    static const std::vector<TFormatRules> rules{
        {.Format = TTableFormat::Text,
         .Name = "text",
         .Extension = "txt",
         .Lines = true,
         .Close = "\n"},
        {.Format = TTableFormat::Csv,
         .Name = "csv",
         .Extension = "csv",
         .Separator = ",",
         .Close = "\r\n",
         .Escapes = {{'"', "\"\""}},
         .WrapWhen = ",\"\r\n",
         .Wrap = "\""},
        {.Format = TTableFormat::Tsv,
         .Name = "tsv",
         .Extension = "tsv",
         .Separator = "\t",
         .Close = "\n",
         .Escapes = {{'\t', "\\t"}, {'\r', "\\r"}, {'\n', "\\n"}, {'\\', "\\\\"}}},
        {.Format = TTableFormat::Markdown,
         .Name = "markdown",
         .Extension = "md",
         .RuleOpen = "|",
         .RuleCell = "---|",
         .RuleClose = "\n",
         .Open = "| ",
         .Separator = " | ",
         .Close = " |\n",
         .Escapes = {{'|', "\\|"}, {'\\', "\\\\"}}},
        {.Format = TTableFormat::Latex,
         .Name = "latex",
         .Extension = "tex",
         .TableOpen = "\\begin{tabular}{",
         .ColumnLetter = 'c',
         .ColumnsBetween = "|",
         .ColumnsClose = "}\n",
         .RuleOpen = "\\hline\n",
         .Separator = " & ",
         .Close = " \\\\\n",
         .TableClose = "\\end{tabular}\n",
         .Escapes = {{'#', "\\#"},
                     {'$', "\\$"},
                     {'%', "\\%"},
                     {'&', "\\&"},
                     {'_', "\\_"},
                     {'{', "\\{"},
                     {'}', "\\}"},
                     {'~', "\\textasciitilde{}"},
                     {'^', "\\textasciicircum{}"},
                     {'\\', "\\textbackslash{}"},
                     {'<', "\\textless{}"},
                     {'>', "\\textgreater{}"},
                     {'|', "\\textbar{}"}}},
        {.Format = TTableFormat::Json,
         .Name = "json",
         .Extension = "json",
         .HeaderLists = true,
         .VariablesLabel = "{\"variables\":",
         .ExpressionsLabel = ",\"expressions\":",
         .RowsOpen = ",\"rows\":[",
         .FirstLead = "\n",
         .Lead = ",\n",
         .Open = "[",
         .Separator = ",",
         .Close = "]",
         .Quote = "\"",
         .TableClose = "\n]}\n",
         .Escapes = {{'"', "\\\""}, {'\\', "\\\\"}},
         .EscapeControls = true},
    };
    return rules;
}

std::vector<std::string_view> SplitExpressions(std::string_view expression) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = expression.find(';', start);
        parts.push_back(expression.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

std::vector<std::string_view> ResultCells(std::string_view result, std::size_t parts) {
    if (static_cast<std::size_t>(std::count(result.begin(), result.end(), ';')) + 1 == parts) {
        return SplitExpressions(result);
    }
    return std::vector<std::string_view>(parts, result);
}

std::string JsonString(std::string_view utf8) {
    std::string out;
    AppendJsonString(utf8, out);
    return out;
}

bool ParseTableFormat(std::string_view name, TTableFormat& format) {
    for (const TFormatRules& known : FormatRules()) {
        if (known.Name == name) {
            format = known.Format;
            return true;
        }
    }
    return false;
}

std::string_view TableFormatName(TTableFormat format) {
    return RulesOf(format).Name;
}

std::string_view TableFormatExtension(TTableFormat format) {
    return RulesOf(format).Extension;
}

TTableWriter::TTableWriter(TTableFormat format, std::string_view variables,
                           std::string_view expression)
    : Rules(RulesOf(format)), Variables(variables) {
    for (std::string_view part : SplitExpressions(expression)) {
        Expressions.emplace_back(part);
    }
    for (const TFormatRules::TEscape& escape : Rules.Escapes) {
        auto byte = static_cast<unsigned char>(escape.Character);
        EscapeOf[byte] = escape.Written;
        LongestEscape = std::max(LongestEscape, escape.Written.size());
        if (byte < Special.size()) {
            Special[byte] = true;
        }
    }
    if (Rules.EscapeControls) {
        LongestEscape = std::max<std::size_t>(LongestEscape, 6);
    }
    for (char c : Rules.WrapWhen) {
        auto byte = static_cast<unsigned char>(c);
        Wraps[byte] = true;
        if (byte < Special.size()) {
            Special[byte] = true;
        }
    }
}

bool TTableWriter::Plain(std::string_view text) const {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80 || byte < 0x20 || Special[byte]) {
            return false;
        }
    }
    return true;
}

void TTableWriter::Cell(std::string_view text, std::string& out) const {
    // Most cells are digits: nothing to convert or escape.
    if (Plain(text)) {
        out += Rules.Quote;
        out += text;
        out += Rules.Quote;
        return;
    }
    std::string utf8;
    Encoder.Append(utf8, text);
    const bool wrapped = std::any_of(utf8.begin(), utf8.end(),
                                     [&](char c) { return Wraps[static_cast<unsigned char>(c)]; });
    out += Rules.Quote;
    if (wrapped) {
        out += Rules.Wrap;
    }
    for (char c : utf8) {
        Escape(c, out);
    }
    if (wrapped) {
        out += Rules.Wrap;
    }
    out += Rules.Quote;
}

void TTableWriter::Escape(char c, std::string& out) const {
    auto byte = static_cast<unsigned char>(c);
    if (!EscapeOf[byte].empty()) {
        out += EscapeOf[byte];
    } else if (Rules.EscapeControls && byte < 0x20) {
        static constexpr char Hex[] = "0123456789abcdef";
        out += "\\u00";
        out += Hex[byte >> 4];
        out += Hex[byte & 0xF];
    } else {
        out += c;
    }
}

void TTableWriter::Cells(const std::vector<std::string>& cells, std::string& out) const {
    out += Rules.Open;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i > 0) {
            out += Rules.Separator;
        }
        Cell(cells[i], out);
    }
    out += Rules.Close;
}

void TTableWriter::Begin(std::string& out) const {
    if (Rules.Lines) {
        return;
    }
    std::vector<std::string> variables;
    for (char variable : Variables) {
        variables.emplace_back(1, variable);
    }
    out += Rules.TableOpen;
    if (Rules.ColumnLetter != '\0') {
        out.append(Variables.size(), Rules.ColumnLetter);
        out += Rules.ColumnsBetween;
        out.append(Expressions.size(), Rules.ColumnLetter);
        out += Rules.ColumnsClose;
    }
    if (Rules.HeaderLists) {
        out += Rules.VariablesLabel;
        Cells(variables, out);
        out += Rules.ExpressionsLabel;
        Cells(Expressions, out);
        out += Rules.RowsOpen;
    } else {
        std::vector<std::string> header = variables;
        header.insert(header.end(), Expressions.begin(), Expressions.end());
        Cells(header, out);
    }
    if (!Rules.RuleOpen.empty() || !Rules.RuleCell.empty()) {
        out += Rules.RuleOpen;
        for (std::size_t i = 0; i < Variables.size() + Expressions.size(); ++i) {
            out += Rules.RuleCell;
        }
        out += Rules.RuleClose;
    }
}

void TTableWriter::Row(std::string_view line, std::string& out) const {
    if (Rules.Lines) {
        Encoder.Append(out, line);
        out += Rules.Close;
        return;
    }
    const std::size_t n = std::min(Variables.size(), line.size());
    const std::string_view combination = line.substr(0, n);
    const std::string_view result = line.substr(std::min(line.size(), n + RowSeparator.size()));
    if (!Rules.Lead.empty()) {
        // Only the first row of a table has a combination of zeros alone.
        bool first = combination.find_first_not_of('0') == std::string_view::npos;
        out += first ? Rules.FirstLead : Rules.Lead;
    }
    const std::string_view open = Rules.Open, separator = Rules.Separator, close = Rules.Close,
                           quote = Rules.Quote;
    const bool split =
        static_cast<std::size_t>(std::count(result.begin(), result.end(), ';')) + 1 ==
        Expressions.size();
    if (Plain(result) && separator.size() == 1 && quote.empty() && open.empty()) {
        // One-character separators, the usual row: each digit and its separator, then the
        // result with its ';' turned into separators (or whole in every column), then the
        // line's end.
        const char one = separator[0];
        const std::size_t parts = split ? 1 : Expressions.size();
        std::size_t at = out.size();
        out.resize(at + 2 * n + parts * (result.size() + 1) + close.size());
        char* p = out.data() + at;
        for (std::size_t i = 0; i < n; ++i) {
            *p++ = combination[i];
            *p++ = one;
        }
        for (std::size_t part = 0; part < parts; ++part) {
            for (char c : result) {
                *p++ = c == ';' && split ? one : c;
            }
            *p++ = one;
        }
        if (n + parts > 0) {
            --p;
        }
        for (char c : close) {
            *p++ = c;
        }
        out.resize(static_cast<std::size_t>(p - out.data()));
        return;
    }
    if (Plain(result)) {
        // The usual row, digits and operators only: written straight, no cell escaped.
        const std::size_t cellEnds = quote.size() * 2 + separator.size();
        const std::size_t most = open.size() + close.size() + n +
                                 (n + Expressions.size()) * cellEnds +
                                 result.size() * (split ? 1 : Expressions.size());
        std::size_t at = out.size();
        out.resize(at + most);
        char* p = out.data() + at;
        // The pieces are a few bytes: a loop beats a call to memcpy for each.
        auto put = [&p](std::string_view text) {
            for (char c : text) {
                *p++ = c;
            }
        };
        put(open);
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) {
                put(separator);
            }
            put(quote);
            *p++ = combination[i];
            put(quote);
        }
        std::size_t start = 0;
        for (std::size_t i = 0; i < Expressions.size(); ++i) {
            if (n > 0 || i > 0) {
                put(separator);
            }
            put(quote);
            if (split) {
                std::size_t end = std::min(result.find(';', start), result.size());
                put(result.substr(start, end - start));
                start = end + 1;
            } else {
                put(result);
            }
            put(quote);
        }
        put(close);
        out.resize(static_cast<std::size_t>(p - out.data()));
        return;
    }
    out += open;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            out += separator;
        }
        Cell(combination.substr(i, 1), out);
    }
    const std::vector<std::string_view> cells = ResultCells(result, Expressions.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (n > 0 || i > 0) {
            out += separator;
        }
        Cell(cells[i], out);
    }
    out += close;
}

std::uint64_t TTableWriter::Growth() const {
    // A result byte grows most by escaping ("\\textasciicircum{}" for '^' is 18 bytes, JSON's
    // "\\u00XX" 6) or conversion (3 bytes of UTF-8), and is repeated in every expression
    // column when the result does not split; a digit of the combination by its separator.
    const std::uint64_t perByte = std::max<std::uint64_t>(LongestEscape, 3);
    return perByte * std::max<std::uint64_t>(Expressions.size(), 1) + 8;
}

std::optional<TRowTemplate> TTableWriter::Template(const TCompiledTable& table) const {
    const std::string& layout = table.ResultLayout();
    const std::vector<std::size_t>& digits = table.ResultDigitPlaces();
    const std::size_t n = table.VariableCount();
    if (Rules.Lines) {
        return LineTemplate(n, layout, digits, Rules.Close);
    }
    if (n != Variables.size() || !Rules.Lead.ends_with(Rules.FirstLead) || !IsAscii(layout)) {
        return std::nullopt;
    }
    // The result's cells as Row cuts them: at every ';', or the whole result in every column
    // (which no digit may then stand in).
    std::vector<std::pair<std::size_t, std::size_t>> cells;
    if (static_cast<std::size_t>(std::count(layout.begin(), layout.end(), ';')) + 1 ==
        Expressions.size()) {
        std::size_t start = 0;
        for (std::string_view part : SplitExpressions(layout)) {
            cells.emplace_back(start, part.size());
            start += part.size() + 1;
        }
    } else if (digits.empty()) {
        cells.assign(Expressions.size(), {0, layout.size()});
    } else {
        return std::nullopt;
    }
    TRowTemplate shape;
    std::string& row = shape.Bytes;
    row += Rules.Lead;
    shape.FirstRowSkip = Rules.Lead.size() - Rules.FirstLead.size();
    row += Rules.Open;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            row += Rules.Separator;
        }
        row += Rules.Quote;
        shape.CombinationPlaces.push_back(static_cast<std::uint32_t>(row.size()));
        row += '0';
        row += Rules.Quote;
    }
    // A plain cell is written straight, as Row writes every cell of a plain result; any
    // other as Cell escapes it. A digit is plain in every format.
    auto next = digits.begin();
    for (std::size_t k = 0; k < cells.size(); ++k) {
        if (n > 0 || k > 0) {
            row += Rules.Separator;
        }
        const auto [start, length] = cells[k];
        const std::string_view text = std::string_view(layout).substr(start, length);
        const bool plain = Plain(text);
        const bool wrapped = !plain && std::any_of(text.begin(), text.end(), [&](char c) {
            return Wraps[static_cast<unsigned char>(c)];
        });
        row += Rules.Quote;
        if (wrapped) {
            row += Rules.Wrap;
        }
        for (std::size_t j = 0; j < text.size(); ++j) {
            if (next != digits.end() && *next == start + j) {
                shape.DigitPlaces.push_back(static_cast<std::uint32_t>(row.size()));
                row += '0';
                ++next;
            } else if (plain) {
                row += text[j];
            } else {
                Escape(text[j], row);
            }
        }
        if (wrapped) {
            row += Rules.Wrap;
        }
        row += Rules.Quote;
    }
    row += Rules.Close;
    if (shape.DigitPlaces.size() != digits.size()) {
        return std::nullopt;
    }
    return shape;
}

void TTableWriter::Rows(const TRowBlock& rows, std::string& out) const {
    if (rows.Count() > 0) {
        Rows(rows, 0, rows.Count() - 1, out);
    }
}

void TTableWriter::Rows(const TRowBlock& rows, std::size_t first, std::size_t last,
                        std::string& out) const {
    if (rows.Bits.Table) {
        const TCompiledTable& table = *rows.Bits.Table;
        if (std::optional<TRowTemplate> shape = Template(table)) {
            rows.Bits.AppendRows(*shape, first, last, out);
            return;
        }
        std::string scratch;
        for (std::size_t i = first; i <= last; ++i) {
            Row(rows.Line(i, scratch), out);
        }
        return;
    }
    for (std::size_t i = first; i <= last; ++i) {
        Row(rows.Line(i), out);
    }
}

void TTableWriter::End(std::string& out) const {
    out += Rules.TableClose;
}
