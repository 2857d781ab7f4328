// analizator-cli: the truth-table run over a console, for scripts.
#include "Encoding.h"
#include "Expression.h"
#include "Run.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>
#endif

namespace {

constexpr std::string_view Usage =
    "Użycie: analizator-cli [--vars LISTA] WYRAŻENIE\n"
    "Wypisuje tablicę prawdy wyrażenia logicznego: jeden wiersz na każdą kombinację\n"
    "wartości zmiennych (pierwsza zmienna zmienia się najszybciej), cyfry, \" || \" i wynik.\n"
    "\n"
    "  WYRAŻENIE     wyrażenie do analizy; \"-\" czyta je ze standardowego wejścia\n"
    "                (jeden wiersz)\n"
    "  --vars LISTA  zmienne wpisane ręcznie, po jednym znaku na zmienną; bez tej opcji\n"
    "                zmiennymi są litery wyrażenia w kolejności wystąpienia\n"
    "  --help        wyświetla ten opis\n"
    "\n"
    "Operatory: ~ NOT, * (lub bezpośrednio) AND, + OR, ^ XOR, > implikacja, = XNOR,\n"
    "; ogranicznik wyrażeń, nawiasy ( ) grupują.\n"
    "Kod wyjścia: 0 tablica, 1 błąd w wyrażeniu, 2 złe wywołanie lub znak spoza\n"
    "Windows-1250, 3 błąd zapisu.\n";

// Rows go out through one large buffer: a table of millions of rows is never held whole.
class TConsoleControls final : public TRunControls {
public:
    TConsoleControls(std::string expression, std::optional<std::string> variables)
        : Expression(std::move(expression)), TypedByHand(variables.has_value()),
          Variables(variables.value_or(std::string())) {
        Buffer.reserve(BufferLimit + 4096);
    }

    std::string ReadExpression() override { return Expression; }
    bool ReadVariablesTypedByHand() override { return TypedByHand; }
    std::string ReadVariables() override { return Variables; }
    void WriteVariables(const std::string& variables) override { Variables = variables; }
    void ClearLines() override {}
    void AddLine(std::string_view line) override {
        Encoder.Append(Buffer, line);
        Buffer += '\n';
        if (Buffer.size() >= BufferLimit) {
            Flush();
        }
    }
    void AddLines(const TRowBlock& rows) override {
        // Rows of plain ASCII are already UTF-8, their '\n' included.
        bool ascii = std::all_of(rows.Bytes.begin(), rows.Bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (!ascii) {
            TRunControls::AddLines(rows);
            return;
        }
        Flush();
        Write(rows.Bytes);
    }

    // Writes what is buffered; false once any write has failed.
    bool Flush() {
        if (!Buffer.empty() &&
            std::fwrite(Buffer.data(), 1, Buffer.size(), stdout) != Buffer.size()) {
            Failed = true;
        }
        Buffer.clear();
        return !Failed;
    }

private:
    void Write(std::string_view bytes) {
        if (!Failed && !bytes.empty() &&
            std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size()) {
            Failed = true;
        }
    }

    static constexpr std::size_t BufferLimit = 1 << 16;
    std::string Expression;
    bool TypedByHand;
    std::string Variables;
    TUtf8Encoder Encoder;
    std::string Buffer;
    bool Failed = false;
};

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

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
    std::optional<std::string> variablesUtf8;
    std::optional<std::string> expressionUtf8;
    bool optionsEnded = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (!optionsEnded && argument == "--help") {
            std::cout << Usage;
            return std::cout.flush() ? 0 : 3;
        }
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == "--vars") {
            if (i + 1 >= arguments.size()) {
                return UsageError("opcja --vars wymaga listy zmiennych");
            }
            variablesUtf8 = arguments[++i];
        } else if (!optionsEnded && argument.starts_with("--vars=")) {
            variablesUtf8 = std::string(argument.substr(std::strlen("--vars=")));
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == '-') {
            return UsageError("nieznana opcja " + std::string(argument));
        } else if (expressionUtf8) {
            return UsageError("podano więcej niż jedno wyrażenie");
        } else {
            expressionUtf8 = std::string(argument);
        }
    }
    if (!expressionUtf8) {
        return UsageError("brak wyrażenia");
    }
    if (*expressionUtf8 == "-") {
        std::string line;
        std::getline(std::cin, line);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        expressionUtf8 = std::move(line);
    }

    std::optional<std::string> expression = FromUtf8(*expressionUtf8);
    if (!expression) {
        return 2;
    }
    std::optional<std::string> variables;
    if (variablesUtf8) {
        variables = FromUtf8(*variablesUtf8);
        if (!variables) {
            return 2;
        }
    }

    if (int checkCode = CheckExpression(*expression); checkCode != 0) {
        std::cerr << Utf8FromWindows1250(CheckErrorLine(checkCode)) << '\n';
        return 1;
    }
    TConsoleControls console(std::move(*expression), std::move(variables));
    RunAnalysis(console);
    if (!console.Flush() || std::fflush(stdout) != 0) {
        std::cerr << "analizator-cli: błąd zapisu na standardowe wyjście\n";
        return 3;
    }
    return 0;
}
