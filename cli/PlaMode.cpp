/*
 * Turns a PLA file into the output asked for, and an expression into a PLA table. WritePla reads
 * and parses the file, then picks one path: rows of a truth table, forms of each output, a shared
 * cover written as PLA, or the PLA table itself. WriteTableAsPla starts from an expression instead
 * and has only the last of these. Both settle their input before opening the output path, gather
 * text in a string that Flush hands to TOutput piece by piece, and end a successful run with
 * Commit. Diagnostics go to standard error, apart from the result.
 */
#include "cli/Modes.h"

#include "analysis/Encoding.h"
#include "analysis/Expression.h"
#include "analysis/FileError.h"
#include "analysis/Format.h"
#include "analysis/NormalForms.h"
#include "analysis/Pla.h"
#include "analysis/SharedForms.h"
#include "analysis/Texts.h"
#include "analysis/Wording.h"

#include <cerrno>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace Analizator;

namespace {

// Written to the output in pieces of about this size.
constexpr std::size_t ChunkBytes = std::size_t{1} << 20;

// The bytes of the file, or of standard input for "-", up to one byte past what the reader
// takes, so that it can say the file is too large. Nothing, having said why, when it cannot be
// read.
std::optional<std::string> ReadWhole(const std::string& path) {
    const bool standardInput = path == "-";
    // The pointer stays null for standard input, and unique_ptr never calls its deleter on null,
    // so fclose runs only on a file opened here and stdin is left open.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(
        standardInput ? nullptr : std::fopen(path.c_str(), "rb"), &std::fclose);
    std::FILE* stream = standardInput ? stdin : file.get();
    // The error number comes in as an argument, so errno is read before the writes to std::cerr
    // can change it.
    auto fail = [&](int error) {
        std::cerr << "analizator-cli: nie można odczytać pliku „" << EscapeForMessage(path)
                  << "”: " << FileErrorText(error) << '\n';
        return std::nullopt;
    };
    if (stream == nullptr) {
        return fail(errno);
    }
    std::string text;
    std::vector<char> buffer(ChunkBytes);
    // Held once, never grown by doubling: only the pages read are touched.
    text.reserve(PlaByteLimit + buffer.size());
    // The limit is tested before each read, so the text can end up to one buffer past
    // PlaByteLimit. The reserve above covers exactly that much, so append never reallocates.
    while (text.size() <= PlaByteLimit) {
        const std::size_t read = std::fread(buffer.data(), 1, buffer.size(), stream);
        text.append(buffer.data(), read);
        // fread gives fewer bytes than asked for only at the end of the input or on an error, and
        // ferror tells the two apart. An empty input ends here at once with an empty text, which
        // is not a failure.
        if (read < buffer.size()) {
            if (std::ferror(stream)) {
                return fail(errno);
            }
            break;
        }
    }
    return text;
}

// Writes the output's text and starts it again, false once a write has failed.
bool Flush(TOutput& output, std::string& text) {
    // The text is cleared even when the write failed, so a caller can go on appending but cannot
    // try the same bytes again.
    const bool written = output.Write(text);
    text.clear();
    return written;
}

TExitStatus WriteFailure(const TOutput& output, const TOptions& options) {
    ReportWriteFailure(output, options.OutputPath);
    return TExitStatus::WriteError;
}

// The table's rows as a ';' list's rows: digits, " || " and each output's cell.
bool WriteRows(const TPlaTable& table, const std::string& variables,
               const std::vector<std::string>& heads, const TOptions& options, TOutput& output) {
    // The heads are joined with ';', so two heads "f" and "g" give "f;g", in step with the cells
    // of each row below.
    std::string expression;
    for (std::size_t j = 0; j < heads.size(); ++j) {
        if (j > 0) {
            expression += ';';
        }
        expression += heads[j];
    }
    const TTableWriter writer(options.Format, variables, expression);
    std::string out;
    bool written = true;
    // Flush stands before `&& written` so that it runs on every call and empties the buffer, while
    // one earlier failure still keeps the result false.
    writer.Begin(out, [&](std::string& bytes) { written = Flush(output, bytes) && written; });
    std::string line;
    const std::uint64_t rows = std::uint64_t{1} << table.Inputs;
    for (std::uint64_t r = 0; r < rows && written; ++r) {
        line.clear();
        for (std::size_t i = 0; i < table.Inputs; ++i) {
            // The first variable is the lowest bit of the row number: with three inputs, row 1 is
            // written "100" and row 6 is "011". The same r is what PlaCell is asked for, so the
            // digit order and the row index must change together.
            line += ((r >> i) & 1) ? '1' : '0';
        }
        line += " || ";
        for (std::size_t j = 0; j < table.Outputs; ++j) {
            if (j > 0) {
                line += ';';
            }
            line += PlaCell(table, j, static_cast<std::uint32_t>(r));
        }
        writer.Row(line, out);
        // A piece goes out only after a whole row, so it may pass ChunkBytes by part of a row. A
        // failed write ends the loop through its condition.
        if (out.size() > ChunkBytes) {
            written = Flush(output, out);
        }
    }
    writer.End(out);
    // What is left in the buffer, the table's end included, goes out only if no earlier write
    // failed.
    return written && Flush(output, out);
}

// Whether anything is asked for of each output, besides the shared form of them all.
bool AnyOutputForm(const TFormsWanted& wanted) {
    return wanted.Minterms || wanted.Maxterms || wanted.Sum || wanted.Product || wanted.Minimal ||
           wanted.MinimalProduct || wanted.Proof || wanted.ProofProduct || wanted.AllMinimal ||
           wanted.AllMinimalProduct;
}

// The shared minimal form of the file's outputs, each with its don't-cares.
TSharedSum MakePlaShared(const TPlaTable& table) {
    const std::size_t rows = std::size_t{1} << table.Inputs;
    std::vector<TSharedOutput> outputs(table.Outputs);
    for (std::size_t j = 0; j < table.Outputs; ++j) {
        // The column has one entry per input combination, all false at first; the rows listed by
        // PlaMinterms are then set, and the don't-cares are handed over separately.
        outputs[j].Column.assign(rows, false);
        for (std::uint32_t r : PlaMinterms(table, j)) {
            outputs[j].Column[r] = true;
        }
        outputs[j].DontCare = PlaDontCares(table, j);
    }
    return MinimizeShared(table.Inputs, outputs, TFormsOptions{}.Minimize);
}

// The shared sum as the JSON field "shared" holds it.
std::string SharedJson(const TSharedSum& sum, const std::string& variables) {
    std::string out = "{\"products\":[";
    for (std::size_t p = 0; p < sum.Products.size(); ++p) {
        out += p > 0 ? "," : "";
        // Each product is rendered as a sum with a single term, which gives its text alone.
        out += JsonString(SumOfProducts(variables, {sum.Products[p]}));
    }
    out += "],\"outputs\":[";
    for (std::size_t i = 0; i < sum.Outputs.size(); ++i) {
        out += i > 0 ? ",[" : "[";
        for (std::size_t p = 0; p < sum.Outputs[i].size(); ++p) {
            out += p > 0 ? "," : "";
            // An output is a list of indexes into "products", so a product used by several outputs
            // is written once and referred to by number.
            out += std::to_string(sum.Outputs[i][p]);
        }
        out += ']';
    }
    return out + "],\"proven\":" + (sum.End == TSharedEnd::Proven ? "true" : "false") +
           ",\"products_count\":" + std::to_string(sum.Products.size()) +
           ",\"literals\":" + std::to_string(sum.Literals) + "}";
}

// The shared cover as a PLA of type f, named as the file named its inputs and outputs.
std::string SharedPla(const TPlaTable& table, const TSharedSum& sum) {
    std::vector<TPlaProduct> products(sum.Products.size());
    for (std::size_t p = 0; p < sum.Products.size(); ++p) {
        products[p].Cube = sum.Products[p];
    }
    for (std::size_t j = 0; j < sum.Outputs.size(); ++j) {
        for (std::uint32_t p : sum.Outputs[j]) {
            // Turns the lists of products per output into a mask of outputs per product. With
            // output 0 using products 0 and 2 and output 1 using product 2, product 0 gets mask 1
            // and product 2 gets mask 3. The shift needs j below 64.
            products[p].Outputs |= std::uint64_t{1} << j;
        }
    }
    return WritePlaCover(table.Inputs, table.Outputs, table.InputNames, table.OutputNames,
                         products);
}

// Each output's forms, with its don't-cares, written as each is made: at 20 inputs the
// canonical forms of one output are tens of megabytes.
TExitStatus WriteOutputForms(const TPlaTable& table, const std::string& variables,
                             const std::vector<std::string>& heads, const TOptions& options,
                             TOutput& output) {
    const bool json = options.Format == TTableFormat::Json;
    const TUtf8Encoder encoder;
    std::string out;
    if (json) {
        out = "{\"variables\":[";
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            // A variable is one character of `variables`, so each is cut out as a text of length
            // one.
            out += JsonString(variables.substr(i, 1));
        }
        out += "],\"expressions\":[";
    }
    const bool each = AnyOutputForm(options.Wanted);
    // When only the shared form is wanted the loop is skipped, and in JSON "expressions" stays an
    // empty array.
    for (std::size_t j = 0; j < table.Outputs && each; ++j) {
        TFormsOptions formsOptions;
        formsOptions.Wanted = options.Wanted;
        formsOptions.DontCare = PlaDontCares(table, j);
        const TFormsReport report =
            MakeFormsOfMinterms(variables, PlaMinterms(table, j), formsOptions);
        // This return comes before Commit, though the forms of earlier outputs may already have
        // been flushed.
        if (report.End != TFormsEnd::Complete) {
            std::cerr << "analizator-cli: " << MessageText(report.Line) << '\n';
            return report.End == TFormsEnd::OutOfMemory ? TExitStatus::OutOfMemory
                                                        : TExitStatus::BadCall;
        }
        const TExpressionForms& forms = report.Expressions.front();
        if (json) {
            out += j > 0 ? ",\n" : "\n";
            out += "{\"output\":";
            out += JsonString(heads[j]);
            out += ',';
            // The entry is an object of its own; dropping its opening brace lets its fields
            // continue the object begun with "output", and its closing brace then ends both.
            out += FormsJsonEntry(forms, variables.size(), options.Wanted).substr(1);
        } else {
            if (j > 0) {
                out += '\n';
            }
            encoder.Append(out, PlaOutputLine(heads[j]));
            out += '\n';
            for (const std::string& line : DescribeForms(forms, false, options.Wanted)) {
                encoder.Append(out, line);
                out += '\n';
            }
        }
        // Flushing after each output keeps the forms of no more than one output in the buffer.
        if (!Flush(output, out)) {
            return WriteFailure(output, options);
        }
    }
    if (json) {
        out += "\n]";
    }
    if (options.Shared) {
        const TSharedSum sum = MakePlaShared(table);
        // Here a shared form that could not be made does not end the run: its reason is written in
        // its place and the status is still Success. WritePla's PLA path, which has nothing else
        // to write, returns BadCall instead.
        if (sum.End == TSharedEnd::TooLarge || sum.End == TSharedEnd::Cancelled) {
            const std::string line = sum.Line.empty() ? FormsCancelledLine() : sum.Line;
            if (json) {
                out += ",\"shared\":null,\"shared_reason\":" + JsonString(MessageText(line));
            } else {
                encoder.Append(out, line);
                out += '\n';
            }
        } else if (json) {
            out += ",\"shared\":" + SharedJson(sum, variables);
        } else {
            // The blank line parts the shared form from the forms above it, so it is left out when
            // there are none.
            if (each) {
                out += '\n';
            }
            encoder.Append(out,
                           SharedFormLabel(sum.End == TSharedEnd::Proven,
                                           FormSize(sum.Products.size(), sum.Literals, false)));
            out += '\n';
            for (std::size_t j = 0; j < sum.Outputs.size(); ++j) {
                std::vector<TCube> terms;
                for (std::uint32_t p : sum.Outputs[j]) {
                    terms.push_back(sum.Products[p]);
                }
                encoder.Append(out, PlaOutputLine(heads[j]));
                out += ": " + SumOfProducts(variables, terms) + '\n';
            }
        }
    }
    if (json) {
        out += "}\n";
    }
    if (!Flush(output, out) || !output.Commit()) {
        return WriteFailure(output, options);
    }
    return TExitStatus::Success;
}

} // namespace

// Needs options.Pla to be set, since it is dereferenced unchecked.
TExitStatus WritePla(const TOptions& options, TOutput& output) {
    std::optional<std::string> text = ReadWhole(*options.Pla);
    if (!text) {
        return TExitStatus::BadCall;
    }
    TPlaReading reading = ReadPla(*text);
    // Frees the file's bytes before the forms or rows are built, as only the parsed table is used
    // from here on.
    text.reset();
    if (reading.Fault) {
        std::cerr << "analizator-cli: " << MessageText(PlaFaultLine(*reading.Fault)) << '\n';
        return TExitStatus::BadCall;
    }
    const TPlaTable& table = reading.Table;
    const std::string variables = PlaVariables(table);
    // Names are compared only when there is one for each variable. If any differs from its letter,
    // a line on standard error pairs the letters with the names, and the run goes on.
    if (!table.InputNames.empty() && table.InputNames.size() == variables.size()) {
        bool same = true;
        for (std::size_t i = 0; i < variables.size(); ++i) {
            same = same && table.InputNames[i] == std::string(1, variables[i]);
        }
        if (!same) {
            std::cerr << "analizator-cli: "
                      << MessageText(PlaLettersLine(variables, table.InputNames)) << '\n';
        }
    }
    const std::vector<std::string> heads = PlaOutputHeads(table);
    // Opened only after reading and parsing have succeeded, so a faulty PLA file returns before
    // the output path is touched.
    if (options.OutputPath && !output.OpenFile(*options.OutputPath)) {
        return WriteFailure(output, options);
    }
    // The pair must be tested before either option alone: the Forms branch below would otherwise
    // catch it and write text or JSON instead of a PLA cover.
    if (options.Forms && options.PlaFormat) {
        const TSharedSum sum = MakePlaShared(table);
        if (sum.End == TSharedEnd::TooLarge || sum.End == TSharedEnd::Cancelled) {
            std::cerr << "analizator-cli: "
                      << MessageText(sum.Line.empty() ? FormsCancelledLine() : sum.Line) << '\n';
            return TExitStatus::BadCall;
        }
        std::string out = SharedPla(table, sum);
        if (!Flush(output, out) || !output.Commit()) {
            return WriteFailure(output, options);
        }
        return TExitStatus::Success;
    }
    if (options.Forms) {
        return WriteOutputForms(table, variables, heads, options, output);
    }
    if (options.PlaFormat) {
        std::string out;
        bool written = true;
        WritePlaTable(table, out,
                      [&](std::string& bytes) { written = Flush(output, bytes) && written; });
        // The callback has taken only the pieces handed to it while the table was made; the
        // remainder in `out` still needs this last Flush before Commit.
        if (!written || !Flush(output, out) || !output.Commit()) {
            return WriteFailure(output, options);
        }
        return TExitStatus::Success;
    }
    if (!WriteRows(table, variables, heads, options, output) || !output.Commit()) {
        return WriteFailure(output, options);
    }
    return TExitStatus::Success;
}

// Variables given with the input are used as they stand; otherwise they are extracted from the
// expression. The output is opened only once the table is complete, so the three failing endings
// return before that.
TExitStatus WriteTableAsPla(const TRunInput& input, const TOptions& options, TOutput& output) {
    const std::string variables =
        input.Variables ? *input.Variables : ExtractVariables(input.Expression);
    TPlaOfExpression made = MakePlaOfExpression(input.Expression, variables);
    switch (made.End) {
    case TPlaMade::Complete:
        break;
    case TPlaMade::Faulty:
        std::cerr << MessageText(made.Line) << '\n';
        return TExitStatus::FaultyExpression;
    case TPlaMade::Refused:
        std::cerr << "analizator-cli: " << MessageText(made.Line) << '\n';
        return TExitStatus::BadCall;
    case TPlaMade::OutOfMemory:
        std::cerr << "analizator-cli: " << MessageText(made.Line) << '\n';
        return TExitStatus::OutOfMemory;
    }
    // The file's names in UTF-8, as every format writes its text.
    for (std::vector<std::string>* names : {&made.Table.InputNames, &made.Table.OutputNames}) {
        for (std::string& name : *names) {
            name = Utf8FromWindows1250(name);
        }
    }
    if (options.OutputPath && !output.OpenFile(*options.OutputPath)) {
        return WriteFailure(output, options);
    }
    std::string out;
    bool written = true;
    WritePlaTable(made.Table, out,
                  [&](std::string& bytes) { written = Flush(output, bytes) && written; });
    if (!written || !Flush(output, out) || !output.Commit()) {
        return WriteFailure(output, options);
    }
    return TExitStatus::Success;
}
