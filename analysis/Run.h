// The truth-table run, the one piece that every front end drives: the start (variable list,
// check), the table made on worker threads and handed over in order, and the lines that end
// a run early (worded in Texts.h). It takes the fields' texts as a value and returns what to
// show; the window's controls, the page's fields and the command line's arguments are read
// by each front end alone.
#pragma once

#include "analysis/Expression.h"
#include "analysis/Table.h"
#include "analysis/Texts.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace Analizator {

// What a run reads, Windows-1250 bytes: the expression field, whether the variable list is
// typed by hand, and the variable field as it stands.
struct TRunRequest {
    std::string Expression;
    bool VariablesTypedByHand = false;
    std::string Variables;
};

// What a run needs for its table once the input has passed the check.
struct TTableJob {
    std::string Expression;
    std::string Variables;
};

// What the start of a run found: the check code, the job as the run read it (whatever the
// code), what the variable field is to show, and the lines that the result list holds once
// the run has emptied it. The table is to be made only when the code is Acceptable.
struct TRunStart {
    TCheckCode Check = TCheckCode::Acceptable;
    TTableJob Job;
    // The variable field's new text, when the run writes it: the variables found in the
    // expression, unless the list is typed by hand (then the field stays as typed).
    std::optional<std::string> VariableField;
    // The check's error line (CheckErrorLine) when it failed; none otherwise.
    std::vector<std::string> Lines;
};

// The start of a run: unless the variable list is typed by hand, the variables found in the
// expression become the variable list and the field's new text; the job takes the expression
// and that list; the expression is checked. The front end then writes VariableField if set,
// empties its result list and adds Lines, in that order.
TRunStart StartRun(TRunRequest request);

// What making the job's table costs at most, in bytes of row text evaluated and written:
// rows times the longest a row can be without a plan and what evaluating a row costs beyond
// one pass over its text (GroupWork: contents reduced again around their groups' results,
// and the linked evaluation of texts whose groups nest deep). Linear in the expression's
// length. A table that the options refuse by its row count alone costs nothing.
long double TableCost(const TTableJob& job, const TTableOptions& options);

// Makes the table of a job that passed the check, on the calling thread: one row per
// combination from all '0' to all '1' (first variable fastest; one row when there are no
// variables), made on the cores ProduceTable chooses and handed to `deliver` in order on the
// calling thread. Returns the table's summary, whose TableEndLine follows the rows.
TTableSummary MakeTable(const TTableJob& job, const TTableOptions& options,
                        const std::function<void(TRowBlock&&)>& deliver);

// One whole run on the calling thread, as the window's list would show it.
struct TRunResult {
    TCheckCode Check = TCheckCode::Acceptable;
    std::optional<std::string> VariableField;
    // The table's summary; an empty complete one when the check failed.
    TTableSummary Table;
    // Every line of the list after the run: the error line, or the rows and the end line.
    std::vector<std::string> Lines;
};

// Performs one whole run: StartRun, then MakeTable when the check passes, gathering every
// line. For tables small enough to hold as lines.
TRunResult RunAnalysis(TRunRequest request, const TTableOptions& options = {});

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

// Where a table's blocks go, in order, and then its summary, once.
struct TTableSink {
    std::function<void(TRowBlock&&)> Deliver;
    std::function<void(const TTableSummary&)> Finish;
};

// The table of a job that passed the check as a window makes it, never holding its thread
// long: one whose TableCost is at most `quickCost` is made at once by MakeTable into `here`,
// on the calling thread, and nullptr is returned; a costlier one is started on a
// TBackgroundTable, returned, whose blocks and summary go to `there` on its thread, for the
// caller to carry over to its own.
std::unique_ptr<TBackgroundTable> StartTable(TTableJob job, const TTableOptions& options,
                                             long double quickCost, const TTableSink& here,
                                             TTableSink there);

} // namespace Analizator
