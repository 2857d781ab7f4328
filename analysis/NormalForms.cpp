#include "NormalForms.h"

#include "Expression.h"
#include "Format.h"
#include "Run.h"
#include "Table.h"
#include "Wording.h"

#include <algorithm>
#include <bit>
#include <new>

namespace {

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

void AppendLiteral(std::string& out, char variable, bool plain) {
    if (!plain) {
        out += '~';
    }
    out += variable;
}

// Where the variables cannot be named, or no value is to be read, say so in a few words.
std::string Quoted(std::string_view text) {
    // „…” around the text; a long one is shown by its beginning.
    constexpr std::size_t Shown = 40;
    std::string out = "\x84";
    out += text.substr(0, Shown);
    out += text.size() > Shown ? "\x85\x94 (pocz\xB9tek)" : "\x94";
    return out;
}

std::string NumberList(const std::vector<std::uint32_t>& numbers) {
    if (numbers.empty()) {
        return "brak";
    }
    std::string out;
    for (std::uint32_t number : numbers) {
        if (!out.empty()) {
            out += ", ";
        }
        out += std::to_string(number);
    }
    return out;
}

// Bytes of the canonical forms, counted before they are written.
std::uint64_t CanonicalBytes(std::size_t n, const std::vector<std::uint32_t>& minterms,
                             const std::vector<std::uint32_t>& maxterms) {
    std::uint64_t bytes = 0;
    for (std::uint32_t row : minterms) {
        bytes += 2 * n + 1 - static_cast<std::uint64_t>(std::popcount(row));
    }
    for (std::uint32_t row : maxterms) {
        bytes += 2 * n + 2 + static_cast<std::uint64_t>(std::popcount(row));
    }
    return bytes;
}

} // namespace

bool FormsCanNameVariables(std::string_view variables) {
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (!IsLetter(variables[i]) ||
            variables.find(variables[i], i + 1) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

std::string CanonicalSum(std::string_view variables, const std::vector<std::uint32_t>& minterms) {
    if (minterms.empty()) {
        return "0";
    }
    if (variables.empty()) {
        return "1";
    }
    std::string out;
    out.reserve(minterms.size() * (2 * variables.size() + 1));
    for (std::uint32_t row : minterms) {
        if (!out.empty()) {
            out += '+';
        }
        for (std::size_t i = 0; i < variables.size(); ++i) {
            AppendLiteral(out, variables[i], ((row >> i) & 1) != 0);
        }
    }
    return out;
}

std::string CanonicalProduct(std::string_view variables,
                             const std::vector<std::uint32_t>& maxterms) {
    if (maxterms.empty()) {
        return "1";
    }
    if (variables.empty()) {
        return "0";
    }
    const bool parenthesised = maxterms.size() > 1 && variables.size() > 1;
    std::string out;
    out.reserve(maxterms.size() * (3 * variables.size() + 2));
    for (std::uint32_t row : maxterms) {
        if (parenthesised) {
            out += '(';
        }
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (i > 0) {
                out += '+';
            }
            AppendLiteral(out, variables[i], ((row >> i) & 1) == 0);
        }
        if (parenthesised) {
            out += ')';
        }
    }
    return out;
}

std::string SumOfProducts(std::string_view variables, const std::vector<TCube>& products) {
    if (products.empty()) {
        return "0";
    }
    std::string out;
    for (const TCube& product : products) {
        if (!out.empty()) {
            out += '+';
        }
        std::size_t literals = 0;
        for (std::size_t i = 0; i < variables.size(); ++i) {
            if (((product.Free >> i) & 1) == 0) {
                AppendLiteral(out, variables[i], ((product.Value >> i) & 1) != 0);
                ++literals;
            }
        }
        if (literals == 0) {
            out += '1';
        }
    }
    return out;
}

TFormsReport MakeForms(std::string_view expression, std::string_view variables,
                       const TFormsOptions& options) {
    TFormsReport report;
    auto end = [&report](TFormsEnd how, std::string line) {
        report.End = how;
        report.Line = std::move(line);
        report.Expressions.clear();
        return std::move(report);
    };
    if (int checkCode = CheckExpression(expression); checkCode != 0) {
        return end(TFormsEnd::Faulty, std::string(CheckErrorLine(checkCode)));
    }
    const std::size_t n = variables.size();
    const std::vector<std::string_view> parts = SplitExpressions(expression);
    if (n > FormsVariableLimit) {
        // "Postaci tworzy się dla najwyżej 20 zmiennych; tu jest ich 22 (4194304 wiersze)."
        return end(TFormsEnd::TooLarge,
                   "Postaci tworzy si\xEA dla najwy\xBF"
                   "ej " +
                       CountText(FormsVariableLimit, "zmiennej", "zmiennych", "zmiennych") +
                       "; tu jest ich " + std::to_string(n) + " (" +
                       CountText(PowerOfTwoText(n), "wiersz", "wiersze", "wierszy") + ").");
    }
    const std::uint64_t rows = std::uint64_t{1} << n;
    if (static_cast<std::uint64_t>(parts.size()) * std::max<std::uint64_t>(rows, 256) >
        FormsCellLimit) {
        // "Za dużo wartości: N wyrażeń po M wierszy; postaci tworzy się dla najwyżej L wartości
        // wszystkich kolumn razem.", with "2 wyrażenia", "po 1 wierszu", "po 4 wiersze".
        return end(TFormsEnd::TooLarge, "Za du\xBFo warto\x9C"
                                        "ci: " +
                                            CountText(parts.size(),
                                                      "wyra\xBF"
                                                      "enie",
                                                      "wyra\xBF"
                                                      "enia",
                                                      "wyra\xBF"
                                                      "e\xF1") +
                                            " po " +
                                            CountText(rows, "wierszu", "wiersze", "wierszy") +
                                            "; postaci tworzy si\xEA dla najwy\xBF"
                                            "ej " +
                                            std::to_string(FormsCellLimit) +
                                            " warto\x9C"
                                            "ci wszystkich kolumn razem.");
    }
    const bool named = FormsCanNameVariables(variables);
    try {
        report.Expressions.resize(parts.size());
        // The first value of each column that is neither "0" nor "1", and its row.
        std::vector<bool> binary(parts.size(), true);
        for (std::size_t j = 0; j < parts.size(); ++j) {
            report.Expressions[j].Expression = std::string(parts[j]);
            report.Expressions[j].Column.assign(static_cast<std::size_t>(rows), false);
        }
        std::uint32_t row = 0;
        TTableOptions table;
        table.Threads = options.Threads;
        table.Cancel = options.Cancel;
        const TTableSummary summary =
            ProduceTable(expression, variables, table, [&](TRowBlock&& block) {
                for (std::size_t i = 0; i < block.Count(); ++i, ++row) {
                    const std::string_view line = block.Line(i);
                    const std::string_view result =
                        line.substr(std::min(line.size(), n + RowSeparator.size()));
                    const std::vector<std::string_view> cells = ResultCells(result, parts.size());
                    for (std::size_t j = 0; j < parts.size(); ++j) {
                        if (!binary[j]) {
                            continue;
                        }
                        if (cells[j] == "1") {
                            report.Expressions[j].Column[row] = true;
                        } else if (cells[j] != "0") {
                            binary[j] = false;
                            // "Brak postaci: wynik wiersza 01 to „0*b”, nie 0 ani 1."
                            const std::string_view digits =
                                line.substr(0, std::min(n, line.size()));
                            report.Expressions[j].Missing =
                                "Brak postaci: wynik " +
                                (n == 0 ? std::string("jedynego wiersza")
                                        : "wiersza " + std::string(digits)) +
                                " to " + Quoted(cells[j]) + ", nie 0 ani 1.";
                            report.Expressions[j].Column.clear();
                        }
                    }
                }
            });
        switch (summary.End) {
        case TTableEnd::Complete:
            break;
        case TTableEnd::Cancelled:
            // "Tworzenie postaci przerwane."
            return end(TFormsEnd::Cancelled, "Tworzenie postaci przerwane.");
        case TTableEnd::OutOfMemory:
        case TTableEnd::TooLarge:
            throw std::bad_alloc();
        }
        std::uint64_t textBytes = 0;
        for (std::size_t j = 0; j < parts.size(); ++j) {
            TExpressionForms& forms = report.Expressions[j];
            if (!binary[j]) {
                continue;
            }
            if (!named) {
                // "Brak postaci: zmienne „…” nie są różnymi literami, którymi wzór mógłby je
                // nazwać."
                forms.Missing = "Brak postaci: zmienne " + Quoted(variables) +
                                " nie s\xB9 r\xF3\xBFnymi literami, kt\xF3rymi wz\xF3r m\xF3g\xB3"
                                "by je nazwa\xE6.";
                forms.Column.clear();
                continue;
            }
            for (std::uint32_t r = 0; r < rows; ++r) {
                (forms.Column[r] ? forms.Minterms : forms.Maxterms).push_back(r);
            }
            textBytes += CanonicalBytes(n, forms.Minterms, forms.Maxterms);
        }
        if (textBytes > FormsTextLimit) {
            // "Postaci kanoniczne zajęłyby N MB; mieści się najwyżej 256 MB."
            return end(TFormsEnd::TooLarge, "Postaci kanoniczne zaj\xEA\xB3yby " +
                                                std::to_string((textBytes + (1 << 20) - 1) >> 20) +
                                                " MB; mie\x9C"
                                                "ci si\xEA najwy\xBF"
                                                "ej " +
                                                std::to_string(FormsTextLimit >> 20) + " MB.");
        }
        TMinimizeOptions minimize = options.Minimize;
        minimize.Cancel = options.Cancel;
        for (TExpressionForms& forms : report.Expressions) {
            if (!forms.Missing.empty()) {
                continue;
            }
            TMinimalSum minimal = MinimizeSumOfProducts(n, forms.Column, minimize);
            if (minimal.End == TMinimizeEnd::Cancelled) {
                return end(TFormsEnd::Cancelled, "Tworzenie postaci przerwane.");
            }
            // Each canonical form of 2^20 rows takes tens of milliseconds: a cancel is seen
            // between them.
            forms.Sum = CanonicalSum(variables, forms.Minterms);
            if (options.Cancel != nullptr && options.Cancel->load()) {
                return end(TFormsEnd::Cancelled, "Tworzenie postaci przerwane.");
            }
            forms.Product = CanonicalProduct(variables, forms.Maxterms);
            forms.Minimal = SumOfProducts(variables, minimal.Products);
            forms.MinimalProducts = std::move(minimal.Products);
            forms.Proven = minimal.End == TMinimizeEnd::Proven;
        }
    } catch (const std::bad_alloc&) {
        // "Zabrakło pamięci na postaci."
        return end(TFormsEnd::OutOfMemory, "Zabrak\xB3o pami\xEA"
                                           "ci na postaci.");
    }
    return report;
}

std::vector<std::string> DescribeForms(const TExpressionForms& forms) {
    // "Wyrażenie: "
    std::vector<std::string> lines{"Wyra\xBF"
                                   "enie: " +
                                   forms.Expression};
    if (!forms.Missing.empty()) {
        lines.push_back(forms.Missing);
        return lines;
    }
    lines.push_back("Mintermy: " + NumberList(forms.Minterms));
    lines.push_back("Makstermy: " + NumberList(forms.Maxterms));
    // "Kanoniczna postać alternatywna: ", "Kanoniczna postać koniunkcyjna: "
    lines.push_back("Kanoniczna posta\xE6 alternatywna: " + forms.Sum);
    lines.push_back("Kanoniczna posta\xE6 koniunkcyjna: " + forms.Product);
    // "Minimalna postać alternatywna: ", or "Uproszczona postać alternatywna (minimalności nie
    // udowodniono): "
    lines.push_back((forms.Proven ? std::string("Minimalna posta\xE6 alternatywna: ")
                                  : std::string("Uproszczona posta\xE6 alternatywna "
                                                "(minimalno\x9C"
                                                "ci nie udowodniono): ")) +
                    forms.Minimal);
    return lines;
}
