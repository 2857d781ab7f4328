// The page's binding to the analysis: each function takes and gives the page's UTF-8 texts and
// leaves every rule, line and format to the core.
#include "analysis/Comparison.h"
#include "analysis/CompiledTable.h"
#include "analysis/Encoding.h"
#include "analysis/Format.h"
#include "analysis/Karnaugh.h"
#include "analysis/KarnaughDrawing.h"
#include "analysis/NormalForms.h"
#include "analysis/RowRoad.h"
#include "analysis/Run.h"
#include "analysis/SharedReport.h"
#include "analysis/Table.h"
#include "analysis/Texts.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

using namespace Analizator;

using emscripten::val;

namespace {

const TUtf8Encoder& Encoder() {
    static const TUtf8Encoder encoder;
    return encoder;
}

std::string Utf8(std::string_view windows1250) {
    std::string out;
    Encoder().Append(out, windows1250);
    return out;
}

// The page's fields hold only what Windows-1250 can hold, so this converts whole.
std::string Windows1250(const std::string& utf8) {
    return Windows1250FromUtf8(utf8).Text;
}

val Bytes(std::string_view bytes) {
    return val(emscripten::typed_memory_view(bytes.size(),
                                             reinterpret_cast<const unsigned char*>(bytes.data())))
        .call<val>("slice");
}

// The characters above ASCII that a field may hold (HeldByWindows1250), for the page's own
// look-up while it types.
val HighCharacters() {
    val points = val::array();
    for (char16_t point : Windows1250HighCodePoints) {
        if (point != 0) {
            points.call<void>("push", static_cast<double>(point));
        }
    }
    return points;
}

val Strings(const std::vector<std::string>& texts) {
    val list = val::array();
    for (const std::string& text : texts) {
        list.call<void>("push", text);
    }
    return list;
}

// The start of a run (StartRun): `check`; the variable field's new text in `variables` when
// `variablesWritten`; the lines that the list holds after it; the job.
val StartWebRun(const std::string& expression, bool typedByHand, const std::string& variables) {
    const TRunStart start = StartRun({Windows1250(expression), typedByHand,
                                      typedByHand ? Windows1250(variables) : std::string()});
    const TTableJob& job = start.Job;
    val result = val::object();
    result.set("check", start.Check);
    result.set("variablesWritten", start.VariableField.has_value());
    result.set("variables", start.VariableField ? Utf8(*start.VariableField) : variables);
    std::vector<std::string> lines;
    for (const std::string& line : start.Lines) {
        lines.push_back(Utf8(line));
    }
    result.set("lines", Strings(lines));
    result.set("expression", Utf8(job.Expression));
    result.set("jobVariables", Utf8(job.Variables));
    result.set("variableCount", static_cast<double>(job.Variables.size()));
    return result;
}

// "N z M wierszy" of a run, a copy or a save.
std::string ProgressText(double done, double total) {
    return Utf8(ProgressLine(static_cast<std::uint64_t>(done), static_cast<std::uint64_t>(total)));
}

// The one line for what a field of `most` characters left out of the texts inserted in one
// burst, taken as the page's UTF-16 (typing into a `full` field besides); empty when nothing was.
std::string LeftOutText(val texts, bool full, double most) {
    TLeftOut leftOut;
    leftOut.Full = full;
    const auto count = texts["length"].as<std::size_t>();
    for (std::size_t i = 0; i < count; ++i) {
        leftOut.Add(LeftOutOf(texts[i].as<std::u16string>()));
    }
    return Utf8(LeftOutLine(leftOut, static_cast<std::size_t>(most)));
}

// The page's labels and lines that take no value.
val PageTexts() {
    val texts = val::object();
    texts.set("formsCancelled", Utf8(FormsCancelledLine()));
    texts.set("formsMaking", Utf8(FormsMakingLabel()));
    texts.set("formsStopped", Utf8(FormsStoppedLabel()));
    return texts;
}

// The page's own lines, worded as the window's.
std::string PasteTooLongText(double length, double most) {
    return Utf8(PasteTooLongLine(static_cast<std::size_t>(length), static_cast<std::size_t>(most)));
}

std::string SaveWhileRunningText() {
    return Utf8(SaveWhileRunningLine());
}

// `fileName` is the page's own, of a name and an extension.
std::string SaveWhileSavingText(const std::string& fileName) {
    return Utf8(SaveWhileSavingLine(Windows1250(fileName)));
}

std::string SaveTooLargeText(const std::string& fileName, double bytes, bool exact, double most) {
    return Utf8(SaveTooLargeLine(Windows1250(fileName), static_cast<std::uint64_t>(bytes), !exact,
                                 static_cast<std::uint64_t>(most)));
}

std::string CopyRefusedText(double lines) {
    return Utf8(CopyRefusedLine(static_cast<std::uint64_t>(lines)));
}

std::string ClipboardRefusedText(double lines) {
    return Utf8(ClipboardRefusedLine(static_cast<std::uint64_t>(lines)));
}

std::string SaveNotDownloadedText(const std::string& fileName) {
    return Utf8(SaveNotDownloadedLine(Windows1250(fileName)));
}

std::string TableFailedText(double rows, double variableCount) {
    return Utf8(
        TableFailedLine(static_cast<std::uint64_t>(rows), static_cast<std::size_t>(variableCount)));
}

std::string JobFailedText() {
    return Utf8(JobFailedLine());
}

std::string ListFailedText() {
    return Utf8(ListFailedLine());
}

std::string EndLine(TTableEnd end, double rows, double variableCount) {
    TTableSummary summary;
    summary.End = end;
    summary.Rows = static_cast<std::uint64_t>(rows);
    return Utf8(TableEndLine(summary, static_cast<std::size_t>(variableCount)));
}

// Makes the table of a run, one thread, handing each block to `deliver` as plain arrays: a
// text block's Windows-1250 bytes with its line ends (or its width), or a compiled block's
// bits. Returns the summary.
val ProduceWebTable(const std::string& expression, const std::string& variables, double byteLimit,
                    val deliver) {
    TTableOptions options;
    options.Threads = 1;
    options.ByteLimit = static_cast<std::uint64_t>(byteLimit);
    options.RowLimit = static_cast<std::uint64_t>(INT_MAX);
    options.Bits = true;
    // The page makes lines from bits with a program of its own, which has no choices.
    options.ChoiceLines = true;
    const TTableSummary summary = ProduceTable(
        Windows1250(expression), Windows1250(variables), options, [&](TRowBlock&& rows) {
            val block = val::object();
            if (const TBitRows* bits = rows.Bits()) {
                block.set("first", static_cast<double>(bits->First));
                block.set("count", static_cast<double>(bits->Count));
                block.set("wordCount", static_cast<double>(bits->WordCount));
                block.set("words",
                          Bytes(std::string_view(reinterpret_cast<const char*>(bits->Words.data()),
                                                 bits->Words.size() * sizeof(std::uint64_t))));
            } else {
                const std::vector<std::uint32_t>& ends = rows.LineEnds();
                block.set("bytes", Bytes(rows.Bytes()));
                block.set("width", rows.EvenWidth());
                block.set("ends", Bytes(std::string_view(reinterpret_cast<const char*>(ends.data()),
                                                         ends.size() * sizeof(std::uint32_t))));
            }
            block.set("rows", static_cast<double>(rows.Count()));
            deliver(block);
        });
    val result = val::object();
    result.set("end", summary.End);
    result.set("rows", static_cast<double>(summary.Rows));
    return result;
}

std::string CopiedBytes(const val& array) {
    std::string bytes;
    bytes.resize(array["length"].as<std::size_t>());
    val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data())))
        .call<void>("set", array);
    return bytes;
}

// The lines of the page's list, as the window's list holds them: blocks of a table's rows (as
// text, or as bits made into lines when asked for) and single lines among them.
class TWebList {
public:
    void Clear() {
        Entries.clear();
        Lines = 0;
        TableRows = 0;
    }
    // The run whose rows come next: its expression and variable list.
    void SetTable(const std::string& expression, const std::string& variables) {
        Expression = Windows1250(expression);
        Variables = Windows1250(variables);
        Compiled.reset();
    }
    // A line of the page's own, kept as UTF-8: it may name a character that Windows-1250
    // cannot hold.
    void AddLine(const std::string& utf8) {
        Entries.push_back({Lines, {}, false, utf8});
        ++Lines;
    }
    void AddText(val bytes, unsigned width, val ends) {
        if (width != 0) {
            Add(TRowBlock::EvenLines(CopiedBytes(bytes), width));
            return;
        }
        std::string raw = CopiedBytes(ends);
        std::vector<std::uint32_t> lineEnds(raw.size() / sizeof(std::uint32_t));
        std::memcpy(lineEnds.data(), raw.data(), lineEnds.size() * sizeof(std::uint32_t));
        Add(TRowBlock::Lines(CopiedBytes(bytes), std::move(lineEnds)));
    }
    // False when the run's text does not compile here as the table's worker compiled it
    // (ProduceTable's way, without choices, which bits never have): then nothing is added.
    bool AddBits(double first, double count, double wordCount, val words) {
        if (!Compiled) {
            std::optional<TCompiledTable> table =
                TCompiledTable::CompileWithChoices(Expression, Variables);
            if (!table || !table->Choices().empty()) {
                return false;
            }
            Compiled = std::make_shared<const TCompiledTable>(std::move(*table));
        }
        TBitRows bits;
        bits.Table = Compiled;
        bits.First = static_cast<std::uint64_t>(first);
        bits.Count = static_cast<std::size_t>(count);
        bits.WordCount = static_cast<std::size_t>(wordCount);
        std::string raw = CopiedBytes(words);
        bits.Words.resize(raw.size() / sizeof(std::uint64_t));
        std::memcpy(bits.Words.data(), raw.data(), bits.Words.size() * sizeof(std::uint64_t));
        Add(TRowBlock::BitRows(std::move(bits)));
        return true;
    }
    double Count() const { return static_cast<double>(Lines); }
    double TableRowCount() const { return static_cast<double>(TableRows); }
    // Whether line `line` is a row of the run's table.
    bool IsTableRow(double line) const {
        const TEntry* entry = Find(static_cast<std::uint64_t>(line));
        return entry != nullptr && entry->Table;
    }
    // Lines first to last (both included) in UTF-8, each followed by '\n'.
    std::string Text(double first, double last) const {
        std::string windows1250;
        auto from = static_cast<std::uint64_t>(first);
        const auto to = static_cast<std::uint64_t>(last);
        std::string out;
        while (from <= to && from < Lines) {
            const TEntry* entry = Find(from);
            const std::uint64_t end =
                std::min<std::uint64_t>(to, entry->First + entry->Count() - 1);
            if (entry->Table) {
                windows1250.clear();
                entry->Block.AppendLines(from - entry->First, end - entry->First, windows1250);
                Encoder().Append(out, windows1250);
            } else {
                out += entry->Own;
                out += '\n';
            }
            from = end + 1;
        }
        return out;
    }
    // What the list's view shows of `count` lines from `first`: of each line the characters
    // from `column`, at most `width` of them, as UTF-8 lines joined by '\n', and every line's
    // whole length in characters.
    val View(double first, double count, double column, double width) const {
        std::string out;
        std::string scratch;
        val lengths = val::array();
        const auto from = static_cast<std::uint64_t>(column);
        const auto most = static_cast<std::uint64_t>(width);
        for (auto at = static_cast<std::uint64_t>(first);
             at < Lines && at < static_cast<std::uint64_t>(first + count); ++at) {
            const TEntry* entry = Find(at);
            if (!entry->Table) {
                // Characters, not bytes: the line is UTF-8.
                std::vector<std::size_t> starts;
                for (std::size_t i = 0; i < entry->Own.size(); ++i) {
                    if ((static_cast<unsigned char>(entry->Own[i]) & 0xC0) != 0x80) {
                        starts.push_back(i);
                    }
                }
                lengths.call<void>("push", static_cast<double>(starts.size()));
                if (from < starts.size()) {
                    const std::size_t begin = starts[from];
                    const std::size_t end =
                        from + most < starts.size() ? starts[from + most] : entry->Own.size();
                    out.append(entry->Own, begin, end - begin);
                }
                out += '\n';
                continue;
            }
            const std::string_view line = entry->Block.Line(at - entry->First, scratch);
            lengths.call<void>("push", static_cast<double>(line.size()));
            if (from < line.size()) {
                Encoder().Append(out, line.substr(from, most));
            }
            out += '\n';
        }
        val view = val::object();
        view.set("text", out);
        view.set("lengths", lengths);
        return view;
    }
    // The same as UTF-8 bytes, for a copy made in pieces.
    val TextBytes(double first, double last) const { return Bytes(Text(first, last)); }
    // Line `line` in Windows-1250 as the core reads a row, handed over as UTF-8.
    std::string Line(double line) const {
        const auto at = static_cast<std::uint64_t>(line);
        const TEntry* entry = Find(at);
        if (entry == nullptr) {
            return {};
        }
        if (!entry->Table) {
            return entry->Own;
        }
        std::string scratch;
        return Utf8(entry->Block.Line(at - entry->First, scratch));
    }
    // Saving the table's rows: what comes before them, table rows first to last (both
    // included, counted among the rows alone), and what comes after, each as UTF-8 bytes of
    // the format.
    val SaveBegin(TTableFormat format) {
        Writer.emplace(format, Variables, Expression);
        std::string out;
        Writer->Begin(out);
        return Bytes(out);
    }
    val SaveRows(double first, double last) const {
        std::string out;
        std::string scratch;
        std::uint64_t row = 0;
        const auto from = static_cast<std::uint64_t>(first);
        const auto to = static_cast<std::uint64_t>(last);
        for (const TEntry& entry : Entries) {
            if (!entry.Table) {
                continue;
            }
            const std::uint64_t count = entry.Block.Count();
            if (row + count > from && row <= to) {
                const std::uint64_t begin = std::max(from, row) - row;
                const std::uint64_t end = std::min(to, row + count - 1) - row;
                for (std::uint64_t i = begin; i <= end; ++i) {
                    Writer->Row(entry.Block.Line(i, scratch), out);
                }
            }
            row += count;
            if (row > to) {
                break;
            }
        }
        return Bytes(out);
    }
    val SaveEnd() const {
        std::string out;
        Writer->End(out);
        return Bytes(out);
    }
    // The bytes that a save of the table's rows in `format` makes, counted without writing
    // them down: the rows of a block of bits after its first are as long as each other (only
    // digits differ),
    // other rows are written one by one, and only until the count passes `most`, when
    // `exact` is false and `bytes` a figure above `most`.
    val SaveSize(TTableFormat format, double most) const {
        const TTableWriter writer(format, Variables, Expression);
        const auto limit = static_cast<std::uint64_t>(most);
        std::uint64_t total = 0;
        bool exact = true;
        std::string out;
        writer.Begin(out, [&](std::string& part) {
            total += part.size();
            part.clear();
        });
        writer.End(out);
        total += out.size();
        std::string scratch;
        for (const TEntry& entry : Entries) {
            if (!entry.Table) {
                continue;
            }
            const std::uint64_t count = entry.Block.Count();
            if (entry.Block.Bits() != nullptr) {
                // The table's first row may be written shorter (the row of zeros alone has no
                // lead before it); the others are as long as each other.
                for (std::uint64_t i = 0; i < std::min<std::uint64_t>(count, 2); ++i) {
                    out.clear();
                    writer.Row(entry.Block.Line(i, scratch), out);
                    total += out.size() * (i == 0 ? 1 : count - 1);
                }
                continue;
            }
            for (std::uint64_t i = 0; i < count && exact; ++i) {
                out.clear();
                writer.Row(entry.Block.Line(i, scratch), out);
                total += out.size();
                exact = total <= limit;
            }
        }
        val size = val::object();
        size.set("bytes", static_cast<double>(total));
        size.set("exact", exact);
        return size;
    }

    // The bytes of a copy of `ranges` ([first, last] pairs of lines, both included), as
    // TextBytes makes them, joined by '\n', counted without keeping them: every row of a
    // block of bits is as long as its first. The count stops past `most`, as SaveSize's.
    val CopySize(val ranges, double most) const {
        const auto limit = static_cast<std::uint64_t>(most);
        std::uint64_t total = 0;
        std::string scratch;
        std::string utf8;
        const auto count = ranges["length"].as<std::size_t>();
        for (std::size_t r = 0; r < count && total <= limit; ++r) {
            auto from = static_cast<std::uint64_t>(ranges[r][0].as<double>());
            const auto to = std::min<std::uint64_t>(
                static_cast<std::uint64_t>(ranges[r][1].as<double>()), Lines - 1);
            while (from <= to && from < Lines && total <= limit) {
                const TEntry* entry = Find(from);
                const std::uint64_t end =
                    std::min<std::uint64_t>(to, entry->First + entry->Count() - 1);
                if (!entry->Table) {
                    total += entry->Own.size() + 1;
                } else if (entry->Block.Bits() != nullptr) {
                    // Compiled rows are ASCII, so their UTF-8 is as long.
                    total += (entry->Block.LineLength(from - entry->First) + 1) * (end - from + 1);
                } else {
                    for (std::uint64_t i = from; i <= end && total <= limit; ++i) {
                        utf8.clear();
                        Encoder().Append(utf8, entry->Block.Line(i - entry->First, scratch));
                        total += utf8.size() + 1;
                    }
                }
                from = end + 1;
            }
        }
        val size = val::object();
        size.set("bytes", static_cast<double>(total > 0 ? total - 1 : 0));
        size.set("exact", total <= limit);
        return size;
    }

private:
    // A block of the table's rows, or one line of the page's own.
    struct TEntry {
        std::uint64_t First;
        TRowBlock Block;
        bool Table;
        std::string Own;
        std::uint64_t Count() const { return Table ? Block.Count() : 1; }
    };
    void Add(TRowBlock&& block) {
        const std::uint64_t count = block.Count();
        Entries.push_back({Lines, std::move(block), true, {}});
        Lines += count;
        TableRows += count;
    }
    const TEntry* Find(std::uint64_t line) const {
        auto after = std::upper_bound(Entries.begin(), Entries.end(), line,
                                      [](std::uint64_t l, const TEntry& e) { return l < e.First; });
        if (after == Entries.begin() || line >= Lines) {
            return nullptr;
        }
        return &*(after - 1);
    }
    std::vector<TEntry> Entries;
    std::uint64_t Lines = 0;
    std::uint64_t TableRows = 0;
    std::string Expression;
    std::string Variables;
    std::shared_ptr<const TCompiledTable> Compiled;
    std::optional<TTableWriter> Writer;
};

// "Pokaż kroki": the lines of the road of `row`, a line of the table.
val RowRoadLines(const std::string& expression, const std::string& variables,
                 const std::string& row) {
    std::vector<std::string> lines;
    for (const std::string& line :
         DescribeRowRoad(Windows1250(expression), Windows1250(variables), Windows1250(row))) {
        lines.push_back(Utf8(line));
    }
    return Strings(lines);
}

// The Karnaugh map as the page draws it: `caption`; the edges' `top` and `side` variables and
// `topLabels`, `sideLabels`; the cells in the map's order, a byte each in `rows`, `across`
// and `down` and a character ("0", "1", "X") in `values`; and `groups`, each its boxes as
// eight bytes: left, right, top, bottom, then whether it is open left, right, top, bottom.
// No cells where there is no map. Bytes, not objects: a run may have thousands of maps.
val FormsMapValue(const TFormsMap& map) {
    const TKarnaughGrid& grid = map.Grid;
    val result = val::object();
    result.set("caption", Utf8(map.Caption));
    result.set("top", Utf8(grid.TopVariables));
    result.set("side", Utf8(grid.SideVariables));
    result.set("topLabels", Strings(grid.TopLabels));
    result.set("sideLabels", Strings(grid.SideLabels));
    std::string rows;
    std::string across;
    std::string down;
    std::string values;
    for (const TKarnaughCell& cell : grid.Cells) {
        rows += static_cast<char>(cell.Row);
        across += static_cast<char>(cell.Across);
        down += static_cast<char>(cell.Down);
        values += CellValueText(cell.Value);
    }
    result.set("rows", Bytes(rows));
    result.set("across", Bytes(across));
    result.set("down", Bytes(down));
    result.set("values", values);
    val groups = val::array();
    for (const TKarnaughGroup& group : grid.Groups) {
        std::string boxes;
        for (const TKarnaughBox& box : group.Boxes) {
            boxes += {static_cast<char>(box.Left),     static_cast<char>(box.Right),
                      static_cast<char>(box.Top),      static_cast<char>(box.Bottom),
                      static_cast<char>(box.OpenLeft), static_cast<char>(box.OpenRight),
                      static_cast<char>(box.OpenTop),  static_cast<char>(box.OpenBottom)};
        }
        groups.call<void>("push", Bytes(boxes));
    }
    result.set("groups", groups);
    return result;
}

// The title of the road of `row`, a line of the table over `variables`.
std::string RoadTitleText(const std::string& variables, const std::string& row) {
    return Utf8(RoadTitle(Windows1250(variables), Windows1250(row)));
}

// The forms of a run's expression: `line` when there are none at all, else per expression
// its lines and its map (FormsMapValue).
val WebForms(const std::string& expression, const std::string& variables) {
    const std::string text = Windows1250(expression);
    const std::string list = Windows1250(variables);
    const TFormsReport report = MakeForms(text, list);
    val result = val::object();
    result.set("complete", report.End == TFormsEnd::Complete);
    result.set("line", Utf8(report.Line));
    val expressions = val::array();
    for (const TExpressionForms& forms : report.Expressions) {
        val item = val::object();
        std::vector<std::string> lines;
        // With their sizes, as the window shows them.
        for (const std::string& line : DescribeForms(forms, true)) {
            lines.push_back(Utf8(line));
        }
        item.set("lines", Strings(lines));
        item.set("expression", Utf8(forms.Expression));
        item.set("map", FormsMapValue(MakeFormsMap(forms, list, TMapGroups::Ones)));
        expressions.call<void>("push", item);
    }
    result.set("expressions", expressions);
    // Before the parts, as the window lists them: each part after the first held against it,
    // or the one line that says why not.
    std::vector<std::string> compare;
    std::vector<std::string> shared;
    if (report.End == TFormsEnd::Complete && report.Expressions.size() > 1) {
        const TComparison comparison = CompareExpressions(text, list);
        switch (comparison.End) {
        case TComparisonEnd::Complete:
            for (const TPartComparison& part : comparison.Parts) {
                compare.push_back(Utf8(part.Line));
            }
            break;
        case TComparisonEnd::Faulty:
        case TComparisonEnd::TooLarge:
        case TComparisonEnd::OutOfMemory:
            compare.push_back(Utf8(comparison.Line));
            break;
        case TComparisonEnd::OnePart:
        case TComparisonEnd::Cancelled:
            break;
        }
        for (const std::string& line : SharedReportLines(
                 MakeSharedReport(report, list.size(), {}, true, false), list, true)) {
            shared.push_back(Utf8(line));
        }
    }
    result.set("compare", Strings(compare));
    result.set("shared", Strings(shared));
    return result;
}

// "Zapisz siatkę…": the map of the expression's part `index` (counted from 0) as the file the
// window saves, SVG or, with `tikz`, LaTeX; empty where there is no map.
std::string WebMapFile(const std::string& expression, const std::string& variables, int index,
                       bool tikz) {
    const std::string list = Windows1250(variables);
    const TFormsReport report = MakeForms(Windows1250(expression), list);
    if (report.End != TFormsEnd::Complete || index < 0 ||
        static_cast<std::size_t>(index) >= report.Expressions.size()) {
        return {};
    }
    const TFormsMap map =
        MakeFormsMap(report.Expressions[static_cast<std::size_t>(index)], list, TMapGroups::Ones);
    return tikz ? KarnaughTikz(map) : KarnaughSvg(map);
}

// The formats of "Zapisz jako…", in the analysis' order: name, extension, the dialog's text,
// MIME type and the format itself.
val TableFormats() {
    val formats = val::array();
    for (const TFormatRules& rules : FormatRules()) {
        val format = val::object();
        format.set("name", std::string(rules.Name));
        format.set("extension", std::string(rules.Extension));
        format.set("filter", TableFormatFilter(rules.Format));
        format.set("mime", std::string(rules.MimeType));
        format.set("format", rules.Format);
        formats.call<void>("push", format);
    }
    return formats;
}

} // namespace

EMSCRIPTEN_BINDINGS(analizator) {
    emscripten::enum_<TCheckCode>("TCheckCode")
        .value("Acceptable", TCheckCode::Acceptable)
        .value("UnequalParentheses", TCheckCode::UnequalParentheses)
        .value("DoubledOperator", TCheckCode::DoubledOperator);
    emscripten::enum_<TTableEnd>("TTableEnd")
        .value("Complete", TTableEnd::Complete)
        .value("Cancelled", TTableEnd::Cancelled)
        .value("TooLarge", TTableEnd::TooLarge)
        .value("OutOfMemory", TTableEnd::OutOfMemory);
    emscripten::enum_<TTableFormat>("TTableFormat")
        .value("Text", TTableFormat::Text)
        .value("Csv", TTableFormat::Csv)
        .value("Tsv", TTableFormat::Tsv)
        .value("Markdown", TTableFormat::Markdown)
        .value("Latex", TTableFormat::Latex)
        .value("Json", TTableFormat::Json);
    emscripten::function("HighCharacters", &HighCharacters);
    emscripten::function("StartWebRun", &StartWebRun);
    emscripten::function("ProgressText", &ProgressText);
    emscripten::function("LeftOutText", &LeftOutText);
    emscripten::function("PageTexts", &PageTexts);
    emscripten::function("EndLine", &EndLine);
    emscripten::function("PasteTooLongText", &PasteTooLongText);
    emscripten::function("SaveWhileRunningText", &SaveWhileRunningText);
    emscripten::function("SaveWhileSavingText", &SaveWhileSavingText);
    emscripten::function("SaveTooLargeText", &SaveTooLargeText);
    emscripten::function("SaveNotDownloadedText", &SaveNotDownloadedText);
    emscripten::function("CopyRefusedText", &CopyRefusedText);
    emscripten::function("ClipboardRefusedText", &ClipboardRefusedText);
    emscripten::function("TableFailedText", &TableFailedText);
    emscripten::function("JobFailedText", &JobFailedText);
    emscripten::function("ListFailedText", &ListFailedText);
    emscripten::function("ProduceWebTable", &ProduceWebTable);
    emscripten::function("RowRoadLines", &RowRoadLines);
    emscripten::function("RoadTitleText", &RoadTitleText);
    emscripten::function("WebForms", &WebForms);
    emscripten::function("WebMapFile", &WebMapFile);
    emscripten::function("TableFormats", &TableFormats);
    emscripten::class_<TWebList>("TWebList")
        .constructor<>()
        .function("Clear", &TWebList::Clear)
        .function("SetTable", &TWebList::SetTable)
        .function("AddLine", &TWebList::AddLine)
        .function("AddText", &TWebList::AddText)
        .function("AddBits", &TWebList::AddBits)
        .function("Count", &TWebList::Count)
        .function("TableRowCount", &TWebList::TableRowCount)
        .function("IsTableRow", &TWebList::IsTableRow)
        .function("Text", &TWebList::Text)
        .function("View", &TWebList::View)
        .function("TextBytes", &TWebList::TextBytes)
        .function("Line", &TWebList::Line)
        .function("SaveBegin", &TWebList::SaveBegin)
        .function("SaveRows", &TWebList::SaveRows)
        .function("SaveEnd", &TWebList::SaveEnd)
        .function("SaveSize", &TWebList::SaveSize)
        .function("CopySize", &TWebList::CopySize);
}
