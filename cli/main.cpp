// analizator-cli: the truth-table run over a console, for scripts.
#include "cli/ExitStatus.h"
#include "cli/Input.h"
#include "cli/Modes.h"
#include "cli/Options.h"
#include "cli/Output.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

using namespace Analizator;

namespace {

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

// The cause on one line and where to read more, as command-line tools answer a wrong call.
TExitStatus UsageError(std::string_view message) {
    std::cerr << "analizator-cli: " << message << "\nWięcej: analizator-cli --help\n";
    return TExitStatus::BadCall;
}

TExitStatus WriteHelp() {
    std::cout << UsageText();
    if (!std::cout.flush()) {
        std::cerr << "analizator-cli: błąd zapisu na standardowe wyjście\n";
        return TExitStatus::WriteError;
    }
    return TExitStatus::Success;
}

TExitStatus RunCommandLine(int argc, char** argv) {
#if !defined(_WIN32)
    // A reader that goes away ends the program quietly, whatever the caller set up.
    std::signal(SIGPIPE, SIG_DFL);
#endif
    TParsedOptions parsed = ParseOptions(Utf8Arguments(argc, argv));
    switch (parsed.End) {
    case TParseEnd::Help:
        return WriteHelp();
    case TParseEnd::Error:
        return UsageError(parsed.Error);
    case TParseEnd::Run:
        break;
    }
    TOptions& options = parsed.Options;
    std::variant<TRunInput, TExitStatus> taken = TakeInput(options);
    if (const TExitStatus* status = std::get_if<TExitStatus>(&taken)) {
        return *status;
    }
    TRunInput& input = std::get<TRunInput>(taken);
    if (const std::string conflict = ModeConflict(options); !conflict.empty()) {
        return UsageError(conflict);
    }
    TOutput output;
    if (options.OutputPath) {
        output.RemoveOnInterrupt(RemoveOnInterrupt());
    }
    if (options.Pla) {
        return WritePla(options, output);
    }
    if (options.PlaFormat) {
        return WriteTableAsPla(input, options, output);
    }
    if (options.Steps) {
        return WriteRoad(input, options, output);
    }
    if (options.Karnaugh) {
        return WriteKarnaugh(input, options, output);
    }
    if (options.Compare) {
        return WriteComparison(input, options, output);
    }
    if (options.Explain) {
        return WriteExplanation(input, options, output);
    }
    if (options.Forms) {
        return WriteForms(input, options, output);
    }
    return WriteTable(std::move(input), options, output);
}

} // namespace

int main(int argc, char** argv) {
    try {
        return static_cast<int>(RunCommandLine(argc, argv));
    } catch (const std::bad_alloc&) {
        // Before the table or around it: the table itself reports its own.
        std::cerr << "analizator-cli: zabrakło pamięci\n";
        return static_cast<int>(TExitStatus::OutOfMemory);
    }
}
