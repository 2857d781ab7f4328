#include "Run.h"

#include "Encoding.h"
#include "Expression.h"
#include "Wording.h"

std::string_view CheckErrorLine(int checkCode) {
    switch (checkCode) {
    case 1:
        // "Nieprawidłowa liczba nawiasów otwierających i zamykająych": "zamykająych", one
        // "c" short, is the line as users know it and scripts match it; keep it so.
        return "Nieprawid\xB3owa liczba nawias\xF3w otwieraj\xB9"
               "cych i zamykaj\xB9ych";
    case 2:
        return "Dwa operatory obok siebie!";
    default:
        return {};
    }
}

namespace {

// "z M wierszy": the genitive after "z", "wiersza" after 1 alone.
std::string RowsOfAll(std::size_t variableCount) {
    return CountText(PowerOfTwoText(variableCount), "wiersza", "wierszy", "wierszy");
}

} // namespace

std::string TableEndLine(const TTableSummary& summary, std::size_t variableCount) {
    switch (summary.End) {
    case TTableEnd::TooLarge:
        // "Za dużo zmiennych dla tabeli: 22 zmienne to 4194304 wiersze."
        return "Za du\xBFo zmiennych dla tabeli: " +
               CountText(variableCount, "zmienna", "zmienne", "zmiennych") + " to " +
               CountText(PowerOfTwoText(variableCount), "wiersz", "wiersze", "wierszy") + ".";
    case TTableEnd::OutOfMemory:
        // "Zabrakło pamięci: tabela przerwana po N z M wierszy."
        return "Zabrak\xB3o pami\xEA"
               "ci: tabela przerwana po " +
               std::to_string(summary.Rows) + " z " + RowsOfAll(variableCount) + ".";
    case TTableEnd::Cancelled:
        return "Analiza przerwana po " + std::to_string(summary.Rows) + " z " +
               RowsOfAll(variableCount) + ".";
    case TTableEnd::Complete:
        break;
    }
    return {};
}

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
