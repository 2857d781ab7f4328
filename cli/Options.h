// The command line's options: what each argument asks for, read before any of it is
// converted or any input is read, and the help text that names them.
#pragma once

#include "analysis/Format.h"
#include "analysis/NormalForms.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The options as given, in UTF-8.
struct TOptions {
    // The expression; "-" to read it from standard input; empty for --minterms.
    std::optional<std::string> Expression;
    // --vars: the variable list typed by hand.
    std::optional<std::string> Variables;
    Analizator::TTableFormat Format = Analizator::TTableFormat::Text;
    // --output or -o: never empty.
    std::optional<std::string> OutputPath;
    // --steps: the combination whose road is written, as given.
    std::optional<std::string> Steps;
    // --steps-all: the whole road, not only its beginning.
    bool StepsAll = false;
    // --forms, --forms=LIST or --minterms, with the forms LIST names.
    bool Forms = false;
    // The option that asked for the forms first, as typed: "--forms" or "--minterms".
    std::string FormsOption;
    Analizator::TFormsWanted Wanted;
    // The shared minimal form of two or more expressions: asked for by --forms or named in
    // its LIST as "shared".
    bool Shared = true;
    // --minterms, --dont-cares: row lists as given.
    std::optional<std::string> Minterms;
    std::optional<std::string> DontCares;
    // --dont-cares-where: the expression as given.
    std::optional<std::string> DontCaresWhere;
    // --compare: each part after the first held against the first.
    bool Compare = false;
    // --karnaugh: the map's file format, "svg" or "latex"; --groups: the groups of the
    // minimal product's zeros rather than of the minimal sum's ones.
    std::optional<std::string> Karnaugh;
    std::optional<std::string> Groups;
    bool KarnaughZeros = false;
    // --pla: the PLA file read instead of an expression, "-" for standard input.
    std::optional<std::string> Pla;
    // --format pla: the table written as a PLA file (Format stays Text).
    bool PlaFormat = false;
    // --explain: the method step by step, of the expression or of the --minterms column.
    bool Explain = false;
};

enum class TParseEnd {
    // The options are to be run.
    Run,
    // --help came before any fault: the help text is to be written, and nothing else done.
    Help,
    // A fault in the call, described in Error.
    Error,
};

struct TParsedOptions {
    TParseEnd End = TParseEnd::Run;
    TOptions Options;
    // What is wrong with the call, in Polish, without the program's name.
    std::string Error;
};

// Reads the arguments (the program's name first) in order; "--" ends the options, and what
// follows is the expression. The first fault found ends the reading: an option without its
// value, an unknown option, format or form, an option given again (-o and --output are one),
// a second expression; after the last argument, a map format or groups it does not know,
// --groups without --karnaugh, --minterms with an expression, with --compare or without
// --vars, --explain with --forms, rows that do not care without forms, a comparison, a map or
// --explain, --steps-all without --steps, --pla with an expression, --vars, --minterms or rows
// that do not care, and no expression at all.
TParsedOptions ParseOptions(const std::vector<std::string>& arguments);

// Why options that passed ParseOptions still go together in no mode (--steps, the forms,
// --explain or the comparison in a format they are not written in, the map with --format, two
// of the modes together, --steps with --pla, --format pla with --forms or --steps), in Polish,
// naming the forms by the option that asked for them; empty when they do.
std::string ModeConflict(const TOptions& options);

// The help text: the calls, naming every option, each option, the operators and the exit
// statuses.
std::string UsageText();
