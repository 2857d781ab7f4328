// The truth-table run, the one piece that both front ends drive: the start (variable list,
// check), the table made on worker threads and handed over in order, and the lines that end
// a run early (worded in Texts.h). Written against the five operations on the window's controls.
#pragma once

#include "Table.h"
#include "Texts.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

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

// What StartRun found, besides the check codes 1 and 2 of CheckExpression.
inline constexpr int StartTable = 0;

// What a run needs for its table once the input has passed the check.
struct TTableJob {
    std::string Expression;
    std::string Variables;
};

// The start of a run: unless the variable list is typed by hand, writes the variables found
// in the expression into the variable list; clears the result list; checks the expression.
// Fills `job` and returns StartTable (0) when the table is still to be made; otherwise the
// check code 1 or 2, having added the line that says so.
int StartRun(TRunControls& controls, TTableJob& job);

// What making the job's table costs at most, in bytes of row text evaluated and written:
// rows times the longest a row can be without a plan. A table that the options refuse by
// its row count alone costs nothing.
long double TableCost(const TTableJob& job, const TTableOptions& options);

struct TRunResult {
    // StartRun's code.
    int StartCode = StartTable;
    TTableSummary Table;
};

// Performs one whole run on the calling thread: StartRun, then one row per combination from
// all '0' to all '1' (first variable fastest; one row when there are no variables), made on
// the cores ProduceTable chooses and added in order with AddLines, then FinishTable.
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
    // The table's variable list.
    const std::string& Variables() const { return Job.Variables; }

private:
    TTableJob Job;
    std::atomic<bool> CancelFlag{false};
    std::thread Thread;
};

// One run as a window makes it, never holding its thread long: StartRun; then a table whose
// TableCost is at most `quickCost` is made at once and ended as RunAnalysis does, and nullptr
// is returned; a costlier one is started on a TBackgroundTable, returned, whose blocks and
// summary go to `deliver` and `finish` on its thread. The caller carries them over to its own
// thread, hands each block to AddLines and the summary to FinishTable.
std::unique_ptr<TBackgroundTable> StartAnalysis(TRunControls& controls,
                                                const TTableOptions& options, long double quickCost,
                                                std::function<void(TRowBlock&&)> deliver,
                                                std::function<void(const TTableSummary&)> finish);
