// One truth-table run, written against the five operations on the window's controls, so that
// the window and the command line share it.
#pragma once

#include "Table.h"

#include <string>
#include <string_view>

// The five operations that a run needs of whatever shows it. Texts are Windows-1250 bytes.
class TRunControls {
public:
    virtual ~TRunControls() = default;
    // The expression text (Edit1.Text).
    virtual std::string ReadExpression() = 0;
    // Whether the variable list is typed by hand (CheckBox1.Checked).
    virtual bool ReadVariablesTypedByHand() = 0;
    // The variable list (Edit2.Text), and setting it.
    virtual std::string ReadVariables() = 0;
    virtual void WriteVariables(const std::string& variables) = 0;
    // Empties the result list (ListBox1.Items.Clear).
    virtual void ClearLines() = 0;
    // Appends one line at the end of the result list (ListBox1.Items.Add).
    virtual void AddLine(std::string_view line) = 0;
    // Appends the lines of a block of table rows in order; by default one AddLine each.
    virtual void AddLines(const TRowBlock& rows);
};

// Returns the line that reports check code 1 or 2 of CheckExpression, in Windows-1250;
// an empty text for any other code.
std::string_view CheckErrorLine(int checkCode);

// What a run needs for its table once the input has passed the check.
struct TTableJob {
    std::string Expression;
    std::string Variables;
};

// The start of a run: unless the variable list is typed by hand, writes the variables found
// in the expression into the variable list; clears the result list; checks the expression.
// Fills `job` and returns the check code; for a faulty expression (code 1 or 2) it has added
// the single error line, otherwise (code 0) the table is still to be made.
int StartRun(TRunControls& controls, TTableJob& job);

// Performs one whole run: StartRun, then one row per combination from all '0' to all '1'
// (first variable fastest; one row when there are no variables), made on all cores and
// added in order. Returns the check code.
int RunAnalysis(TRunControls& controls, const TTableOptions& options = {});
