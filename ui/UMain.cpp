#include "ui/UMain.h"

#include "ui/FileDialog.h"
#include "ui/Messages.h"
#include "ui/QtText.h"

#include "analysis/Encoding.h"
#include "analysis/Evaluator.h"
#include "analysis/Expression.h"
#include "analysis/SystemMemory.h"
#include "ui/NormalFormsForm.h"
#include "ui/RoadForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QShortcut>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <new>

using namespace Analizator;

TForm1* Form1 = nullptr;

namespace {

// A table whose rows may take up to this many bytes is made at once on the window's thread:
// a few tens of milliseconds at most, and no thread to start.
constexpr long double QuickTableCost = 1 << 22;
// Copies of up to this many lines are made at once, too.
constexpr std::uint64_t QuickCopyLines = 1 << 16;
constexpr int UpdateInterval = 100;
constexpr int ProgressDelay = 200;

// The list keeps every row: a table must fit in half the physical memory, and the view
// indexes rows with an int.
TTableOptions WindowTableOptions() {
    TTableOptions options;
    options.ByteLimit = PhysicalMemory() / 2;
    options.RowLimit = static_cast<std::uint64_t>(INT_MAX);
    options.Bits = true;
    return options;
}

// The bar's range is an int: counts beyond it are shown halved as often as it takes, while
// its text names the true counts.
int ProgressValue(std::uint64_t value, std::uint64_t total) {
    while (total > static_cast<std::uint64_t>(INT_MAX)) {
        total >>= 1;
        value >>= 1;
    }
    return static_cast<int>(value);
}

} // namespace

TForm1::TForm1() {
    SetCaption(u8"Analizator wyrażeń logicznych");
    SetBounds(192, 107, 544, 385);
    // Client area of the same window under a standard sizeable frame, for window systems
    // that draw no frame of their own.
    SetClientSize(536, 358);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(MakeFont(WindowFont()));

    Label1 = new TLabel(this);
    Label1->SetBounds(8, 16, 53, 13);
    Label1->SetCaption(u8"Wyrażenie:");

    Label2 = new TLabel(this);
    Label2->SetBounds(224, 56, 42, 13);
    Label2->SetCaption(u8"Rezultat:");

    Button1 = new TButton(this, 1);
    Button1->SetBounds(455, 38, 75, 17);
    Button1->SetCaption(u8"Analiz&uj");
    Button1->SetDefault(true);
    Button1->OnClick = [this] { OnAnalyze(); };

    ListBox1 = new TListBox(this, 4);
    ListBox1->SetBounds(8, 96, 521, 257);
    ListBox1->SetFont(FixedFont());
    ListBox1->SetItemHeight(14);

    Edit1 = new TEdit(this, 0);
    Edit1->SetBounds(72, 12, 457, 22);
    Edit1->SetFont(FixedFont());
    Edit1->SetShowHint(true);
    Edit1->SetParentShowHint(false);

    Edit2 = new TEdit(this, 3);
    Edit2->SetBounds(8, 73, 225, 22);
    Edit2->SetFont(FixedFont());

    CheckBox1 = new TCheckBox(this, 2);
    CheckBox1->SetBounds(8, 54, 73, 17);
    CheckBox1->SetCaption(u8"Zmienne:");
    Label1->SetFocusControl(Edit1);
    Label2->SetFocusControl(ListBox1);
    CheckBox1->SetFocusControl(Edit2);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(9, 96 + 257 - 19, 521 - 2, 18);
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->hide();
    Label3 = new QLabel(this);
    Label3->setGeometry(9, 96 + 257 - 19 - 18, 521 - 2, 18);
    Label3->setAutoFillBackground(true);
    Label3->setBackgroundRole(QPalette::ToolTipBase);
    Label3->setForegroundRole(QPalette::ToolTipText);
    Label3->setFrameShape(QFrame::Box);
    Label3->setIndent(3);
    Label3->hide();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { OnCancel(); });

    ProgressTimer = new QTimer(this);
    ProgressTimer->setInterval(UpdateInterval);
    connect(ProgressTimer, &QTimer::timeout, this, [this] { UpdateProgress(); });
    ListBox1->OnCopy = [this](std::vector<TLineRange> ranges) { StartCopy(std::move(ranges)); };
    ListBox1->AddMenuEntry({QStringFromUtf8(u8"Zapisz jako…"), true,
                            [this](std::optional<std::size_t>) { return HoldsTable(); },
                            [this](std::optional<std::size_t>) { SaveAs(); }});
    ListBox1->AddMenuEntry(
        {QStringFromUtf8(u8"Pokaż kroki"), true,
         [this](std::optional<std::size_t> line) { return line && IsTableRow(*line); },
         [this](std::optional<std::size_t> line) { ShowRoad(*line); }});
    // On an empty list the forms window takes a column by its minterms.
    ListBox1->AddMenuEntry({QStringFromUtf8(u8"Postaci kanoniczne i siatka Karnaugha"), false,
                            [this](std::optional<std::size_t>) {
                                return HoldsTable() || ListBox1->Items.Count() == 0;
                            },
                            [this](std::optional<std::size_t>) { ShowForms(); }});
    AskFileName = [this](const QString& filters, QString& selectedFilter) {
        return AskTableFileName(this, LastSaveName, filters, selectedFilter);
    };
    // However the list is emptied, its lines are no rows of a table any more.
    connect(&ListBox1->Items, &QAbstractItemModel::modelReset, this, [this] { TableRows.clear(); });
    auto refuse = [this](std::size_t length) { Say(PasteTooLongLine(length)); };
    auto leftOut = [this](const TLeftOut& left) { Say(LeftOutLine(left)); };
    for (TEdit* edit : {Edit1, Edit2}) {
        edit->OnTooLong = refuse;
        edit->OnLeftOut = leftOut;
    }

    ApplyTabOrder();
    // A person types at once, into the expression field.
    Edit1->setFocus();
    F1Create();
}

TForm1::~TForm1() {
    StopJob(CopyJob);
    // An unfinished file is discarded, so none is left behind.
    StopJob(SaveJob);
    // Closing: nothing of the run is shown any more, only stopped.
    Producer.reset();
}

void TForm1::F1Create() {
    Edit1->SetHint(u8"Operatory: \r\n"
                   "* - (lub bezpośrednio) AND\r\n"
                   "+ - OR\r\n"
                   "^ - XOR\r\n"
                   "= - XNOR\r\n"
                   "> - Implikacja\r\n"
                   "; - ogranicznik wyrażeń");
}

void TForm1::OnAnalyze() {
    try {
        Analyze();
    } catch (const std::bad_alloc&) {
        // Reading the fields or starting the table: the table's own shortage ends it itself.
        StopRun();
        TTableSummary summary;
        summary.End = TTableEnd::OutOfMemory;
        summary.Rows = TableRowsShown();
        AddEndLine(summary);
        ShowHeldLines();
    }
    // What the keys typed just before left out is told now, where the new list shows it.
    Edit1->TellLeftOut();
    Edit2->TellLeftOut();
}

void TForm1::Analyze() {
    StopRun();
    ShowHeldLines();
    // The run's five operations on the controls: the fields read, the variable field written,
    // the list emptied and its lines added, as StartRun returns them.
    TRunStart start = StartRun({Edit1->Windows1250Text(), CheckBox1->Checked(),
                                CheckBox1->Checked() ? Edit2->Windows1250Text() : std::string()});
    if (start.VariableField) {
        Edit2->SetWindows1250Text(*start.VariableField);
    }
    ListBox1->Items.Clear();
    for (const std::string& line : start.Lines) {
        AddLine(line);
    }
    if (start.Check != TCheckCode::Acceptable) {
        return;
    }
    // Kept for the road of a row, the forms and the save of this run's rows.
    RunExpression = start.Job.Expression;
    RunVariables = start.Job.Variables;
    VariableCount = RunVariables.size();
    const std::uint64_t run = RunNumber + 1;
    Producer = StartTable(std::move(start.Job), WindowTableOptions(), QuickTableCost,
                          {[this](TRowBlock&& rows) { AddLines(std::move(rows)); },
                           [this](const TTableSummary& summary) { AddEndLine(summary); }},
                          {[this, run](TRowBlock&& rows) {
                               QMetaObject::invokeMethod(
                                   this,
                                   [this, run, rows = std::move(rows)]() mutable {
                                       ReceiveRows(run, std::move(rows));
                                   },
                                   Qt::QueuedConnection);
                           },
                           [this, run](const TTableSummary& summary) {
                               QMetaObject::invokeMethod(
                                   this, [this, run, summary] { FinishRun(run, summary); },
                                   Qt::QueuedConnection);
                           }});
    if (!Producer) {
        return;
    }
    RunNumber = run;
    RunActive = true;
    RowsTotal = TableRowCount(VariableCount);
    ShowProgressSoon(run);
}

void TForm1::ShowProgressSoon(std::uint64_t run) {
    QTimer::singleShot(ProgressDelay, this, [this, run] {
        if (RunActive && run == RunNumber) {
            RunShown = true;
            UpdateProgress();
        }
    });
}

void TForm1::UpdateProgress() {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    if (CopyJob.Active) {
        done = CopyJob.Progress.load();
        total = CopyJob.Total;
    } else if (SaveJob.Active) {
        done = SaveJob.Progress.load();
        total = SaveJob.Total;
    } else if (RunActive) {
        done = TableRowsShown();
        total = RowsTotal;
    }
    if (!(CopyJob.Active && CopyJob.Shown) && !(SaveJob.Active && SaveJob.Shown) &&
        !(RunActive && RunShown)) {
        ProgressBar1->hide();
        return;
    }
    done = std::min(done, total);
    ProgressBar1->setRange(0, ProgressValue(total, total));
    ProgressBar1->setValue(ProgressValue(done, total));
    // The text holds no '%', which the bar would read as a placeholder.
    ProgressBar1->setFormat(QStringFromWindows1250(ProgressLine(done, total)));
    ProgressBar1->show();
}

void TForm1::OnCancel() {
    if (CopyJob.Active) {
        StopJob(CopyJob);
        return;
    }
    if (SaveJob.Active) {
        StopJob(SaveJob);
        return;
    }
    if (!RunActive) {
        return;
    }
    StopRun();
    TTableSummary summary;
    summary.End = TTableEnd::Cancelled;
    summary.Rows = TableRowsShown();
    AddEndLine(summary);
    ShowHeldLines();
}

void TForm1::StopRun() {
    if (Producer) {
        // Takes a few milliseconds: the table looks at the cancel flag after every row.
        Producer->Stop();
        Producer.reset();
        // Blocks handed over before the stop may still wait in the queue: they are rows made
        // so far, and they stay.
        Draining = true;
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        Draining = false;
    }
    ShowArrivedRows();
    // Whatever of the stopped run might still come is dropped on arrival.
    ++RunNumber;
    RunActive = false;
    RunShown = false;
    UpdateProgress();
}

void TForm1::ReceiveRows(std::uint64_t run, TRowBlock&& rows) {
    if (run != RunNumber) {
        return;
    }
    Arrived.push_back(std::move(rows));
    // Every update of the list makes the view lay out all its rows again, so rows are
    // added a few times a second rather than block by block.
    if (!UpdatePending) {
        UpdatePending = true;
        QTimer::singleShot(UpdateInterval, this, [this] { ShowArrivedRows(); });
    }
}

void TForm1::ShowArrivedRows() {
    UpdatePending = false;
    if (Arrived.empty()) {
        return;
    }
    try {
        for (TRowBlock& rows : Arrived) {
            AddLines(std::move(rows));
        }
    } catch (const std::bad_alloc&) {
        // The rows shown stay; the run ends here and says why.
        Arrived.clear();
        if (Producer) {
            Producer->Stop();
        }
        TTableSummary summary;
        summary.End = TTableEnd::OutOfMemory;
        summary.Rows = TableRowsShown();
        AddEndLine(summary);
        return;
    }
    Arrived.clear();
    UpdateProgress();
}

void TForm1::FinishRun(std::uint64_t run, const TTableSummary& summary) {
    if (run != RunNumber || Draining) {
        return;
    }
    ShowArrivedRows();
    StopRun();
    if (summary.End != TTableEnd::Cancelled) {
        AddEndLine(summary);
    }
    ShowHeldLines();
}

void TForm1::Say(const std::string& line) {
    if (!RunActive) {
        AddLine(line);
        return;
    }
    HeldLines.push_back(line);
    Label3->setText(QStringFromWindows1250(line));
    Label3->setToolTip(Label3->text());
    Label3->show();
}

void TForm1::ShowHeldLines() {
    Label3->hide();
    Label3->clear();
    std::vector<std::string> lines = std::move(HeldLines);
    HeldLines.clear();
    for (const std::string& line : lines) {
        AddLine(line);
    }
}

std::uint64_t TForm1::BeginJob(TListJob& job, std::uint64_t total) {
    job.Cancel = false;
    job.Progress = 0;
    job.Total = total;
    job.Active = true;
    job.Shown = false;
    const std::uint64_t number = ++job.Number;
    QTimer::singleShot(ProgressDelay, this, [this, &job, number] {
        if (job.Active && number == job.Number) {
            job.Shown = true;
            UpdateProgress();
        }
    });
    ProgressTimer->start();
    UpdateProgress();
    return number;
}

void TForm1::StopJob(TListJob& job) {
    if (job.Thread.joinable()) {
        job.Cancel = true;
        job.Thread.join();
    }
    ++job.Number;
    job.Active = false;
    job.Shown = false;
    if (!CopyJob.Active && !SaveJob.Active) {
        ProgressTimer->stop();
    }
    UpdateProgress();
}

void TForm1::StartCopy(std::vector<TLineRange> ranges) {
    StopJob(CopyJob);
    std::uint64_t lines = 0;
    for (const TLineRange& range : ranges) {
        lines += range.Last - range.First + 1;
    }
    if (lines == 0) {
        return;
    }
    TListSnapshot snapshot = ListBox1->Items.Snapshot();
    // Our copy, and the clipboard's own while another program takes it, must both fit.
    const std::uint64_t memoryLimit = AvailableMemory() / 2;
    if (lines <= QuickCopyLines) {
        TakeCopy(MakeClipboardText(snapshot, ranges, memoryLimit, nullptr, nullptr));
        return;
    }
    const std::uint64_t copy = BeginJob(CopyJob, lines);
    CopyJob.Thread = std::thread([this, copy, memoryLimit, snapshot = std::move(snapshot),
                                  ranges = std::move(ranges)] {
        TClipboardText text =
            MakeClipboardText(snapshot, ranges, memoryLimit, &CopyJob.Cancel, &CopyJob.Progress);
        QMetaObject::invokeMethod(
            this,
            [this, copy, text = std::move(text)]() mutable { FinishCopy(copy, std::move(text)); },
            Qt::QueuedConnection);
    });
}

void TForm1::FinishCopy(std::uint64_t copy, TClipboardText&& text) {
    if (copy != CopyJob.Number) {
        return;
    }
    // The thread's last act was to post this.
    StopJob(CopyJob);
    TakeCopy(std::move(text));
}

void TForm1::TakeCopy(TClipboardText&& text) {
    if (text.Refused) {
        Say(CopyRefusedLine(text.Lines));
    } else if (!text.Cancelled) {
        SetClipboardText(std::move(text.Utf8));
    }
}

bool TForm1::HoldsTable() const {
    return RunActive || !TableRows.empty();
}

bool TForm1::IsTableRow(std::size_t line) const {
    // The ranges are in list order and do not overlap.
    auto after =
        std::partition_point(TableRows.begin(), TableRows.end(),
                             [line](const TLineRange& range) { return range.Last < line; });
    return after != TableRows.end() && after->First <= line;
}

void TForm1::ShowRoad(std::size_t line) {
    if (!IsTableRow(line)) {
        return;
    }
    auto* road = new TRoadForm(this, RunExpression, RunVariables, ListBox1->Items.LineText(line));
    road->show();
    road->raise();
    road->activateWindow();
}

void TForm1::ShowForms() {
    // On an empty list the window takes a column by its minterms, over the variables typed.
    auto* forms = HoldsTable() ? new TNormalFormsForm(this, RunExpression, RunVariables)
                  : ListBox1->Items.Count() == 0
                      ? new TNormalFormsForm(this, Edit2->Windows1250Text())
                      : nullptr;
    if (forms == nullptr) {
        return;
    }
    forms->show();
    forms->raise();
    forms->activateWindow();
}

void TForm1::SaveAs() {
    if (RunActive) {
        Say(SaveWhileRunningLine());
        return;
    }
    if (SaveJob.Active) {
        Say(SaveWhileSavingLine(FileNameForList(SaveName)));
        return;
    }
    if (TableRows.empty()) {
        return;
    }
    const QStringList filters = TableFileFilters();
    QString filter = filters.contains(LastSaveFilter) ? LastSaveFilter : filters.front();
    QString fileName = AskFileName(filters.join(QStringLiteral(";;")), filter);
    if (fileName.isEmpty()) {
        return;
    }
    const TTableFormat format = ChooseTableFileFormat(fileName, filter);
    LastSaveName = fileName;
    LastSaveFilter = filter;
    StartSave(fileName, format);
}

void TForm1::StartSave(const QString& fileName, TTableFormat format) {
    TListSnapshot snapshot = ListBox1->Items.Snapshot();
    SaveName = fileName;
    const std::uint64_t save = BeginJob(SaveJob, TableRowsShown());
    SaveJob.Thread =
        std::thread([this, save, fileName, format, snapshot = std::move(snapshot), rows = TableRows,
                     expression = RunExpression, variables = RunVariables] {
            TTableFileResult result;
            try {
                const TTableWriter writer(format, variables, expression);
                result = WriteTableFile(fileName, writer, snapshot, rows, &SaveJob.Cancel,
                                        &SaveJob.Progress);
            } catch (const std::bad_alloc&) {
                result.Failure = QStringLiteral("za mało pamięci");
            }
            QMetaObject::invokeMethod(
                this, [this, save, result] { FinishSave(save, result); }, Qt::QueuedConnection);
        });
}

void TForm1::FinishSave(std::uint64_t save, const TTableFileResult& result) {
    if (save != SaveJob.Number) {
        return;
    }
    // The thread's last act was to post this.
    StopJob(SaveJob);
    if (!result.Failure.isEmpty()) {
        Say(SaveFailedLine(FileNameForList(SaveName), Windows1250FromQString(result.Failure)));
    }
}

void TForm1::NoteTableRows(std::size_t first, std::size_t end) {
    if (end <= first) {
        return;
    }
    if (!TableRows.empty() && TableRows.back().Last + 1 == first) {
        TableRows.back().Last = end - 1;
    } else {
        TableRows.push_back({first, end - 1});
    }
}

std::uint64_t TForm1::TableRowsShown() const {
    std::uint64_t rows = 0;
    for (const TLineRange& range : TableRows) {
        rows += range.Last - range.First + 1;
    }
    return rows;
}

void TForm1::AddLine(std::string_view line) {
    ListBox1->Items.Add(line);
}

void TForm1::AddLines(TRowBlock&& rows) {
    const std::size_t first = ListBox1->Items.Count();
    ListBox1->Items.AddBlock(std::move(rows));
    NoteTableRows(first, ListBox1->Items.Count());
}

void TForm1::AddEndLine(const TTableSummary& summary) {
    if (const std::string line = TableEndLine(summary, VariableCount); !line.empty()) {
        AddLine(line);
    }
}
