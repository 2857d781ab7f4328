#include "analysis/Format.h"

#include "analysis/CompiledTable.h"

#include <algorithm>
#include <array>

namespace Analizator {

namespace {

// A header spills what it has made past this, escaping a long part this much at a time.
constexpr std::size_t SpillBytes = std::size_t{1} << 20;
// Row also uses this as the line length from which it measures its output before writing.
constexpr std::size_t SpillPiece = std::size_t{1} << 16;
// The rows made from a template are its copies, each block's first and the rows handed over,
// every one formatted: past this a row is made as text and formatted once, on its own.
constexpr std::size_t TemplateBytesMost = std::size_t{4} << 20;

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

// Makes room in `out` for `more` bytes of a long row. A string grows to at least twice the
// room it had, and holds the old room while it moves: where what `out` holds is little, that
// room (a caller's guess at the row's size, say) is let go first and the row gets its length
// alone.
void ReserveForLongRow(std::string& out, std::size_t more) {
    if (out.size() + more <= out.capacity()) {
        return;
    }
    if (out.size() <= SpillPiece) {
        const std::string held = out;
        std::string().swap(out);
        out.reserve(held.size() + more);
        out += held;
        return;
    }
    out.reserve(out.size() + more);
}

// The reference points into the static list of FormatRules and stays valid for the rest of the
// program, which is why a writer can hold it as a member. A value outside the enumeration gets the
// first entry, the text format.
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
         .Title = "Tekst",
         .MimeType = "text/plain",
         .Lines = true,
         .Close = "\n"},
        {.Format = TTableFormat::Csv,
         .Name = "csv",
         .Extension = "csv",
         .Title = "CSV",
         .MimeType = "text/csv",
         .Separator = ",",
         .Close = "\r\n",
         .Escapes = {{'"', "\"\""}},
         .WrapWhen = ",\"\r\n",
         .Wrap = "\""},
        {.Format = TTableFormat::Tsv,
         .Name = "tsv",
         .Extension = "tsv",
         .Title = "TSV",
         .MimeType = "text/tab-separated-values",
         .Separator = "\t",
         .Close = "\n",
         .Escapes = {{'\t', "\\t"}, {'\r', "\\r"}, {'\n', "\\n"}, {'\\', "\\\\"}}},
        {.Format = TTableFormat::Markdown,
         .Name = "markdown",
         .Extension = "md",
         .Title = "Markdown",
         .MimeType = "text/markdown",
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
         .Title = "LaTeX",
         .MimeType = "text/x-tex",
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
         .Title = "JSON",
         .MimeType = "application/json",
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

// The parts are views into the argument, so its text must outlive them. There is always at least
// one: an empty expression gives one empty part, and "a;" gives "a" and an empty one.
std::vector<std::string_view> SplitExpressions(std::string_view expression) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = expression.find(';', start);
        // For the last part `end` is npos; the length is then larger than what remains, and substr
        // cuts it to the end of the text.
        parts.push_back(expression.substr(start, end - start));
        if (end == std::string_view::npos) {
            return parts;
        }
        start = end + 1;
    }
}

// With three parts, "0;1;1" gives three cells of one digit, while "?" gives three cells that each
// hold "?".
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

// The match is exact and case-sensitive, and `format` keeps its old value when the name is
// unknown.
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

std::string TableFormatNames() {
    std::string names;
    for (const TFormatRules& rules : FormatRules()) {
        names += (names.empty() ? "" : ", ") + std::string(rules.Name);
    }
    return names;
}

std::string TableFormatFilter(TTableFormat format) {
    const TFormatRules& rules = RulesOf(format);
    return std::string(rules.Title) + " (*." + std::string(rules.Extension) + ")";
}

std::string_view TableFormatMimeType(TTableFormat format) {
    return RulesOf(format).MimeType;
}

// The parts are counted from the argument, not from the member, which stays empty for a format of
// plain lines: such a format writes no header and has no use for a copy of the expression.
TTableWriter::TTableWriter(TTableFormat format, std::string_view variables,
                           std::string_view expression)
    : Rules(RulesOf(format)), Variables(variables),
      Expression(Rules.Lines ? std::string_view() : expression),
      PartCount(static_cast<std::size_t>(std::count(expression.begin(), expression.end(), ';')) +
                1) {
    // An empty EscapeOf entry means that the byte is written as it is. Special gathers both the
    // escaped and the wrapping characters, so Plain needs one lookup per byte; it has 128 entries
    // because Plain turns away higher bytes before looking.
    for (const TFormatRules::TEscape& escape : Rules.Escapes) {
        auto byte = static_cast<unsigned char>(escape.Character);
        EscapeOf[byte] = escape.Written;
        if (byte < Special.size()) {
            Special[byte] = true;
        }
    }
    // A comma in CSV has no escape of its own but must still count as special, or Plain would let
    // its cell out without quotes.
    for (char c : Rules.WrapWhen) {
        auto byte = static_cast<unsigned char>(c);
        Wraps[byte] = true;
        if (byte < Special.size()) {
            Special[byte] = true;
        }
    }
}

// Control bytes fail the test even in formats that write them unchanged; such text only takes the
// slower path, with the same result. The range test has to come before the lookup, which would
// otherwise read past the end of Special.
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
    // The whole text is examined before anything is written, since the opening wrap comes first.
    // In CSV the cell a"b becomes "a""b".
    const bool wrapped = Wrapped(text);
    out += Rules.Quote;
    if (wrapped) {
        out += Rules.Wrap;
    }
    Escape(text, out);
    if (wrapped) {
        out += Rules.Wrap;
    }
    out += Rules.Quote;
}

bool TTableWriter::Wrapped(std::string_view text) const {
    // Every character that wraps is ASCII, which the conversion keeps as it is.
    return std::any_of(text.begin(), text.end(),
                       [&](char c) { return Wraps[static_cast<unsigned char>(c)]; });
}

void TTableWriter::Escape(std::string_view text, std::string& out) const {
    // A piece at a time: a cell may be as long as the expression, and its UTF-8 need not be
    // held whole beside its escaped form.
    std::string utf8;
    // The source has one byte per character, so a cut at any offset never splits one.
    for (std::size_t at = 0; at < text.size(); at += SpillPiece) {
        utf8.clear();
        Encoder.Append(utf8, text.substr(at, SpillPiece));
        for (char c : utf8) {
            Escape(c, out);
        }
    }
}

// Has to count exactly what Cell writes; a change to one needs the same change in the other. For
// JSON, the cell a"b counts 2 for the quotes, 1 for each letter and 2 for the escaped quote, 6 in
// all.
std::size_t TTableWriter::CellLength(std::string_view text) const {
    std::size_t length = 2 * Rules.Quote.size();
    if (Plain(text)) {
        return length + text.size();
    }
    if (Wrapped(text)) {
        length += 2 * Rules.Wrap.size();
    }
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            length += Encoder.Utf8Length(std::string_view(&c, 1));
        } else if (!EscapeOf[byte].empty()) {
            length += EscapeOf[byte].size();
        } else {
            length += Rules.EscapeControls && byte < 0x20 ? 6 : 1;
        }
    }
    return length;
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

void TTableWriter::HeaderCells(bool variables, bool expressions, std::string& out,
                               const std::function<void(std::string&)>& spill) const {
    out += Rules.Open;
    bool first = true;
    auto cell = [&](std::string_view text) {
        if (!first) {
            out += Rules.Separator;
        }
        first = false;
        // Both branches write the same bytes; the one below only adds points at which the output
        // can be handed over.
        if (!spill) {
            Cell(text, out);
            return;
        }
        // Escaped in pieces, so that a long part spills too and is never converted whole.
        const bool plain = Plain(text);
        const bool wrapped = !plain && Wrapped(text);
        out += Rules.Quote;
        if (wrapped) {
            out += Rules.Wrap;
        }
        for (std::size_t at = 0; at < text.size(); at += SpillPiece) {
            const std::string_view piece = text.substr(at, SpillPiece);
            if (plain) {
                out += piece;
            } else {
                Escape(piece, out);
            }
            // The spill function must empty `out`. If it did not, the text would keep growing and
            // be handed over again after every further piece.
            if (out.size() > SpillBytes) {
                spill(out);
            }
        }
        if (wrapped) {
            out += Rules.Wrap;
        }
        out += Rules.Quote;
    };
    for (std::size_t i = 0; variables && i < Variables.size(); ++i) {
        // The view is taken first so that substr yields a view into the member and not a temporary
        // string.
        cell(std::string_view(Variables).substr(i, 1));
    }
    if (expressions) {
        const std::string_view expression = Expression;
        // Cuts as SplitExpressions does, but handles each part as it is found, so no list of parts
        // is held in memory.
        for (std::size_t start = 0;;) {
            std::size_t end = expression.find(';', start);
            cell(expression.substr(start, end - start));
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
    }
    out += Rules.Close;
}

void TTableWriter::Begin(std::string& out, const std::function<void(std::string&)>& spill) const {
    if (Rules.Lines) {
        return;
    }
    // A column's letter or rule for each of millions of parts is as long as the parts.
    auto columns = [&](std::size_t count, std::string_view each) {
        for (std::size_t i = 0; i < count; ++i) {
            out += each;
            if (spill && out.size() > SpillBytes) {
                spill(out);
            }
        }
    };
    out += Rules.TableOpen;
    // Two variables and three parts give LaTeX the column list cc|ccc.
    if (Rules.ColumnLetter != '\0') {
        const std::string_view letter(&Rules.ColumnLetter, 1);
        columns(Variables.size(), letter);
        out += Rules.ColumnsBetween;
        columns(PartCount, letter);
        out += Rules.ColumnsClose;
    }
    // Each list is written with the row's own Open and Close, so the JSON header shows two arrays
    // such as ["a","b"] after their labels.
    if (Rules.HeaderLists) {
        out += Rules.VariablesLabel;
        HeaderCells(true, false, out, spill);
        out += Rules.ExpressionsLabel;
        HeaderCells(false, true, out, spill);
        out += Rules.RowsOpen;
    } else {
        HeaderCells(true, true, out, spill);
    }
    // Markdown needs one ---| for every column after the opening bar. LaTeX sets only RuleOpen, so
    // its empty RuleCell adds nothing and one \hline remains.
    if (!Rules.RuleOpen.empty() || !Rules.RuleCell.empty()) {
        out += Rules.RuleOpen;
        columns(Variables.size() + PartCount, Rules.RuleCell);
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
        static_cast<std::size_t>(std::count(result.begin(), result.end(), ';')) + 1 == PartCount;
    if (Plain(result) && separator.size() == 1 && quote.empty() && open.empty()) {
        // One-character separators, the usual row: each digit and its separator, then the
        // result with its ';' turned into separators (or whole in every column), then the
        // line's end.
        const char one = separator[0];
        const std::size_t parts = split ? 1 : PartCount;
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
        const std::size_t most = open.size() + close.size() + n + (n + PartCount) * cellEnds +
                                 result.size() * (split ? 1 : PartCount);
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
        for (std::size_t i = 0; i < PartCount; ++i) {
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
    // Escaping can make a row many times its line: a long one gets room for it all at once,
    // so that it is never held twice while its text grows.
    if (line.size() >= SpillPiece) {
        std::size_t length = open.size() + close.size() + (n + PartCount - 1) * separator.size();
        for (std::size_t i = 0; i < n; ++i) {
            length += CellLength(combination.substr(i, 1));
        }
        if (split) {
            for (std::size_t start = 0; start <= result.size();) {
                const std::size_t end = std::min(result.find(';', start), result.size());
                length += CellLength(result.substr(start, end - start));
                start = end + 1;
            }
        } else {
            length += PartCount * CellLength(result);
        }
        ReserveForLongRow(out, length);
    }
    out += open;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            out += separator;
        }
        Cell(combination.substr(i, 1), out);
    }
    // The result's cells one by one where they stand: its parts, or the whole result in
    // every column.
    std::size_t start = 0;
    for (std::size_t i = 0; i < PartCount; ++i) {
        if (n > 0 || i > 0) {
            out += separator;
        }
        if (split) {
            std::size_t end = std::min(result.find(';', start), result.size());
            Cell(result.substr(start, end - start), out);
            start = end + 1;
        } else {
            Cell(result, out);
        }
    }
    out += close;
}

std::uint64_t TTableWriter::Growth(TTableFormat format, std::string_view expression) {
    return GrowthOf(
        format,
        static_cast<std::size_t>(std::count(expression.begin(), expression.end(), ';')) + 1);
}

// LaTeX with three parts gives 18 * 3 + 8 = 62 bytes for each byte of a line.
std::uint64_t TTableWriter::GrowthOf(TTableFormat format, std::size_t parts) {
    // A result byte grows most by escaping, and is repeated in every expression column when
    // the result does not split; a digit of the combination by its separator.
    return CellGrowth(format) * parts + 8;
}

std::uint64_t TTableWriter::CellGrowth(TTableFormat format) {
    // The longest escape ("\\textasciicircum{}" for '^' is 18 bytes, JSON's "\\u00XX" 6) or
    // a conversion (3 bytes of UTF-8).
    const TFormatRules& rules = RulesOf(format);
    // Three is the floor for formats with short escapes: CSV writes a quote as 2 bytes but still
    // reports 3, while LaTeX is raised to 18.
    std::size_t longest = rules.EscapeControls ? 6 : 3;
    for (const TFormatRules::TEscape& escape : rules.Escapes) {
        longest = std::max(longest, escape.Written.size());
    }
    return longest;
}

// Builds one row with '0' in every digit's place and records the offsets of those places, counted
// from the start of the lead. In JSON, one variable and a result of one digit give offsets 4 and
// 8: the lead takes 2 bytes, the bracket and quote 2 more, and the quote, comma and quote between
// the digits 3.
std::optional<TRowTemplate> TTableWriter::Template(const TCompiledTable& table) const {
    const std::string& layout = table.ResultLayout();
    const std::vector<std::size_t>& digits = table.ResultDigitPlaces();
    const std::size_t n = table.VariableCount();
    if (Rules.Lines) {
        return LineTemplate(n, layout, digits, Rules.Close);
    }
    // The first row is the same pattern with some leading bytes skipped, which works only if the
    // full lead ends with the first one. The layout must be ASCII because its characters are
    // escaped below without conversion to UTF-8.
    if (n != Variables.size() || !Rules.Lead.ends_with(Rules.FirstLead) || !IsAscii(layout)) {
        return std::nullopt;
    }
    // The result's cells as Row cuts them: at every ';', or the whole result in every column
    // (which no digit may then stand in). Walked where they stand: there may be millions.
    const bool split =
        static_cast<std::size_t>(std::count(layout.begin(), layout.end(), ';')) + 1 == PartCount;
    // A digit would have to appear once in every column, but the pattern has one place for each
    // digit.
    if (!split && !digits.empty()) {
        return std::nullopt;
    }
    TRowTemplate shape;
    std::string& row = shape.Bytes;
    row += Rules.Lead;
    // For JSON this is 1, the comma that the first row goes without.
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
    std::size_t partStart = 0;
    for (std::size_t k = 0; k < PartCount; ++k) {
        if (n > 0 || k > 0) {
            row += Rules.Separator;
        }
        std::size_t start = 0;
        std::size_t length = layout.size();
        if (split) {
            start = partStart;
            length = std::min(layout.find(';', start), layout.size()) - start;
            partStart = start + length + 1;
        }
        const std::string_view text = std::string_view(layout).substr(start, length);
        // Row tests the whole result while this tests each part, but the bytes agree, since
        // escaping leaves a plain part unchanged.
        const bool plain = Plain(text);
        const bool wrapped = !plain && Wrapped(text);
        row += Rules.Quote;
        if (wrapped) {
            row += Rules.Wrap;
        }
        for (std::size_t j = 0; j < text.size(); ++j) {
            // The digit places are offsets in the whole layout, hence start + j. The iterator only
            // moves forward, so they have to be in rising order.
            if (next != digits.end() && *next == start + j) {
                shape.DigitPlaces.push_back(static_cast<std::uint32_t>(row.size()));
                row += '0';
                ++next;
            } else if (plain) {
                row += text[j];
            } else {
                Escape(text[j], row);
            }
            // Checked inside the cell, so that one long part cannot overshoot the limit by much;
            // the check after the cell also covers columns with empty text, which never enter this
            // loop.
            if (row.size() > TemplateBytesMost) {
                return std::nullopt;
            }
        }
        if (wrapped) {
            row += Rules.Wrap;
        }
        row += Rules.Quote;
        if (row.size() > TemplateBytesMost) {
            return std::nullopt;
        }
    }
    row += Rules.Close;
    // A digit place that the walk did not meet, such as one on a separating ';' or out of order,
    // would leave that digit unwritten in every row, so the template is refused.
    if (shape.DigitPlaces.size() != digits.size()) {
        return std::nullopt;
    }
    return shape;
}

// The test for an empty block is needed because Count() - 1 would wrap round to a huge index.
void TTableWriter::Rows(const TRowBlock& rows, std::string& out) const {
    if (rows.Count() > 0) {
        Rows(rows, 0, rows.Count() - 1, out);
    }
}

void TTableWriter::Rows(const TRowBlock& rows, std::size_t first, std::size_t last,
                        std::string& out) const {
    // When AppendRows returns false, the loop below makes all the rows from first to last as text.
    // A false must therefore mean that nothing was appended, or rows would appear twice.
    if (const TBitRows* bits = rows.Bits()) {
        if (bits->AppendRows([this](const TCompiledTable& table) { return Template(table); }, first,
                             last, out)) {
            return;
        }
    }
    // Declared outside the loop so that its storage is reused from row to row; a line built in it
    // needs to last only until Row has written it.
    std::string scratch;
    for (std::size_t i = first; i <= last; ++i) {
        Row(rows.Line(i, scratch), out);
    }
}

// For JSON this closes both the rows array and the object that VariablesLabel opened, so the
// output is not valid JSON until End has run.
void TTableWriter::End(std::string& out) const {
    out += Rules.TableClose;
}

} // namespace Analizator
