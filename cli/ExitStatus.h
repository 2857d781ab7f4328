// The command line's exit statuses, with the numbers its help text and manual page give.
#pragma once

enum class TExitStatus {
    // The table, the road or the forms, written whole.
    Success = 0,
    // A faulty expression (check code 1 or 2).
    FaultyExpression = 1,
    // A wrong call: an option, a character outside Windows-1250 or a line break in a text, a
    // combination or row list that does not fit, forms of too large a table.
    BadCall = 2,
    // Writing the output, or putting the file in its place, failed.
    WriteError = 3,
    // Too little memory for the input or the run.
    OutOfMemory = 4,
};
