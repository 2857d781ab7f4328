// analizator-cli: the truth-table run over a console, for scripts.
#include "Encoding.h"
#include "Run.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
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
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace {

// Rows made and not yet written stay under this, whatever their length.
constexpr std::size_t PendingBytes = std::size_t{16} << 20;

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
    "Kod wyjścia: 0 tablica, 1 błąd w wyrażeniu, 2 złe wywołanie, znak spoza\n"
    "Windows-1250 lub znak końca wiersza w wyrażeniu, 3 błąd zapisu, 4 brak pamięci.\n"
    "Gdy odbiorca wyjścia się zamknie, program kończy się sygnałem SIGPIPE.\n";

// Writes everything or says why not; on a broken pipe the process ends as the Unix
// convention has it, by SIGPIPE, also when the caller ignored or blocked that signal.
class TOutput {
public:
    // False once a write has failed; `Reason` then names the failure in Polish.
    bool Write(std::string_view bytes) {
        while (!Failed && !bytes.empty()) {
#if defined(_WIN32)
            std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stdout);
            if (written == 0) {
                Fail(errno);
            }
#else
            ssize_t result = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
            if (result < 0 && errno == EINTR) {
                continue;
            }
            if (result < 0 && errno == EPIPE) {
                EndByBrokenPipe();
            }
            if (result <= 0) {
                Fail(result < 0 ? errno : ENOSPC);
                break;
            }
            auto written = static_cast<std::size_t>(result);
#endif
            bytes.remove_prefix(written);
        }
        return !Failed;
    }
    bool Flush() {
#if defined(_WIN32)
        if (!Failed && std::fflush(stdout) != 0) {
            Fail(errno);
        }
#endif
        return !Failed;
    }
    bool HasFailed() const {
        return Failed;
    }
    const std::string& FailureReason() const {
        return Reason;
    }

private:
    [[noreturn]] static void EndByBrokenPipe() {
#if defined(_WIN32)
        std::_Exit(3);
#else
        std::signal(SIGPIPE, SIG_DFL);
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
        raise(SIGPIPE);
        std::_Exit(128 + SIGPIPE);
#endif
    }
    void Fail(int error) {
        Failed = true;
        Reason = DescribeWriteError(error);
    }
    static std::string DescribeWriteError(int error) {
        switch (error) {
        case ENOSPC:
            return "brak miejsca na urządzeniu";
#if defined(EDQUOT)
        case EDQUOT:
            return "przekroczony przydział miejsca na dysku";
#endif
        case EFBIG:
            return "plik przekroczył największy dozwolony rozmiar";
        case EIO:
            return "błąd wejścia-wyjścia urządzenia";
        case EBADF:
            return "standardowe wyjście jest zamknięte";
        default:
            return "błąd systemu nr " + std::to_string(error) + " (" + std::strerror(error) + ")";
        }
    }
    bool Failed = false;
    std::string Reason;
};

// The console as the run's controls: table rows go to standard output as they come, through
// one buffer, never the whole table at once; any other line (an error line, a table cut
// short) goes to standard error.
class TConsoleControls final : public TRunControls {
public:
    TConsoleControls(std::string expression, std::optional<std::string> variables)
        : Expression(std::move(expression)), TypedByHand(variables.has_value()),
          Variables(variables.value_or(std::string())) {}

    std::string ReadExpression() override { return Expression; }
    bool ReadVariablesTypedByHand() override { return TypedByHand; }
    std::string ReadVariables() override { return Variables; }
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
        // Rows of plain ASCII are already UTF-8, their '\n' included.
        bool ascii = std::all_of(rows.Bytes.begin(), rows.Bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            Write(rows.Bytes);
            return;
        }
        Buffer.clear();
        Encoder.Append(Buffer, rows.Bytes);
        Write(Buffer);
    }
    bool Flush() { return Output.Flush(); }
    // Set once a write has failed; the run stops making rows.
    const std::atomic<bool>& Stopped() const { return WriteFailed; }
    const std::string& FailureReason() const { return Output.FailureReason(); }

private:
    void Write(std::string_view bytes) {
        if (!Output.Write(bytes)) {
            WriteFailed = true;
        }
    }

    std::string Expression;
    bool TypedByHand;
    std::string Variables;
    TUtf8Encoder Encoder;
    std::string Buffer;
    TOutput Output;
    std::atomic<bool> WriteFailed{false};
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
    bool optionsEnded = false;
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

    if (!Windows1250ConverterAvailable()) {
        std::cerr << "analizator-cli: " << Utf8FromWindows1250(NoConverterLine()) << '\n';
        return 2;
    }
    if (RefuseLineBreak(*expressionUtf8, "wyrażenie") ||
        (variablesUtf8 && RefuseLineBreak(*variablesUtf8, "lista zmiennych"))) {
        return 2;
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

    TConsoleControls console(std::move(*expression), std::move(variables));
    TTableOptions options;
    options.Cancel = &console.Stopped();
    options.PendingBytes = PendingBytes;
    TRunResult result = RunAnalysis(console, options);
    if (result.StartCode == 1 || result.StartCode == 2) {
        return 1;
    }
    if (result.StartCode == StartNoConverter) {
        return 2;
    }
    if (!console.Flush()) {
        std::cerr << "analizator-cli: błąd zapisu na standardowe wyjście: "
                  << console.FailureReason() << '\n';
        return 3;
    }
    if (result.Table.End == TTableEnd::OutOfMemory) {
        return 4;
    }
    return 0;
}
