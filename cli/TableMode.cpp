#include "cli/Modes.h"

#include "analysis/Encoding.h"
#include "analysis/Format.h"
#include "analysis/Run.h"

#include <atomic>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

using namespace Analizator;

namespace {

// Rows made and not yet written stay under this, whatever their length.
constexpr std::size_t PendingBytes = std::size_t{16} << 20;

// The table on the console: it goes to the output as it is made, in the format asked for,
// never whole at once; any other line (an error line, a table cut short) goes to standard
// error.
class TConsoleTable final {
public:
    // `open`, if given, prepares the output before the first row goes to it.
    TConsoleTable(TTableFormat format, TOutput& output, std::function<bool()> open)
        : Format(format), Output(output), Open(std::move(open)) {}

    void AddLine(std::string_view line) {
        // After a failed write the run's own end line would only repeat it, less precisely.
        if (WriteFailed) {
            return;
        }
        std::cerr << Utf8FromWindows1250(line) << '\n';
    }
    // Makes the writer of the job's table, before its first row; where its format heads the
    // columns with the expression, the writer keeps its own copy.
    void Prepare(const TTableJob& job) { Writer.emplace(Format, job.Variables, job.Expression); }
    void AddLines(TRowBlock&& rows) {
        if (!Begun) {
            Begun = true;
            if (Open && !Open()) {
                WriteFailed = true;
                return;
            }
            Buffer.clear();
            // The header of a long expression is written as it is made, not held whole.
            Writer->Begin(Buffer, [this](std::string& bytes) {
                Write(bytes);
                bytes.clear();
            });
            Write(Buffer);
        }
        Write(rows.Bytes());
    }
    // Turns a block of the table's lines into the format, on the worker that made it.
    void Reshape(TRowBlock& rows) const {
        // Rows of plain ASCII are already the text format's UTF-8, their '\n' included; rows
        // of one width are a compiled table's, ASCII alone.
        if (Format == TTableFormat::Text && (rows.EvenWidth() != 0 || IsAscii(rows.Bytes()))) {
            return;
        }
        std::string formatted;
        formatted.reserve(rows.Bytes().size() * 2);
        Writer->Rows(rows, formatted);
        rows.Rewrite(std::move(formatted));
    }
    // The row template of a compiled table in the format, for TTableOptions::Template.
    std::optional<TRowTemplate> Template(const TCompiledTable& table) const {
        return Writer ? Writer->Template(table) : std::nullopt;
    }
    // Writes what follows the table's last row; false once any write has failed.
    bool Finish() {
        if (Begun) {
            Buffer.clear();
            Writer->End(Buffer);
            Write(Buffer);
        }
        return !WriteFailed;
    }
    // Set once a write has failed; the run stops making rows.
    const std::atomic<bool>& Stopped() const { return WriteFailed; }

private:
    void Write(std::string_view bytes) {
        if (!WriteFailed && !Output.Write(bytes)) {
            WriteFailed = true;
        }
    }

    TTableFormat Format;
    TOutput& Output;
    std::function<bool()> Open;
    std::optional<TTableWriter> Writer;
    bool Begun = false;
    std::string Buffer;
    std::atomic<bool> WriteFailed{false};
};

} // namespace

TExitStatus WriteTable(TRunInput input, const TOptions& options, TOutput& output) {
    const TTableFormat format = options.Format;
    // The file is opened when the first rows come: a faulty expression makes none.
    auto openOutput = [&] { return output.OpenFile(*options.OutputPath); };
    // Rows are made of digits, " || " and what is left of the expression: of an ASCII
    // expression they are the text format's UTF-8 as they come.
    const bool asText = format == TTableFormat::Text && IsAscii(input.Expression);
    const std::uint64_t growth = TTableWriter::Growth(format, input.Expression);
    TConsoleTable console(format, output,
                          options.OutputPath ? std::function<bool()>(openOutput) : nullptr);
    TTableOptions tableOptions;
    tableOptions.Cancel = &console.Stopped();
    tableOptions.PendingBytes = PendingBytes;
    if (!asText) {
        tableOptions.Reshape = [&console](TRowBlock& rows) { console.Reshape(rows); };
        tableOptions.ReshapeGrowth = growth;
        tableOptions.Template = [&console](const TCompiledTable& table) {
            return console.Template(table);
        };
    }
    // The job takes the expression over: a long one is held as few times as it can be.
    const bool typedByHand = input.Variables.has_value();
    const TRunStart start = StartRun({std::move(input.Expression), typedByHand,
                                      std::move(input.Variables).value_or(std::string())});
    for (const std::string& line : start.Lines) {
        console.AddLine(line);
    }
    // A faulty expression is no table: no file is made for it.
    if (start.Check != TCheckCode::Acceptable) {
        output.Discard();
        return TExitStatus::FaultyExpression;
    }
    console.Prepare(start.Job);
    const TTableSummary table = MakeTable(
        start.Job, tableOptions, [&](TRowBlock&& rows) { console.AddLines(std::move(rows)); });
    if (const std::string line = TableEndLine(table, start.Job.Variables.size()); !line.empty()) {
        console.AddLine(line);
    }
    if (table.End == TTableEnd::OutOfMemory) {
        output.Discard();
        return TExitStatus::OutOfMemory;
    }
    if (!console.Finish() || !output.Commit()) {
        ReportWriteFailure(output, options.OutputPath);
        return TExitStatus::WriteError;
    }
    return TExitStatus::Success;
}
