// The command line's modes: the truth table, the road of one row (--steps), the forms
// (--forms, --minterms), the method that finds the minimal ones (--explain), the comparison
// of the parts (--compare), the map (--karnaugh) and a PLA file's table or forms (--pla). Each
// writes to `output`, made the file of the options' --output where given, which takes its
// place only once whole; any other line goes to standard error.
#pragma once

#include "cli/ExitStatus.h"
#include "cli/Input.h"
#include "cli/Options.h"
#include "cli/Output.h"

#include "analysis/NormalForms.h"
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <variant>

// Runs the table of the input as the window's run makes it, in the options' format, written
// as it is made. A faulty expression gives its error line and FaultyExpression, a table cut
// short by memory its line and OutOfMemory, and neither makes a file; a failed write stops
// the table, WriteError.
TExitStatus WriteTable(TRunInput input, const TOptions& options, TOutput& output);

// Writes the road of the row of the options' --steps combination: the substituted text, a
// line per step and the row; or, in JSON, one object with the same. Only as many steps as
// the window's steps show (TRoadBudget, counted in the bytes written), then a last line (in
// JSON "complete": false and the "reason") that says so; with --steps-all every step, once
// the whole road is known to fit in the free space of the output's file system (where the
// output is a file), and otherwise nothing but the line that says why, and WriteError. A
// faulty expression gives its error line and FaultyExpression; a combination that is not
// one digit 0 or 1 per variable, a line naming them and BadCall; a failed write says why and
// gives WriteError.
TExitStatus WriteRoad(const TRunInput& input, const TOptions& options, TOutput& output);

// Writes the forms of every ';'-separated part of the expression, or of the options'
// --minterms column, those the options want, with the rows that do not care: as lines, or
// one JSON object. A faulty expression gives FaultyExpression; a faulty row list, a row both
// in --minterms and not cared about, too large a table (in JSON also an object that says so,
// written to the output, a file too) or forms cut short give BadCall; too little memory
// OutOfMemory; a failed write says why and gives WriteError.
TExitStatus WriteForms(const TRunInput& input, const TOptions& options, TOutput& output);

// Says why a row list or the rows' expression is faulty; BadCall.
TExitStatus RowsError(const std::string& error);

// Reads a row list as given, UTF-8, over `variableCount` variables. On a fault says why and
// returns the status to end with.
std::optional<TExitStatus> ReadRows(const std::string& given, std::size_t variableCount,
                                    std::vector<std::uint32_t>& rows);

// Marks the rows of --dont-cares and those where --dont-cares-where gives 1, when either is
// given, in a column of a row each over `variables`, which must be few enough for forms. On
// a fault says why and returns the status to end with.
std::optional<TExitStatus> ReadDontCares(const TOptions& options, const std::string& variables,
                                         std::vector<bool>& dontCare);

// Writes, for each ';'-separated part after the first, the line that holds it against the
// first, with the rows that do not care; or one JSON object. A faulty expression gives
// FaultyExpression; a faulty row list, an expression of one part or too large a table (in
// JSON also an object that says so, written to the output) BadCall; too little memory
// OutOfMemory; a failed write says why and gives WriteError.
TExitStatus WriteComparison(const TRunInput& input, const TOptions& options, TOutput& output);

// Writes the Karnaugh map of the expression, or of the options' --minterms column, with its
// don't-cares and the groups of its minimal sum (of its minimal product with --groups zeros),
// as SVG or as a LaTeX picture. A faulty expression gives FaultyExpression; a faulty row
// list, fewer than 2 or more than 6 variables, an expression of several parts or a column
// without forms BadCall; too little memory OutOfMemory; a failed write WriteError.
TExitStatus WriteKarnaugh(const TRunInput& input, const TOptions& options, TOutput& output);
// One expression's forms as the JSON of --forms writes it, one object, those `wanted`.
std::string FormsJsonEntry(const Analizator::TExpressionForms& forms, std::size_t variableCount,
                           const Analizator::TFormsWanted& wanted);

// Reads the PLA file of --pla (standard input for "-") and writes the table of its outputs
// over its inputs, each output's cell 1, 0 or - (a don't-care), as a ';' list's table in the
// options' format; with --format pla as its minterms in a PLA; with --forms each output's
// forms with its don't-cares, headed by the output's name (in JSON an "output" field). The
// variables are the .ilb names where each is a letter, otherwise a, b, ..., which a line on
// standard error then says. A file that cannot be read or is refused gets one line and
// BadCall, nothing written; too little memory for the forms OutOfMemory; a failed write
// WriteError.
TExitStatus WritePla(const TOptions& options, TOutput& output);

// Writes the table of the input as a PLA file of its minterms (--format pla): each
// ';'-separated part an output, each variable an input, every row. A faulty expression gives
// its error line and FaultyExpression; more than 20 variables or 64 parts, or a cell that is
// not 0 or 1, a line that says so and BadCall, nothing written; a failed write WriteError.
TExitStatus WriteTableAsPla(const TRunInput& input, const TOptions& options, TOutput& output);
// The forms of the input's ';'-separated parts, or of the options' --minterms column, those
// `wanted`, with the rows that do not care, which `dontCare` (if given) receives as a column.
// A faulty row list, or a row both in --minterms and not cared about, says why on standard
// error and gives BadCall.
// Writes `text` whole to the output, the file of --output where given, that file taking its
// place only once complete; a failed write says why and gives WriteError, else Success.
TExitStatus WriteWhole(const std::string& text, const TOptions& options, TOutput& output);

// How a mode ends on forms that did not come whole: none for a complete report; else the
// report's line on standard error and FaultyExpression (a faulty expression, its error line
// alone), OutOfMemory, or BadCall (too large, cancelled).
std::optional<TExitStatus> FormsEndStatus(const Analizator::TFormsReport& report);

std::variant<Analizator::TFormsReport, TExitStatus>
FormsOfInput(const TRunInput& input, const TOptions& options,
             const Analizator::TFormsWanted& wanted, std::vector<bool>* dontCare = nullptr);

// Writes the method, step by step, that finds the minimal sum of products and the minimal
// product of sums of every ';'-separated part (or of the --minterms column): the lines of
// each, or one JSON object with the same steps as data. A table of fewer than 2 or more than
// 8 variables is refused with a line and BadCall; otherwise faults as WriteForms has them.
TExitStatus WriteExplanation(const TRunInput& input, const TOptions& options, TOutput& output);
