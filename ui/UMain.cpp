#include "UMain.h"

#include "Encoding.h"
#include "Evaluator.h"
#include "Expression.h"

#include <QCoreApplication>
#include <QEvent>
#include <QShortcut>
#include <QTimer>

#include <climits>
#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <unistd.h>
#endif

TForm1* Form1 = nullptr;

namespace {

// Tables up to one block are made at once on the window's thread: no thread to start.
constexpr std::uint64_t ImmediateRows = std::uint64_t{1} << 14;
constexpr int UpdateInterval = 100;

std::uint64_t PhysicalMemory() {
#if defined(_WIN32)
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
#else
    long pages = sysconf(_SC_PHYS_PAGES);
    long size = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && size > 0
               ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size)
               : 0;
#endif
}

// Whether the list can hold the table: every row's text with its line end, its offset and
// the view's position entry, in half the physical memory, and no more rows than the view
// can index.
bool TableFits(const TTableJob& job) {
    std::size_t n = job.Variables.size();
    if (n >= 63 || TableRowCount(n) > static_cast<std::uint64_t>(INT_MAX)) {
        return false;
    }
    std::string first = FirstCombination(job.Variables);
    std::size_t resultLength =
        EvaluateExpression(SubstituteValues(job.Expression, job.Variables, first)).size();
    long double bytes = static_cast<long double>(TableRowCount(n)) *
                        static_cast<long double>(n + RowSeparator.size() + resultLength + 1 + 8);
    std::uint64_t memory = PhysicalMemory();
    return memory == 0 || bytes <= static_cast<long double>(memory) / 2;
}

std::string Windows1250(std::string_view utf8) {
    return Windows1250FromUtf8(utf8).Text;
}

const TFontRequest WindowFont{"MS Sans Serif", -11, TFontCharset::Default};
const TFontRequest FixedFont{"Courier New", -11, TFontCharset::EastEurope};

} // namespace

TForm1::TForm1() {
    SetCaption("Analizator wyrażeń logicznych");
    SetBounds(192, 107, 544, 385);
    // Client area of the same window under a standard sizeable frame, for window systems
    // that draw no frame of their own.
    SetClientSize(536, 358);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(MakeFont(WindowFont));

    Label1 = new TLabel(this);
    Label1->SetBounds(8, 16, 53, 13);
    Label1->SetCaption("Wyrażenie:");

    Label2 = new TLabel(this);
    Label2->SetBounds(224, 56, 42, 13);
    Label2->SetCaption("Rezultat:");

    Button1 = new TButton(this, 1);
    Button1->SetBounds(455, 38, 75, 17);
    Button1->SetCaption("Analiz&uj");
    Button1->SetDefault(true);
    Button1->OnClick = [this] { OnAnalyze(); };

    ListBox1 = new TListBox(this, 4);
    ListBox1->SetBounds(8, 96, 521, 257);
    ListBox1->SetFont(FixedFont);
    ListBox1->SetItemHeight(14);

    Edit1 = new TEdit(this, 0);
    Edit1->SetBounds(72, 12, 457, 22);
    Edit1->SetFont(FixedFont);
    Edit1->SetShowHint(true);
    Edit1->SetParentShowHint(false);

    Edit2 = new TEdit(this, 3);
    Edit2->SetBounds(8, 73, 225, 22);
    Edit2->SetFont(FixedFont);

    CheckBox1 = new TCheckBox(this, 2);
    CheckBox1->SetBounds(8, 54, 73, 17);
    CheckBox1->SetCaption("Zmienne:");

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(9, 96 + 257 - 19, 521 - 2, 18);
    ProgressBar1->setFormat(QStringLiteral("%v z %m wierszy"));
    ProgressBar1->setAlignment(Qt::AlignCenter);
    ProgressBar1->hide();
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, [this] { OnCancel(); });

    ApplyTabOrder();
    F1Create();
}

TForm1::~TForm1() {
    StopRun();
}

void TForm1::F1Create() {
    Edit1->SetHint("Operatory: \r\n"
                   "* - (lub bezpośrednio) AND\r\n"
                   "+ - OR\r\n"
                   "^ - XOR\r\n"
                   "= - XNOR\r\n"
                   "> - Implikacja\r\n"
                   "; - ogranicznik wyrażeń");
}

void TForm1::OnAnalyze() {
    Analyze();
}

void TForm1::Analyze() {
    StopRun();
    TTableJob job;
    if (StartRun(*this, job) != 0) {
        return;
    }
    if (!TableFits(job)) {
        AddLine(
            Windows1250("Za dużo zmiennych dla tabeli: " + std::to_string(job.Variables.size()) +
                        " zmiennych to " + PowerOfTwoText(job.Variables.size()) + " wierszy."));
        return;
    }
    RowsTotal = TableRowCount(job.Variables.size());
    if (RowsTotal <= ImmediateRows) {
        ProduceTable(job.Expression, job.Variables, {},
                     [this](TRowBlock&& rows) { ListBox1->Items.AddBlock(std::move(rows)); });
        return;
    }
    const std::uint64_t run = ++RunNumber;
    RunActive = true;
    CancelFlag = false;
    ProgressBar1->setRange(0, static_cast<int>(RowsTotal));
    ProgressBar1->setValue(0);
    QTimer::singleShot(200, this, [this, run] {
        if (RunActive && run == RunNumber) {
            ProgressBar1->show();
        }
    });
    Producer = std::thread([this, run, job = std::move(job)] {
        TTableOptions options;
        options.Cancel = &CancelFlag;
        ProduceTable(job.Expression, job.Variables, options, [this, run](TRowBlock&& rows) {
            QMetaObject::invokeMethod(
                this,
                [this, run, rows = std::move(rows)]() mutable {
                    ReceiveRows(run, std::move(rows));
                },
                Qt::QueuedConnection);
        });
        QMetaObject::invokeMethod(
            this, [this, run] { FinishRun(run); }, Qt::QueuedConnection);
    });
}

void TForm1::OnCancel() {
    if (!RunActive) {
        return;
    }
    StopRun();
    AddLine(Windows1250("Analiza przerwana po " + std::to_string(ListBox1->Items.Count()) + " z " +
                        std::to_string(RowsTotal) + " wierszy."));
}

void TForm1::StopRun() {
    if (Producer.joinable()) {
        CancelFlag = true;
        Producer.join();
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
    ProgressBar1->hide();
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
    ListBox1->Items.AddBlocks(std::move(Arrived));
    Arrived.clear();
    ProgressBar1->setValue(static_cast<int>(ListBox1->Items.Count()));
}

void TForm1::FinishRun(std::uint64_t run) {
    if (run != RunNumber || Draining) {
        return;
    }
    ShowArrivedRows();
    StopRun();
}

std::string TForm1::ReadExpression() {
    return Edit1->Text();
}

bool TForm1::ReadVariablesTypedByHand() {
    return CheckBox1->Checked();
}

std::string TForm1::ReadVariables() {
    return Edit2->Text();
}

void TForm1::WriteVariables(const std::string& variables) {
    Edit2->SetText(variables);
}

void TForm1::ClearLines() {
    ListBox1->Items.Clear();
}

void TForm1::AddLine(std::string_view line) {
    ListBox1->Items.Add(line);
}
