#include "Run.h"

#include "Expression.h"

void TRunControls::AddLines(TRowBlock&& rows) {
    std::string scratch;
    for (std::size_t i = 0; i < rows.Count(); ++i) {
        AddLine(rows.Line(i, scratch));
    }
}

int StartRun(TRunControls& controls, TTableJob& job) {
    job.Expression = controls.ReadExpression();
    if (!controls.ReadVariablesTypedByHand()) {
        controls.WriteVariables(ExtractVariables(job.Expression));
    }
    job.Variables = controls.ReadVariables();
    controls.ClearLines();
    const int checkCode = CheckExpression(job.Expression);
    if (checkCode != 0) {
        controls.AddLine(CheckErrorLine(checkCode));
    }
    return checkCode;
}

long double TableCost(const TTableJob& job, const TTableOptions& options) {
    std::uint64_t rows = TableRowCount(job.Variables.size());
    if (options.RowLimit != 0 && rows > options.RowLimit) {
        return 0;
    }
    return static_cast<long double>(rows) *
           static_cast<long double>(RowByteBound(job.Expression, job.Variables));
}

TRunResult RunAnalysis(TRunControls& controls, const TTableOptions& options) {
    TRunResult result;
    TTableJob job;
    result.StartCode = StartRun(controls, job);
    if (result.StartCode != StartTable) {
        return result;
    }
    result.Table = ProduceTable(job.Expression, job.Variables, options,
                                [&](TRowBlock&& rows) { controls.AddLines(std::move(rows)); });
    FinishTable(controls, result.Table, job.Variables.size());
    return result;
}

void FinishTable(TRunControls& controls, const TTableSummary& summary, std::size_t variableCount) {
    if (std::string line = TableEndLine(summary, variableCount); !line.empty()) {
        controls.AddLine(line);
    }
}

std::unique_ptr<TBackgroundTable> StartAnalysis(TRunControls& controls,
                                                const TTableOptions& options, long double quickCost,
                                                std::function<void(TRowBlock&&)> deliver,
                                                std::function<void(const TTableSummary&)> finish) {
    TTableJob job;
    if (StartRun(controls, job) != StartTable) {
        return nullptr;
    }
    if (TableCost(job, options) <= quickCost) {
        TTableSummary summary =
            ProduceTable(job.Expression, job.Variables, options,
                         [&](TRowBlock&& rows) { controls.AddLines(std::move(rows)); });
        FinishTable(controls, summary, job.Variables.size());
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
