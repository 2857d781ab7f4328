#include "cli/Input.h"

#include "analysis/Encoding.h"
#include "analysis/Format.h"
#include "analysis/SystemMemory.h"
#include "analysis/Wording.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

using namespace Analizator;

namespace {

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

// Refuses, before the first row, an expression too long for the run to fit: one line.
TExitStatus RefuseForMemory(std::uint64_t memory, std::uint64_t longest) {
    std::cerr << "analizator-cli: wyrażenie jest za długie dla dostępnej pamięci ("
              << (memory >> 20) << " MB): mieści się w niej wyrażenie do " << (longest >> 10)
              << " KB\n";
    return TExitStatus::OutOfMemory;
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

std::optional<std::string> FromUtf8(std::string_view text) {
    TConversion conversion = Windows1250FromUtf8(text);
    if (!conversion.Ok) {
        std::cerr << "analizator-cli: " << EscapeForMessage(DescribeConversionFailure(conversion))
                  << '\n';
        return std::nullopt;
    }
    return std::move(conversion.Text);
}

std::variant<TRunInput, TExitStatus> TakeInput(TOptions& options) {
    const std::uint64_t memory = MemoryForRun();
    const std::uint64_t longest = LongestExpression(memory, options.Format, options.Forms);
    std::string& expressionUtf8 = *options.Expression;
    if (expressionUtf8 == "-") {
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
    if (RefuseLineBreak(expressionUtf8, "wyrażenie") ||
        (options.Variables && RefuseLineBreak(*options.Variables, "lista zmiennych")) ||
        (options.DontCaresWhere &&
         RefuseLineBreak(*options.DontCaresWhere, "wyrażenie wierszy obojętnych"))) {
        return TExitStatus::BadCall;
    }
    std::optional<std::string> expression = FromUtf8(expressionUtf8);
    if (!expression) {
        return TExitStatus::BadCall;
    }
    // A long expression is held as few times as it can be.
    options.Expression.reset();
    if (expression->size() > longest) {
        return RefuseForMemory(memory, longest);
    }
    TRunInput input;
    input.Expression = std::move(*expression);
    if (options.Variables) {
        input.Variables = FromUtf8(*options.Variables);
        if (!input.Variables) {
            return TExitStatus::BadCall;
        }
    }
    return input;
}
