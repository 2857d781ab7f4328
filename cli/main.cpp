// analizator-cli: the truth-table run over a console, for scripts.
#include "Encoding.h"
#include "Evaluator.h"
#include "Expression.h"
#include "Format.h"
#include "NormalForms.h"
#include "Output.h"
#include "Road.h"
#include "Run.h"
#include "SystemMemory.h"
#include "Texts.h"
#include "Wording.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#else
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

// Rows made and not yet written stay under this, whatever their length.
constexpr std::size_t PendingBytes = std::size_t{16} << 20;
// What a run holds, at most, for each byte of its expression besides what its format makes of
// it: its own copies, the text each worker rewrites, the longest row, the road's and the
// forms' texts (up to 8 bytes a byte, the input's own included, as measured on 64 MB
// expressions of every shape tried), and a row's formatted copies, at most what the format
// makes of a byte (LaTeX's rows of half escaped bytes hold two copies). Besides that a fixed part,
// for the rows in flight, the plan's tabulated results and groups and the threads.
constexpr std::uint64_t RunBytesPerByte = 8;
// The forms hold more: the expression's tokens and groups as they are compiled, and the
// report's texts (up to 11 bytes a byte, measured on 70 MB of nested groups).
constexpr std::uint64_t FormsBytesPerByte = 4;
constexpr std::uint64_t FixedRunBytes = std::uint64_t{96} << 20;

constexpr std::string_view Usage =
    "Użycie: analizator-cli [--vars LISTA] [--format FORMAT] [--output PLIK]\n"
    "                       [--steps CYFRY | --forms[=LISTA]] WYRAŻENIE\n"
    "       analizator-cli --vars LISTA --minterms WIERSZE [--format FORMAT] [--forms=LISTA]\n"
    "Wypisuje tablicę prawdy wyrażenia logicznego: jeden wiersz na każdą kombinację\n"
    "wartości zmiennych (pierwsza zmienna zmienia się najszybciej), cyfry, \" || \" i wynik.\n"
    "\n"
    "  WYRAŻENIE        wyrażenie do analizy; \"-\" czyta je ze standardowego wejścia\n"
    "                   (jeden wiersz)\n"
    "  --vars LISTA     zmienne wpisane ręcznie, po jednym znaku na zmienną; bez tej opcji\n"
    "                   zmiennymi są litery wyrażenia w kolejności wystąpienia\n"
    "  --format FORMAT  text (wiersze jak w oknie, domyślnie), csv, tsv, markdown, latex\n"
    "                   lub json: tabela z wierszem nagłówka, kolumna na każdą zmienną\n"
    "                   i na każde wyrażenie rozdzielone \";\"\n"
    "  --output PLIK, -o PLIK\n"
    "                   zapisuje tabelę do pliku: najpierw obok niego, a na jego miejsce\n"
    "                   dopiero gdy jest cała; po błędzie lub przerwaniu plik zostaje bez\n"
    "                   zmian\n"
    "  --steps CYFRY    zamiast tablicy wypisuje drogę jednego wiersza (CYFRY: jego\n"
    "                   kombinacja, po cyfrze 0 lub 1 na zmienną): tekst po podstawieniu,\n"
    "                   każde przepisanie w kolejności, w jakiej stosują je reguły, i na\n"
    "                   końcu wiersz tablicy; z --format json jako jeden obiekt\n"
    "  --forms          zamiast tablicy wypisuje dla każdego wyrażenia rozdzielonego \";\"\n"
    "                   jego mintermy i makstermy (numery wierszy od 0), kanoniczną postać\n"
    "                   alternatywną i koniunkcyjną oraz postać minimalną, każdą w swoim\n"
    "                   wierszu, a także minimalną postać koniunkcyjną; z --format json jako\n"
    "                   jeden obiekt; najwyżej 20 zmiennych; --forms=LISTA wypisuje tylko\n"
    "                   wymienione: minterms, maxterms, sum, product, minimal,\n"
    "                   minimal-product\n"
    "  --minterms WIERSZE\n"
    "                   postaci kolumny zamiast wyrażenia: 1 w wierszach o tych numerach\n"
    "                   (np. 1,3,5,7-9; numery jak w tablicy, od 0), 0 w pozostałych; wymaga\n"
    "                   --vars\n"
    "  --dont-cares WIERSZE\n"
    "                   wiersze obojętne: postaci minimalne biorą je jako 0 lub 1, jak im\n"
    "                   wygodniej, kanoniczne je pomijają\n"
    "  --dont-cares-where WYRAŻENIE\n"
    "                   obojętne są wiersze, w których to wyrażenie daje 1\n"
    "  --help           wyświetla ten opis\n"
    "\n"
    "Operatory: ~ NOT, * (lub bezpośrednio) AND, + OR, ^ XOR, > implikacja, = XNOR,\n"
    "; ogranicznik wyrażeń, nawiasy ( ) grupują.\n"
    "Kod wyjścia: 0 tablica, 1 błąd w wyrażeniu, 2 złe wywołanie, znak spoza\n"
    "Windows-1250 lub znak końca wiersza w wyrażeniu, postaci dla zbyt dużej tablicy,\n"
    "3 błąd zapisu, 4 brak pamięci.\n"
    "Gdy odbiorca wyjścia się zamknie, program kończy się sygnałem SIGPIPE.\n";

// The console as the run's controls: the table goes to the output as it is made, in the
// format asked for, never whole at once; any other line (an error line, a table cut short)
// goes to standard error.
class TConsoleControls final : public TRunControls {
public:
    // `open`, if given, prepares the output before the first row goes to it.
    TConsoleControls(std::string expression, std::optional<std::string> variables,
                     TTableFormat format, TOutput& output, std::function<bool()> open)
        : Expression(std::move(expression)), TypedByHand(variables.has_value()),
          Variables(variables.value_or(std::string())), Format(format), Output(output),
          Open(std::move(open)) {}

    // The run reads the expression once, and the list once it is final, before any row is
    // made; the writer then keeps the expression where its format heads the columns with it,
    // and the run its own: no other copy stays.
    std::string ReadExpression() override {
        return Format == TTableFormat::Text ? std::move(Expression) : Expression;
    }
    bool ReadVariablesTypedByHand() override { return TypedByHand; }
    std::string ReadVariables() override {
        Writer.emplace(Format, Variables, Expression);
        Expression.clear();
        Expression.shrink_to_fit();
        return Variables;
    }
    void WriteVariables(const std::string& variables) override { Variables = variables; }
    void ClearLines() override {}
    void AddLine(std::string_view line) override {
        // After a failed write the run's own end line would only repeat it, less precisely.
        if (WriteFailed) {
            return;
        }
        std::cerr << Utf8FromWindows1250(line) << '\n';
    }
    void AddLines(TRowBlock&& rows) override {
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
    // How many times a block can grow in Reshape.
    std::uint64_t Growth() const { return Writer ? Writer->Growth() : 1; }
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

    std::string Expression;
    bool TypedByHand;
    std::string Variables;
    TTableFormat Format;
    TOutput& Output;
    std::function<bool()> Open;
    std::optional<TTableWriter> Writer;
    bool Begun = false;
    std::string Buffer;
    std::atomic<bool> WriteFailed{false};
};

// The memory a run may take without pushing other programs out or meeting a limit set on
// the process: the memory the system has available (half the physical memory where it does
// not say), the address space and data limits.
std::uint64_t MemoryForRun() {
    std::uint64_t memory = AvailableMemory();
#if !defined(_WIN32)
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            memory = std::min<std::uint64_t>(memory, limit.rlim_cur);
        }
    }
#endif
    return memory;
}

// The most bytes an expression may have within `memory` in `format` (for the forms, when
// `forms`): what its run holds for each byte, besides the fixed part, which a small memory
// limit leaves half of it for.
std::uint64_t LongestExpression(std::uint64_t memory, TTableFormat format, bool forms) {
    return (memory - std::min(FixedRunBytes, memory / 2)) /
           (RunBytesPerByte + TTableWriter::CellGrowth(format) + (forms ? FormsBytesPerByte : 0));
}

// Refuses, before the first row, an expression too long for the run to fit: one line,
// status 4.
int RefuseForMemory(std::uint64_t memory, std::uint64_t longest) {
    std::cerr << "analizator-cli: wyrażenie jest za długie dla dostępnej pamięci ("
              << (memory >> 20) << " MB): mieści się w niej wyrażenie do " << (longest >> 10)
              << " KB\n";
    return 4;
}

// Reads one line of standard input without its line end, as std::getline does; false, the
// line cut, once it is longer than `most` bytes: the rest is never held.
bool ReadInputLine(std::string& line, std::uint64_t most) {
    line.clear();
    char buffer[1 << 16];
    for (;;) {
        std::cin.get(buffer, sizeof buffer, '\n');
        line.append(buffer, static_cast<std::size_t>(std::cin.gcount()));
        if (line.size() > most) {
            return false;
        }
        if (std::cin.eof()) {
            return true;
        }
        // get() fails where it takes nothing: at the line's end.
        std::cin.clear();
        const int next = std::cin.peek();
        if (next == '\n') {
            std::cin.get();
            return true;
        }
        if (next == std::char_traits<char>::eof()) {
            return true;
        }
    }
}

int UsageError(std::string_view message) {
    std::cerr << "analizator-cli: " << message << "\n\n" << Usage;
    return 2;
}

// Converts a UTF-8 argument; on failure reports it and leaves the result empty.
std::optional<std::string> FromUtf8(std::string_view text) {
    TConversion conversion = Windows1250FromUtf8(text);
    if (!conversion.Ok) {
        std::cerr << "analizator-cli: " << DescribeConversionFailure(conversion) << '\n';
        return std::nullopt;
    }
    return std::move(conversion.Text);
}

// The command line as UTF-8 texts, whatever the system's code page.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
#if defined(_WIN32)
    (void)argc;
    (void)argv;
    // Console text in and out as UTF-8 too.
    SetConsoleOutputCP(CP_UTF8);
    // The formats' bytes as they are: a text-mode stdout would add a CR before every LF,
    // CSV's own CR LF included.
    _setmode(1, _O_BINARY);
    SetConsoleCP(CP_UTF8);
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 0; i < count; ++i) {
        int length = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string argument(static_cast<std::size_t>(std::max(length, 1)), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), length, nullptr, nullptr);
        argument.resize(argument.size() - 1);
        arguments.push_back(std::move(argument));
    }
    LocalFree(wide);
    return arguments;
#else
    return std::vector<std::string>(argv, argv + argc);
#endif
}

// Refuses a text that holds a line break: the expression and the variable list are one line
// each, as in the window's one-line fields.
bool RefuseLineBreak(std::string_view text, std::string_view what) {
    std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) {
        return false;
    }
    std::size_t position = 1;
    for (char c : text.substr(0, at)) {
        position += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    }
    std::cerr << "analizator-cli: " << what << " zawiera znak końca wiersza na pozycji " << position
              << "; musi być jednym wierszem\n";
    return true;
}

} // namespace

// Writes the road of one row: the substituted text, a line per step, and the row as the
// table shows it; or, as JSON, one object with the same. False once a write has failed.
bool WriteRoad(const std::string& expression, const std::string& variables,
               const std::string& digits, bool json, TOutput& output) {
    const TUtf8Encoder encoder;
    auto utf8 = [&](std::string_view text) {
        std::string out;
        encoder.Append(out, text);
        return out;
    };
    const std::string substituted = SubstituteValues(expression, variables, digits);
    const std::string result = EvaluateExpression(substituted);
    const std::string row = digits + std::string(RowSeparator) + result;
    std::string out = json
                          ? "{\"row\":" + JsonString(utf8(row)) +
                                ",\"substituted\":" + JsonString(utf8(substituted)) + ",\"steps\":["
                          : utf8(substituted) + "\n";
    bool first = true;
    bool written = FollowRoad(substituted, [&](const TStep& step) {
        const std::string position = std::to_string(step.Position);
        if (json) {
            out += first ? "\n" : ",\n";
            switch (step.Kind) {
            case TStepKind::Rule:
                out += "{\"kind\":\"rule\",\"stage\":" + std::to_string(step.Stage) +
                       ",\"pattern\":" + JsonString(step.Pattern) +
                       ",\"replacement\":" + JsonString(step.Replacement) +
                       ",\"position\":" + position;
                break;
            case TStepKind::Group:
                out += "{\"kind\":\"group\",\"position\":" + position +
                       ",\"length\":" + std::to_string(step.Length);
                break;
            case TStepKind::Marker:
                out += "{\"kind\":\"marker\",\"position\":" + position +
                       ",\"length\":" + std::to_string(step.Length);
                break;
            }
            out += ",\"text\":" + JsonString(utf8(step.Text)) + "}";
        } else {
            encoder.Append(out, StepHead(step));
            encoder.Append(out, step.Text);
            out += '\n';
        }
        first = false;
        // A long road goes out as it is made.
        if (out.size() >= (std::size_t{1} << 20)) {
            if (!output.Write(out)) {
                return false;
            }
            out.clear();
        }
        return true;
    });
    if (!written) {
        return false;
    }
    out += json
               ? std::string(first ? "" : "\n") + "],\"result\":" + JsonString(utf8(result)) + "}\n"
               : utf8(row) + "\n";
    return output.Write(out);
}

// The forms of every expression of the report, those asked for: each expression's lines
// with their labels and a blank line between expressions, or one JSON object.
std::string FormsText(const TFormsReport& report, const std::string& variables, bool json,
                      const TFormsWanted& wanted) {
    const TUtf8Encoder encoder;
    auto utf8 = [&](std::string_view text) {
        std::string out;
        encoder.Append(out, text);
        return out;
    };
    auto numbers = [](const std::vector<std::uint32_t>& list) {
        std::string out = "[";
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (i > 0) {
                out += ',';
            }
            out += std::to_string(list[i]);
        }
        return out + "]";
    };
    std::string out;
    if (!json) {
        for (const TExpressionForms& forms : report.Expressions) {
            if (!out.empty()) {
                out += '\n';
            }
            for (const std::string& line : DescribeForms(forms, false, wanted)) {
                out += utf8(line) + '\n';
            }
        }
        return out;
    }
    out = "{\"variables\":[";
    for (std::size_t i = 0; i < variables.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += JsonString(utf8(variables.substr(i, 1)));
    }
    if (report.End != TFormsEnd::Complete) {
        return out + "],\"forms\":null,\"reason\":" + JsonString(utf8(report.Line)) + "}\n";
    }
    out += "],\"expressions\":[";
    const std::size_t n = variables.size();
    auto literals = [n](const std::vector<TCube>& terms) {
        std::size_t count = 0;
        for (const TCube& term : terms) {
            count += CubeLiterals(term, n);
        }
        return std::to_string(count);
    };
    for (std::size_t i = 0; i < report.Expressions.size(); ++i) {
        const TExpressionForms& forms = report.Expressions[i];
        out += i > 0 ? ",\n" : "\n";
        out += "{\"expression\":" +
               (forms.FromMinterms ? std::string("null") : JsonString(utf8(forms.Expression)));
        if (!forms.Missing.empty()) {
            out += ",\"forms\":null,\"reason\":" + JsonString(utf8(forms.Missing)) + "}";
            continue;
        }
        if (wanted.Minterms) {
            out += ",\"minterms\":" + numbers(forms.Minterms);
        }
        if (wanted.Maxterms) {
            out += ",\"maxterms\":" + numbers(forms.Maxterms);
        }
        out += ",\"dont_cares\":" + numbers(forms.DontCares);
        if (wanted.Sum) {
            out += ",\"sum\":" + JsonString(forms.Sum);
        }
        if (wanted.Product) {
            out += ",\"product\":" + JsonString(forms.Product);
        }
        if (wanted.Minimal) {
            out += ",\"minimal\":" + JsonString(forms.Minimal) +
                   ",\"proven\":" + (forms.Proven ? "true" : "false") +
                   ",\"minimal_products\":" + std::to_string(forms.MinimalProducts.size()) +
                   ",\"minimal_literals\":" + literals(forms.MinimalProducts);
        }
        if (wanted.MinimalProduct) {
            out += ",\"minimal_product\":" + JsonString(forms.MinimalProduct) +
                   ",\"proven_product\":" + (forms.ProvenProduct ? "true" : "false") +
                   ",\"minimal_product_sums\":" + std::to_string(forms.MinimalProductSums.size()) +
                   ",\"minimal_product_literals\":" + literals(forms.MinimalProductSums);
        }
        out += "}";
    }
    return out + "\n]}\n";
}

// Reads --forms=LIST: the names of the forms to print, separated by commas. False on a name
// it does not know.
bool ParseWantedForms(std::string_view list, TFormsWanted& wanted, std::string& unknown) {
    wanted = {false, false, false, false, false, false};
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string_view name = list.substr(start, end - start);
        if (name == "minterms") {
            wanted.Minterms = true;
        } else if (name == "maxterms") {
            wanted.Maxterms = true;
        } else if (name == "sum") {
            wanted.Sum = true;
        } else if (name == "product") {
            wanted.Product = true;
        } else if (name == "minimal") {
            wanted.Minimal = true;
        } else if (name == "minimal-product") {
            wanted.MinimalProduct = true;
        } else {
            unknown = std::string(name);
            return false;
        }
        start = end + 1;
    }
    return true;
}

int RunCommandLine(int argc, char** argv);

int main(int argc, char** argv) {
    try {
        return RunCommandLine(argc, argv);
    } catch (const std::bad_alloc&) {
        // Before the table or around it: the table itself reports its own.
        std::cerr << "analizator-cli: zabrakło pamięci\n";
        return 4;
    }
}

int RunCommandLine(int argc, char** argv) {
#if !defined(_WIN32)
    // A reader that goes away ends the program quietly, whatever the caller set up.
    std::signal(SIGPIPE, SIG_DFL);
#endif
    const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    std::optional<std::string> variablesUtf8;
    std::optional<std::string> expressionUtf8;
    std::optional<std::string> outputPath;
    std::optional<std::string> stepsDigits;
    std::optional<std::string> mintermsText;
    std::optional<std::string> dontCaresText;
    std::optional<std::string> dontCaresWhereUtf8;
    bool forms = false;
    TFormsWanted wanted;
    TTableFormat format = TTableFormat::Text;
    bool optionsEnded = false;
    // An option's value: the next argument, or what follows "=".
    auto value = [&](std::size_t& i, std::string_view name) -> std::optional<std::string> {
        std::string_view argument = arguments[i];
        if (argument.size() > name.size() && argument[name.size()] == '=') {
            return std::string(argument.substr(name.size() + 1));
        }
        if (i + 1 >= arguments.size()) {
            return std::nullopt;
        }
        return arguments[++i];
    };
    auto named = [&](std::string_view argument, std::string_view name) {
        return !optionsEnded &&
               (argument == name || (argument.starts_with(name) && argument.size() > name.size() &&
                                     argument[name.size()] == '='));
    };
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (!optionsEnded && argument == "--help") {
            std::cout << Usage;
            if (!std::cout.flush()) {
                std::cerr << "analizator-cli: błąd zapisu na standardowe wyjście\n";
                return 3;
            }
            return 0;
        }
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (named(argument, "--vars")) {
            variablesUtf8 = value(i, "--vars");
            if (!variablesUtf8) {
                return UsageError("opcja --vars wymaga listy zmiennych");
            }
        } else if (named(argument, "--format")) {
            std::optional<std::string> name = value(i, "--format");
            if (!name) {
                return UsageError("opcja --format wymaga nazwy formatu");
            }
            if (!ParseTableFormat(*name, format)) {
                return UsageError("nieznany format „" + EscapeForMessage(*name) +
                                  "”; dostępne: text, csv, tsv, markdown, latex, json");
            }
        } else if (named(argument, "--steps")) {
            stepsDigits = value(i, "--steps");
            if (!stepsDigits) {
                return UsageError("opcja --steps wymaga cyfr kombinacji");
            }
        } else if (!optionsEnded && argument == "--forms") {
            forms = true;
        } else if (!optionsEnded && argument.starts_with("--forms=")) {
            forms = true;
            std::string unknown;
            if (!ParseWantedForms(argument.substr(8), wanted, unknown)) {
                return UsageError("nieznana postać „" + unknown +
                                  "” w --forms; dostępne: minterms, maxterms, sum, product, "
                                  "minimal, minimal-product");
            }
        } else if (named(argument, "--minterms")) {
            mintermsText = value(i, "--minterms");
            if (!mintermsText) {
                return UsageError("opcja --minterms wymaga numerów wierszy");
            }
        } else if (named(argument, "--dont-cares-where")) {
            dontCaresWhereUtf8 = value(i, "--dont-cares-where");
            if (!dontCaresWhereUtf8) {
                return UsageError("opcja --dont-cares-where wymaga wyrażenia");
            }
        } else if (named(argument, "--dont-cares")) {
            dontCaresText = value(i, "--dont-cares");
            if (!dontCaresText) {
                return UsageError("opcja --dont-cares wymaga numerów wierszy");
            }
        } else if (named(argument, "--output") || (!optionsEnded && argument == "-o")) {
            outputPath = value(i, argument == "-o" ? "-o" : "--output");
            if (!outputPath || outputPath->empty()) {
                return UsageError("opcja " + std::string(argument.substr(0, argument.find('='))) +
                                  " wymaga nazwy pliku");
            }
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            return UsageError("nieznana opcja " + EscapeForMessage(argument));
        } else if (expressionUtf8) {
            return UsageError("podano więcej niż jedno wyrażenie");
        } else {
            expressionUtf8 = std::string(argument);
        }
    }
    if (mintermsText) {
        if (expressionUtf8) {
            return UsageError("--minterms podaje kolumnę zamiast wyrażenia; podano oba");
        }
        if (!variablesUtf8) {
            return UsageError("opcja --minterms wymaga listy zmiennych (--vars)");
        }
        forms = true;
        expressionUtf8 = std::string();
    }
    if ((dontCaresText || dontCaresWhereUtf8) && !forms) {
        return UsageError("wiersze obojętne (--dont-cares, --dont-cares-where) są tylko dla "
                          "postaci (--forms, --minterms)");
    }
    if (!expressionUtf8) {
        return UsageError("brak wyrażenia");
    }
    const std::uint64_t memory = MemoryForRun();
    const std::uint64_t longest = LongestExpression(memory, format, forms);
    if (*expressionUtf8 == "-") {
        std::string line;
        // The line and its conversion are held at once before the run, within its bound.
        if (!ReadInputLine(line, longest)) {
            return RefuseForMemory(memory, longest);
        }
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        expressionUtf8 = std::move(line);
    }

    if (RefuseLineBreak(*expressionUtf8, "wyrażenie") ||
        (variablesUtf8 && RefuseLineBreak(*variablesUtf8, "lista zmiennych")) ||
        (dontCaresWhereUtf8 &&
         RefuseLineBreak(*dontCaresWhereUtf8, "wyrażenie wierszy obojętnych"))) {
        return 2;
    }
    std::optional<std::string> expression = FromUtf8(*expressionUtf8);
    if (!expression) {
        return 2;
    }
    // A long expression is held as few times as it can be.
    expressionUtf8.reset();
    if (expression->size() > longest) {
        return RefuseForMemory(memory, longest);
    }
    std::optional<std::string> variables;
    if (variablesUtf8) {
        variables = FromUtf8(*variablesUtf8);
        if (!variables) {
            return 2;
        }
    }

    if (stepsDigits && format != TTableFormat::Text && format != TTableFormat::Json) {
        return UsageError("drogę wiersza (--steps) wypisuje się tekstem albo jako json");
    }
    if (forms && stepsDigits) {
        return UsageError("--forms i --steps wykluczają się");
    }
    if (forms && format != TTableFormat::Text && format != TTableFormat::Json) {
        return UsageError("postaci (--forms) wypisuje się tekstem albo jako json");
    }
    TOutput output;
#if !defined(_WIN32)
    if (outputPath) {
        output.RemoveOnInterrupt(RemoveOnInterrupt());
    }
#endif
    auto writeFailure = [&] {
        if (outputPath) {
            std::cerr << "analizator-cli: nie można zapisać pliku „"
                      << EscapeForMessage(*outputPath) << "”: " << output.FailureReason() << '\n';
        } else {
            std::cerr << "analizator-cli: błąd zapisu na standardowe wyjście: "
                      << output.FailureReason() << '\n';
        }
        return 3;
    };
    if (stepsDigits) {
        if (int checkCode = CheckExpression(*expression); checkCode != 0) {
            std::cerr << Utf8FromWindows1250(CheckErrorLine(checkCode)) << '\n';
            return 1;
        }
        const std::string list = variables ? *variables : ExtractVariables(*expression);
        const bool digits = std::all_of(stepsDigits->begin(), stepsDigits->end(),
                                        [](char c) { return c == '0' || c == '1'; });
        if (!digits || stepsDigits->size() != list.size()) {
            std::cerr << "analizator-cli: kombinacja „" << EscapeForMessage(*stepsDigits)
                      << "” nie pasuje do zmiennych „" << Utf8FromWindows1250(list)
                      << "”: trzeba podać " << CountText(list.size(), "cyfrę", "cyfry", "cyfr")
                      << " 0 lub 1, po jednej na zmienną\n";
            return 2;
        }
        if ((outputPath && !output.OpenFile(*outputPath)) ||
            !WriteRoad(*expression, list, *stepsDigits, format == TTableFormat::Json, output) ||
            !output.Commit()) {
            return writeFailure();
        }
        return 0;
    }
    if (forms) {
        const std::string list = variables ? *variables : ExtractVariables(*expression);
        TFormsOptions formsOptions;
        formsOptions.Wanted = wanted;
        const bool json = format == TTableFormat::Json;
        // A list of rows is read only for a table that forms are made for.
        const bool readable = list.size() <= FormsVariableLimit;
        auto rowsError = [](const std::string& error) {
            std::cerr << "analizator-cli: " << Utf8FromWindows1250(error) << '\n';
            return 2;
        };
        if (readable && (dontCaresText || dontCaresWhereUtf8)) {
            formsOptions.DontCare.assign(std::size_t{1} << list.size(), false);
        }
        if (readable && dontCaresText) {
            std::vector<std::uint32_t> rows;
            std::string error;
            if (!ParseRowList(*dontCaresText, list.size(), rows, error)) {
                return rowsError(error);
            }
            for (std::uint32_t row : rows) {
                formsOptions.DontCare[row] = true;
            }
        }
        if (readable && dontCaresWhereUtf8) {
            std::optional<std::string> where = FromUtf8(*dontCaresWhereUtf8);
            if (!where) {
                return 2;
            }
            std::vector<bool> column;
            std::string error;
            if (!DontCaresWhere(*where, list, column, error)) {
                return rowsError(error);
            }
            for (std::size_t row = 0; row < column.size(); ++row) {
                formsOptions.DontCare[row] = formsOptions.DontCare[row] || column[row];
            }
        }
        TFormsReport report;
        if (mintermsText) {
            std::vector<std::uint32_t> rows;
            std::string error;
            if (readable && !ParseRowList(*mintermsText, list.size(), rows, error)) {
                return rowsError(error);
            }
            report = MakeFormsOfMinterms(list, rows, formsOptions);
        } else {
            report = MakeForms(*expression, list, formsOptions);
        }
        switch (report.End) {
        case TFormsEnd::Complete:
            break;
        case TFormsEnd::Faulty:
            std::cerr << Utf8FromWindows1250(report.Line) << '\n';
            return 1;
        case TFormsEnd::OutOfMemory:
            std::cerr << "analizator-cli: " << Utf8FromWindows1250(report.Line) << '\n';
            return 4;
        case TFormsEnd::TooLarge:
            // As JSON the refusal is an object too, for a reader that waits for one.
            if (json && !output.Write(FormsText(report, list, true, wanted))) {
                return writeFailure();
            }
            [[fallthrough]];
        case TFormsEnd::Cancelled:
            std::cerr << "analizator-cli: " << Utf8FromWindows1250(report.Line) << '\n';
            return 2;
        }
        const std::string text = FormsText(report, list, json, wanted);
        if ((outputPath && !output.OpenFile(*outputPath)) || !output.Write(text) ||
            !output.Commit()) {
            return writeFailure();
        }
        return 0;
    }
    // The file is opened when the first rows come: a faulty expression makes none.
    auto openOutput = [&] { return output.OpenFile(*outputPath); };
    // Rows are made of digits, " || " and what is left of the expression: of an ASCII
    // expression they are the text format's UTF-8 as they come.
    const bool asText = format == TTableFormat::Text && IsAscii(*expression);
    const std::uint64_t growth = TTableWriter::Growth(format, *expression);
    TConsoleControls console(std::move(*expression), std::move(variables), format, output,
                             outputPath ? std::function<bool()>(openOutput) : nullptr);
    TTableOptions options;
    options.Cancel = &console.Stopped();
    options.PendingBytes = PendingBytes;
    if (!asText) {
        options.Reshape = [&console](TRowBlock& rows) { console.Reshape(rows); };
        options.ReshapeGrowth = growth;
        options.Template = [&console](const TCompiledTable& table) {
            return console.Template(table);
        };
    }
    TRunResult result = RunAnalysis(console, options);
    // A faulty expression is no table: no file is made for it.
    if (result.StartCode == 1 || result.StartCode == 2) {
        output.Discard();
        return 1;
    }
    if (result.Table.End == TTableEnd::OutOfMemory) {
        output.Discard();
        return 4;
    }
    if (!console.Finish() || !output.Commit()) {
        return writeFailure();
    }
    return 0;
}
