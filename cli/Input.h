// The call's texts on their way in: the expression from the arguments or standard input,
// held within the memory the run may take, each text one line, converted to Windows-1250.
#pragma once

#include "cli/ExitStatus.h"
#include "cli/Options.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>

// The expression and the variable list of a call, in Windows-1250.
struct TRunInput {
    std::string Expression;
    std::optional<std::string> Variables;
};

// Takes the options' expression (one line of standard input for "-") and variable list,
// converted, and releases the options' own expression. Instead, having said why on standard
// error, returns the status to end with: OutOfMemory for an expression longer than the run
// can hold in the memory it may take (standard input is never read past that); BadCall for
// a line break in the expression, the variable list or --dont-cares-where, or a character
// outside Windows-1250 in the expression or the variable list.
std::variant<TRunInput, TExitStatus> TakeInput(TOptions& options);

// Converts a UTF-8 text; on failure says why on standard error and returns nothing.
std::optional<std::string> FromUtf8(std::string_view text);
