// The truth-table run, the one piece that both front ends drive: the start (variable list,
// check), the table made on worker threads and handed over in order, and the lines that end
// a run early (worded in Texts.h). Written against the five operations on the window's controls.
#pragma once

#include "analysis/Expression.h"
#include "analysis/Table.h"
#include "analysis/Texts.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace Analizator {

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
    // Appends the lines of a block of table rows in order, taking the block; by default one
    // AddLine each.
    virtual void AddLines(TRowBlock&& rows);
};

// What a run needs for its table once the input has passed the check.
struct TTableJob {
    std::string Expression;
    std::string Variables;
};

// What the start of a run found: the check code, and the job as the run read it, whatever
// the code. The table is to be made only when the code is Acceptable.
struct TRunStart {
    TCheckCode Check = TCheckCode::Acceptable;
    TTableJob Job;
};

// The start of a run: unless the variable list is typed by hand, writes the variables found
// in the expression into the variable list; clears the result list; checks the expression,
// adding the line that says so (CheckErrorLine) when the check fails. Returns the code with
// the expression as read and the variable list as read after that write, each read once.
TRunStart StartRun(TRunControls& controls);

// What making the job's table costs at most, in bytes of row text evaluated and written:
// rows times the longest a row can be without a plan and what evaluating a row costs beyond
// one pass over its text (GroupWork: contents reduced again around their groups' results,
// and the linked evaluation of texts whose groups nest deep). Linear in the expression's
// length. A table that the options refuse by its row count alone costs nothing.
long double TableCost(const TTableJob& job, const TTableOptions& options);

// Makes the table of a job that passed the check, on the calling thread: one row per
// combination from all '0' to all '1' (first variable fastest; one row when there are no
// variables), made on the cores ProduceTable chooses and added in order with AddLines, then
// FinishTable. Returns the table's summary.
TTableSummary MakeTable(TRunControls& controls, const TTableJob& job,
                        const TTableOptions& options = {});

struct TRunResult {
    // StartRun's code.
    TCheckCode Check = TCheckCode::Acceptable;
    // The table's summary; an empty complete one when the check failed.
    TTableSummary Table;
};

// Performs one whole run on the calling thread: StartRun, then MakeTable when the check
// passes.
TRunResult RunAnalysis(TRunControls& controls, const TTableOptions& options = {});

// Adds, after a table's rows, the line that says why it stopped short (TableEndLine), if it
// did.
void FinishTable(TRunControls& controls, const TTableSummary& summary, std::size_t variableCount);

// A table made on a thread of its own. `deliver` gets the blocks in order and `finish` the
// summary once, both on that thread; Stop, or the destructor, cancels the table and waits
// for the thread, which takes a few milliseconds whatever the table.
class TBackgroundTable {
public:
    TBackgroundTable(TTableJob job, TTableOptions options, std::function<void(TRowBlock&&)> deliver,
                     std::function<void(const TTableSummary&)> finish);
    TBackgroundTable(const TBackgroundTable&) = delete;
    TBackgroundTable& operator=(const TBackgroundTable&) = delete;
    ~TBackgroundTable();
    void Stop();

private:
    TTableJob Job;
    std::atomic<bool> CancelFlag{false};
    std::thread Thread;
};

// The table of a job that passed the check as a window makes it, never holding its thread
// long: one whose TableCost is at most `quickCost` is made at once by MakeTable, and nullptr
// is returned; a costlier one is started on a TBackgroundTable, returned, whose blocks and
// summary go to `deliver` and `finish` on its thread. The caller carries them over to its own
// thread, hands each block to AddLines and the summary to FinishTable.
std::unique_ptr<TBackgroundTable> StartTable(TRunControls& controls, TTableJob job,
                                             const TTableOptions& options, long double quickCost,
                                             std::function<void(TRowBlock&&)> deliver,
                                             std::function<void(const TTableSummary&)> finish);

} // namespace Analizator
