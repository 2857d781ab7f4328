// libFuzzer target: tables made from a plan or compiled, in blocks, as text, as bits and
// from each format's row template, against substituting and evaluating each combination with
// the literal rules and writing each row alone. The input is a
// variable list (up to its first '\n', at most 7 characters) and an expression; a short list
// is tried again with letters added, so that every text also meets whole words of 64 rows.
#include "analysis/CompiledTable.h"
#include "analysis/Expression.h"
#include "analysis/Format.h"
#include "analysis/RuleEvaluator.h"
#include "analysis/Table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using namespace Analizator;

namespace {

std::string MakeRowText(const std::string& combination, const std::string& expression,
                        const std::string& variables) {
    return combination + " || " +
           EvaluateExpressionByRules(SubstituteValues(expression, variables, combination));
}

void CheckTable(const std::string& expression, const std::string& variables) {
    std::string combination = FirstCombination(variables);
    TTableOptions options;
    options.Threads = 1;
    const std::uint64_t rowBound = PlannedRowByteBound(expression, variables);
    std::uint64_t given = 0;
    constexpr TTableFormat Formats[] = {TTableFormat::Text,  TTableFormat::Csv,
                                        TTableFormat::Tsv,   TTableFormat::Markdown,
                                        TTableFormat::Latex, TTableFormat::Json};
    std::vector<TTableWriter> writers;
    for (TTableFormat format : Formats) {
        writers.emplace_back(format, variables, expression);
    }
    std::vector<std::string> lineByLine(writers.size());
    TTableSummary summary = ProduceTable(expression, variables, options, [&](TRowBlock&& rows) {
        given += rows.Count();
        // Every format writes every row within what it allows for one (the sanitizers see
        // a write past the end).
        for (std::size_t w = 0; w < writers.size(); ++w) {
            const TTableWriter& writer = writers[w];
            writer.Rows(rows, lineByLine[w]);
            std::string scratch;
            for (std::size_t i = 0; i < rows.Count(); ++i) {
                std::string row;
                const std::string_view line = rows.Line(i, scratch);
                writer.Row(line, row);
                if (row.size() > line.size() * writer.Growth() + 64) {
                    std::fprintf(stderr, "row %zu grew past the writer's bound\n", i);
                    std::abort();
                }
            }
        }
        std::string scratch;
        for (std::size_t i = 0; i < rows.Count(); ++i) {
            std::string expected = MakeRowText(combination, expression, variables);
            const std::string_view line = rows.Line(i, scratch);
            if (line != expected || line.size() + 1 > rowBound) {
                std::fprintf(stderr, "difference in row %zu\n", i);
                std::abort();
            }
            NextCombination(combination);
        }
    });
    // Made from each format's row template, where it compiles: the bytes of the rows
    // written one by one.
    for (std::size_t w = 0; w < writers.size(); ++w) {
        const TTableWriter& writer = writers[w];
        TTableOptions shaped = options;
        shaped.Template = [&](const TCompiledTable& table) { return writer.Template(table); };
        std::string made;
        ProduceTable(expression, variables, shaped, [&](TRowBlock&& rows) {
            if (!rows.HasLines()) {
                made += rows.Bytes();
            } else {
                writer.Rows(rows, made);
            }
        });
        if (made != lineByLine[w]) {
            std::fprintf(stderr, "the %s rows from the template differ\n",
                         std::string(TableFormatName(Formats[w])).c_str());
            std::abort();
        }
    }
    // The same table kept as bits, where it compiles, gives the same lines one by one and
    // in runs, and the same rows in every format, in ranges that cut its words.
    options.Bits = true;
    std::vector<std::string> fromBits(writers.size());
    std::string bitCombination = FirstCombination(variables);
    std::uint64_t bitRows = 0;
    ProduceTable(expression, variables, options, [&](TRowBlock&& rows) {
        std::string scratch;
        std::string run;
        rows.AppendLines(0, rows.Count() - 1, run);
        std::string joined;
        for (std::size_t i = 0; i < rows.Count(); ++i, ++bitRows) {
            std::string expected = MakeRowText(bitCombination, expression, variables);
            if (rows.Line(i, scratch) != expected || rows.LineLength(i) != expected.size()) {
                std::fprintf(stderr, "difference in row %zu of the bits\n", i);
                std::abort();
            }
            joined += expected + '\n';
            NextCombination(bitCombination);
        }
        if (run != joined) {
            std::fprintf(stderr, "a run of lines differs from its lines\n");
            std::abort();
        }
        const std::size_t cut = rows.Count() / 2 + rows.Count() % 7;
        for (std::size_t w = 0; w < writers.size(); ++w) {
            if (cut > 0 && cut < rows.Count()) {
                writers[w].Rows(rows, 0, cut - 1, fromBits[w]);
                writers[w].Rows(rows, cut, rows.Count() - 1, fromBits[w]);
            } else {
                writers[w].Rows(rows, fromBits[w]);
            }
        }
    });
    for (std::size_t w = 0; w < writers.size(); ++w) {
        if (fromBits[w] != lineByLine[w]) {
            std::fprintf(stderr, "the %s rows from bits differ\n",
                         std::string(TableFormatName(Formats[w])).c_str());
            std::abort();
        }
    }
    if (summary.End != TTableEnd::Complete || summary.Rows != given || bitRows != given ||
        given != TableRowCount(variables.size())) {
        std::fprintf(stderr, "%llu rows given, %llu counted, %llu expected\n",
                     static_cast<unsigned long long>(given),
                     static_cast<unsigned long long>(summary.Rows),
                     static_cast<unsigned long long>(TableRowCount(variables.size())));
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 512) {
        return -1;
    }
    std::string input(reinterpret_cast<const char*>(data), size);
    std::size_t newline = input.find('\n');
    if (newline == std::string::npos || newline > 7) {
        return -1;
    }
    std::string variables = input.substr(0, newline);
    std::string expression = input.substr(newline + 1);
    CheckTable(expression, variables);
    if (variables.size() < 6) {
        for (char letter : std::string_view("uvwxyz")) {
            if (variables.size() < 6) {
                variables += letter;
            }
        }
        CheckTable(expression, variables);
    }
    return 0;
}
