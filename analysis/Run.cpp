/*
 * Turns an expression and its variable list into a truth table, either gathered as lines on the
 * calling thread or streamed in blocks to callbacks. StartRun settles the variables and checks the
 * expression, and the resulting job feeds the table functions. StartTable weighs the job by
 * TableCost to choose between the calling thread and a TBackgroundTable, whose thread reads the
 * object's own job and cancel flag until Stop joins it.
 */
#include "analysis/Run.h"

#include "analysis/Evaluator.h"
#include "analysis/Expression.h"

namespace Analizator {

TRunStart StartRun(TRunRequest request) {
    TRunStart start;
    if (!request.VariablesTypedByHand) {
        request.Variables = ExtractVariables(request.Expression);
        // Copied here because request.Variables itself is moved into the job below.
        start.VariableField = request.Variables;
    }
    start.Check = CheckExpression(request.Expression);
    if (start.Check != TCheckCode::Acceptable) {
        start.Lines.emplace_back(CheckErrorLine(start.Check));
    }
    start.Job.Expression = std::move(request.Expression);
    start.Job.Variables = std::move(request.Variables);
    return start;
}

long double TableCost(const TTableJob& job, const TTableOptions& options) {
    std::uint64_t rows = TableRowCount(job.Variables.size());
    // A RowLimit of 0 means no limit. With a limit of 4, three variables give 8 rows, so the cost
    // is 0 and StartTable takes the calling thread for any quickCost from 0 up.
    if (options.RowLimit != 0 && rows > options.RowLimit) {
        return 0;
    }
    // Multiplied as long double, since the product could wrap round in 64 bits.
    return static_cast<long double>(rows) *
           (static_cast<long double>(RowByteBound(job.Expression, job.Variables)) +
            static_cast<long double>(GroupWork(job.Expression, job.Variables)));
}

TTableSummary MakeTable(const TTableJob& job, const TTableOptions& options,
                        const std::function<void(TRowBlock&&)>& deliver) {
    return ProduceTable(job.Expression, job.Variables, options, deliver);
}

TRunResult RunAnalysis(TRunRequest request, const TTableOptions& options) {
    TRunStart start = StartRun(std::move(request));
    TRunResult result;
    result.Check = start.Check;
    result.VariableField = std::move(start.VariableField);
    result.Lines = std::move(start.Lines);
    if (start.Check != TCheckCode::Acceptable) {
        return result;
    }
    std::string scratch;
    result.Table = MakeTable(start.Job, options, [&](TRowBlock&& rows) {
        for (std::size_t i = 0; i < rows.Count(); ++i) {
            result.Lines.emplace_back(rows.Line(i, scratch));
        }
    });
    if (std::string line = TableEndLine(result.Table, start.Job.Variables.size()); !line.empty()) {
        result.Lines.push_back(std::move(line));
    }
    return result;
}

std::unique_ptr<TBackgroundTable> StartTable(TTableJob job, const TTableOptions& options,
                                             long double quickCost, const TTableSink& here,
                                             TTableSink there) {
    // The cost is taken before the job is moved from; on this path `there` is never called.
    if (TableCost(job, options) <= quickCost) {
        here.Finish(MakeTable(job, options, here.Deliver));
        return nullptr;
    }
    return std::make_unique<TBackgroundTable>(std::move(job), options, std::move(there.Deliver),
                                              std::move(there.Finish));
}

TBackgroundTable::TBackgroundTable(TTableJob job, TTableOptions options,
                                   std::function<void(TRowBlock&&)> deliver,
                                   std::function<void(const TTableSummary&)> finish)
    : Job(std::move(job)) {
    // Set before the lambda copies options, replacing any Cancel the caller gave.
    options.Cancel = &CancelFlag;
    Thread = std::thread([this, options, deliver = std::move(deliver), finish = std::move(finish)] {
        TTableSummary summary = ProduceTable(Job.Expression, Job.Variables, options, deliver);
        // An exception leaving a thread's function would end the program.
        try {
            finish(summary);
        } catch (const std::bad_alloc&) {
            // The front end learns nothing more of this table; its rows have arrived.
        }
    });
}

TBackgroundTable::~TBackgroundTable() {
    // Joins before the members the thread reads are destroyed.
    Stop();
}

// Not to be called from deliver or finish: they run on this thread, which cannot join itself. A
// later second call finds nothing to join.
void TBackgroundTable::Stop() {
    CancelFlag = true;
    if (Thread.joinable()) {
        Thread.join();
    }
}

} // namespace Analizator
