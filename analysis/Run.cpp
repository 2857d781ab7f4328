#include "analysis/Run.h"

#include "analysis/Evaluator.h"
#include "analysis/Expression.h"

namespace Analizator {

void TRunControls::AddLines(TRowBlock&& rows) {
    std::string scratch;
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        AddLine(rows.Line(i, scratch));
    }
}

TRunStart StartRun(TRunControls& controls) {
    TRunStart start;
    start.Job.Expression = controls.ReadExpression();
    if (!controls.ReadVariablesTypedByHand()) {
        controls.WriteVariables(ExtractVariables(start.Job.Expression));
    }
    start.Job.Variables = controls.ReadVariables();
    controls.ClearLines();
    start.Check = CheckExpression(start.Job.Expression);
    if (start.Check != TCheckCode::Acceptable) {
        controls.AddLine(CheckErrorLine(start.Check));
    }
    return start;
}

long double TableCost(const TTableJob& job, const TTableOptions& options) {
    std::uint64_t rows = TableRowCount(job.Variables.size());
    if (options.RowLimit != 0 && rows > options.RowLimit) {
        return 0;
    }
    return static_cast<long double>(rows) *
           (static_cast<long double>(RowByteBound(job.Expression, job.Variables)) +
            static_cast<long double>(GroupWork(job.Expression, job.Variables)));
}

TTableSummary MakeTable(TRunControls& controls, const TTableJob& job,
                        const TTableOptions& options) {
    TTableSummary summary =
        ProduceTable(job.Expression, job.Variables, options,
                     [&](TRowBlock&& rows) { controls.AddLines(std::move(rows)); });
    FinishTable(controls, summary, job.Variables.size());
    return summary;
}

TRunResult RunAnalysis(TRunControls& controls, const TTableOptions& options) {
    const TRunStart start = StartRun(controls);
    TRunResult result;
    result.Check = start.Check;
    if (start.Check == TCheckCode::Acceptable) {
        result.Table = MakeTable(controls, start.Job, options);
    }
    return result;
}

void FinishTable(TRunControls& controls, const TTableSummary& summary, std::size_t variableCount) {
    if (std::string line = TableEndLine(summary, variableCount); !line.empty()) {
        controls.AddLine(line);
    }
}

std::unique_ptr<TBackgroundTable> StartTable(TRunControls& controls, TTableJob job,
                                             const TTableOptions& options, long double quickCost,
                                             std::function<void(TRowBlock&&)> deliver,
                                             std::function<void(const TTableSummary&)> finish) {
    if (TableCost(job, options) <= quickCost) {
        MakeTable(controls, job, options);
        return nullptr;
    }
    return std::make_unique<TBackgroundTable>(std::move(job), options, std::move(deliver),
                                              std::move(finish));
}

TBackgroundTable::TBackgroundTable(TTableJob job, TTableOptions options,
                                   std::function<void(TRowBlock&&)> deliver,
                                   std::function<void(const TTableSummary&)> finish)
    : Job(std::move(job)) {
    options.Cancel = &CancelFlag;
    Thread = std::thread([this, options, deliver = std::move(deliver), finish = std::move(finish)] {
        TTableSummary summary = ProduceTable(Job.Expression, Job.Variables, options, deliver);
        try {
            finish(summary);
        } catch (const std::bad_alloc&) {
            // The front end learns nothing more of this table; its rows have arrived.
        }
    });
}

TBackgroundTable::~TBackgroundTable() {
    Stop();
}

void TBackgroundTable::Stop() {
    CancelFlag = true;
    if (Thread.joinable()) {
        Thread.join();
    }
}

} // namespace Analizator
