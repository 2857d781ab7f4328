// The command line's modes: the truth table, the road of one row (--steps), the forms
// (--forms, --minterms) and the method that finds the minimal ones (--explain). Each writes
// to `output`, made the file of the options' --output where given, which takes its place only
// once whole; any other line goes to standard error.
#pragma once

#include "cli/ExitStatus.h"
#include "cli/Input.h"
#include "cli/Options.h"
#include "cli/Output.h"

#include "analysis/NormalForms.h"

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
TExitStatus WriteSteps(const TRunInput& input, const TOptions& options, TOutput& output);

// Writes the forms of every ';'-separated part of the expression, or of the options'
// --minterms column, those the options want, with the rows that do not care: as lines, or
// one JSON object. A faulty expression gives FaultyExpression; a faulty row list, a row both
// in --minterms and not cared about, too large a table (in JSON also an object that says so,
// written to the output, a file too) or forms cut short give BadCall; too little memory
// OutOfMemory; a failed write says why and gives WriteError.
TExitStatus WriteForms(const TRunInput& input, const TOptions& options, TOutput& output);

// The forms of the input's ';'-separated parts, or of the options' --minterms column, those
// `wanted`, with the rows that do not care. A faulty row list, or a row both in --minterms
// and not cared about, says why on standard error and gives BadCall.
std::variant<Analizator::TFormsReport, TExitStatus>
FormsOfInput(const TRunInput& input, const TOptions& options,
             const Analizator::TFormsWanted& wanted);

// Writes the method, step by step, that finds the minimal sum of products and the minimal
// product of sums of every ';'-separated part (or of the --minterms column): the lines of
// each, or one JSON object with the same steps as data. A table of fewer than 2 or more than
// 8 variables is refused with a line and BadCall; otherwise faults as WriteForms has them.
TExitStatus WriteExplanation(const TRunInput& input, const TOptions& options, TOutput& output);
