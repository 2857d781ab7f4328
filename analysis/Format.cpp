#include "Format.h"

#include <algorithm>
#include <array>

namespace {

// A header spills what it has made past this, escaping a long part this much at a time.
constexpr std::size_t SpillBytes = std::size_t{1} << 20;
constexpr std::size_t SpillPiece = std::size_t{1} << 16;

struct TFormatName {
    TTableFormat Format;
    std::string_view Name;
    std::string_view Extension;
};

constexpr std::array<TFormatName, 6> FormatNames{{
    {TTableFormat::Text, "text", "txt"},
    {TTableFormat::Csv, "csv", "csv"},
    {TTableFormat::Tsv, "tsv", "tsv"},
    {TTableFormat::Markdown, "markdown", "md"},
    {TTableFormat::Latex, "latex", "tex"},
    {TTableFormat::Json, "json", "json"},
}};

const TFormatName& NameOf(TTableFormat format) {
    for (const TFormatName& name : FormatNames) {
        if (name.Format == format) {
            return name;
        }
    }
    return FormatNames[0];
}

// A JSON string's characters, without its quotes.
void AppendJsonText(std::string_view utf8, std::string& out) {
    static constexpr char Hex[] = "0123456789abcdef";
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
}

void AppendJsonString(std::string_view utf8, std::string& out) {
    out += '"';
    AppendJsonText(utf8, out);
    out += '"';
}

} // namespace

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
    for (const TFormatName& known : FormatNames) {
        if (known.Name == name) {
            format = known.Format;
            return true;
        }
    }
    return false;
}

std::string_view TableFormatName(TTableFormat format) {
    return NameOf(format).Name;
}

std::string_view TableFormatExtension(TTableFormat format) {
    return NameOf(format).Extension;
}

TTableWriter::TTableWriter(TTableFormat format, std::string_view variables,
                           std::string_view expression)
    : Format(format), Variables(variables),
      Expression(format == TTableFormat::Text ? std::string_view() : expression),
      PartCount(static_cast<std::size_t>(std::count(expression.begin(), expression.end(), ';')) +
                1) {
    std::string_view specials;
    switch (Format) {
    case TTableFormat::Text:
        Separator = " ";
        Close = "\n";
        break;
    case TTableFormat::Csv:
        Separator = ",";
        Close = "\r\n";
        specials = ",\"";
        break;
    case TTableFormat::Tsv:
        Separator = "\t";
        Close = "\n";
        specials = "\\";
        break;
    case TTableFormat::Markdown:
        Open = "| ";
        Separator = " | ";
        Close = " |\n";
        specials = "|\\";
        break;
    case TTableFormat::Latex:
        Separator = " & ";
        Close = " \\\\\n";
        specials = "#$%&~_^\\{}<>|";
        break;
    case TTableFormat::Json:
        Open = "[";
        Separator = ",";
        Close = "]";
        Quote = "\"";
        specials = "\"\\";
        break;
    }
    for (char c : specials) {
        Special[static_cast<unsigned char>(c)] = true;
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

bool TTableWriter::Quoted(std::string_view text) const {
    return Format == TTableFormat::Json ||
           (Format == TTableFormat::Csv && text.find_first_of(",\"\r\n") != std::string_view::npos);
}

void TTableWriter::Cell(std::string_view text, std::string& out) const {
    // Most cells are digits: nothing to convert or escape.
    if (Plain(text)) {
        if (Format == TTableFormat::Json) {
            out += '"';
            out += text;
            out += '"';
        } else {
            out += text;
        }
        return;
    }
    const bool quoted = Quoted(text);
    if (quoted) {
        out += '"';
    }
    Escape(text, out);
    if (quoted) {
        out += '"';
    }
}

void TTableWriter::Escape(std::string_view text, std::string& out) const {
    std::string utf8;
    Encoder.Append(utf8, text);
    switch (Format) {
    case TTableFormat::Text:
        out += utf8;
        break;
    case TTableFormat::Csv:
        // Only a quoted cell holds a quote.
        for (char c : utf8) {
            if (c == '"') {
                out += '"';
            }
            out += c;
        }
        break;
    case TTableFormat::Tsv:
        for (char c : utf8) {
            switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
            }
        }
        break;
    case TTableFormat::Markdown:
        for (char c : utf8) {
            if (c == '|' || c == '\\') {
                out += '\\';
            }
            out += c;
        }
        break;
    case TTableFormat::Latex:
        for (char c : utf8) {
            switch (c) {
            case '#':
            case '$':
            case '%':
            case '&':
            case '_':
            case '{':
            case '}':
                out += '\\';
                out += c;
                break;
            case '~':
                out += "\\textasciitilde{}";
                break;
            case '^':
                out += "\\textasciicircum{}";
                break;
            case '\\':
                out += "\\textbackslash{}";
                break;
            case '<':
                out += "\\textless{}";
                break;
            case '>':
                out += "\\textgreater{}";
                break;
            case '|':
                out += "\\textbar{}";
                break;
            default:
                out += c;
            }
        }
        break;
    case TTableFormat::Json:
        AppendJsonText(utf8, out);
        break;
    }
}

void TTableWriter::HeaderCells(bool variables, bool expressions, std::string& out,
                               const std::function<void(std::string&)>& spill) const {
    out += Open;
    bool first = true;
    auto cell = [&](std::string_view text) {
        if (!first) {
            out += Separator;
        }
        first = false;
        if (!spill) {
            Cell(text, out);
            return;
        }
        // Escaped in pieces, so that a long part spills too and is never converted whole.
        const bool plain = Plain(text);
        const bool quoted = Quoted(text);
        if (quoted) {
            out += '"';
        }
        for (std::size_t at = 0; at < text.size(); at += SpillPiece) {
            const std::string_view piece = text.substr(at, SpillPiece);
            if (plain) {
                out += piece;
            } else {
                Escape(piece, out);
            }
            if (out.size() > SpillBytes) {
                spill(out);
            }
        }
        if (quoted) {
            out += '"';
        }
    };
    for (std::size_t i = 0; variables && i < Variables.size(); ++i) {
        cell(std::string_view(Variables).substr(i, 1));
    }
    if (expressions) {
        const std::string_view expression = Expression;
        for (std::size_t start = 0;;) {
            std::size_t end = expression.find(';', start);
            cell(expression.substr(start, end - start));
            if (end == std::string_view::npos) {
                break;
            }
            start = end + 1;
        }
    }
    out += Close;
}

void TTableWriter::Begin(std::string& out, const std::function<void(std::string&)>& spill) const {
    switch (Format) {
    case TTableFormat::Text:
        break;
    case TTableFormat::Latex:
        out += "\\begin{tabular}{";
        out += std::string(Variables.size(), 'c');
        out += "|";
        out += std::string(PartCount, 'c');
        out += "}\n";
        HeaderCells(true, true, out, spill);
        out += "\\hline\n";
        break;
    case TTableFormat::Markdown:
        HeaderCells(true, true, out, spill);
        out += "|";
        for (std::size_t i = 0; i < Variables.size() + PartCount; ++i) {
            out += "---|";
        }
        out += "\n";
        break;
    case TTableFormat::Json: {
        out += "{\"variables\":";
        HeaderCells(true, false, out, spill);
        out += ",\"expressions\":";
        HeaderCells(false, true, out, spill);
        out += ",\"rows\":[";
        break;
    }
    default:
        HeaderCells(true, true, out, spill);
    }
}

void TTableWriter::Row(std::string_view line, std::string& out) const {
    if (Format == TTableFormat::Text) {
        Encoder.Append(out, line);
        out += '\n';
        return;
    }
    const std::size_t n = std::min(Variables.size(), line.size());
    const std::string_view combination = line.substr(0, n);
    const std::string_view result = line.substr(std::min(line.size(), n + RowSeparator.size()));
    if (Format == TTableFormat::Json) {
        // Only the first row of a table has a combination of zeros alone.
        bool first = combination.find_first_not_of('0') == std::string_view::npos;
        out += first ? "\n" : ",\n";
    }
    const bool split =
        static_cast<std::size_t>(std::count(result.begin(), result.end(), ';')) + 1 == PartCount;
    if (Plain(result) && Separator.size() == 1 && Quote.empty() && Open.empty()) {
        // csv and tsv, the usual row: each digit and its separator, then the result with its
        // ';' turned into separators (or whole in every column), then the line's end.
        const char separator = Separator[0];
        const std::size_t parts = split ? 1 : PartCount;
        std::size_t at = out.size();
        out.resize(at + 2 * n + parts * (result.size() + 1) + Close.size());
        char* p = out.data() + at;
        for (std::size_t i = 0; i < n; ++i) {
            *p++ = combination[i];
            *p++ = separator;
        }
        for (std::size_t part = 0; part < parts; ++part) {
            for (char c : result) {
                *p++ = c == ';' && split ? separator : c;
            }
            *p++ = separator;
        }
        if (n + parts > 0) {
            --p;
        }
        for (char c : Close) {
            *p++ = c;
        }
        out.resize(static_cast<std::size_t>(p - out.data()));
        return;
    }
    if (Plain(result)) {
        // The usual row, digits and operators only: written straight, no cell escaped.
        const std::size_t cellEnds = Quote.size() * 2 + Separator.size();
        const std::size_t most = Open.size() + Close.size() + n + (n + PartCount) * cellEnds +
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
        put(Open);
        for (std::size_t i = 0; i < n; ++i) {
            if (i > 0) {
                put(Separator);
            }
            put(Quote);
            *p++ = combination[i];
            put(Quote);
        }
        std::size_t start = 0;
        for (std::size_t i = 0; i < PartCount; ++i) {
            if (n > 0 || i > 0) {
                put(Separator);
            }
            put(Quote);
            if (split) {
                std::size_t end = std::min(result.find(';', start), result.size());
                put(result.substr(start, end - start));
                start = end + 1;
            } else {
                put(result);
            }
            put(Quote);
        }
        put(Close);
        out.resize(static_cast<std::size_t>(p - out.data()));
        return;
    }
    out += Open;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) {
            out += Separator;
        }
        Cell(combination.substr(i, 1), out);
    }
    // The result's cells one by one where they stand: its parts, or the whole result in
    // every column.
    std::size_t start = 0;
    for (std::size_t i = 0; i < PartCount; ++i) {
        if (n > 0 || i > 0) {
            out += Separator;
        }
        if (split) {
            std::size_t end = std::min(result.find(';', start), result.size());
            Cell(result.substr(start, end - start), out);
            start = end + 1;
        } else {
            Cell(result, out);
        }
    }
    out += Close;
}

std::uint64_t TTableWriter::Growth(TTableFormat format, std::string_view expression) {
    return GrowthOf(
        format,
        static_cast<std::size_t>(std::count(expression.begin(), expression.end(), ';')) + 1);
}

std::uint64_t TTableWriter::GrowthOf(TTableFormat format, std::size_t parts) {
    // A result byte grows most by escaping ("\\textasciicircum{}" for '^' is 18 bytes, JSON's
    // "\\u00XX" 6) or conversion (3 bytes of UTF-8), and is repeated in every expression
    // column when the result does not split; a digit of the combination by its separator.
    return CellGrowth(format) * parts + 8;
}

std::uint64_t TTableWriter::CellGrowth(TTableFormat format) {
    switch (format) {
    case TTableFormat::Latex:
        return 18;
    case TTableFormat::Json:
        return 6;
    default:
        return 3;
    }
}

void TTableWriter::Rows(const TRowBlock& rows, std::string& out) const {
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        Row(rows.Line(i), out);
    }
}

void TTableWriter::End(std::string& out) const {
    switch (Format) {
    case TTableFormat::Latex:
        out += "\\end{tabular}\n";
        break;
    case TTableFormat::Json:
        out += "\n]}\n";
        break;
    default:
        break;
    }
}
