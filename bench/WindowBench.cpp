// Whole-window figures, on the real window with its event loop: a big table (time until the
// last row is in the list, memory growth against the table's text, scrolling to the last
// row), copying and saving it, the same for the table with a leading '~~' (rows of two
// widths), and stopping costly runs by Esc, by a new run and by closing the window.
// A key press is posted from another thread every 20 ms throughout, as a keyboard would, and
// the worst delay until the window handles one is printed for each case. Last, pastes as long
// as a field takes, with and without characters that the field leaves out.
#include "ui/UMain.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace Analizator;

namespace {

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGE_SIZE)) / 1e6;
}

double Milliseconds(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Measures the delay between a key press, posted from another thread every 20 ms, and its
// handling by the window.
class TKeyProbe : public QObject {
public:
    explicit TKeyProbe(QApplication& application) {
        application.installEventFilter(this);
        // The keyboard device that a key event names is made on first use; make it here, on
        // the window's thread, not on the probe's.
        QInputDevice::primaryKeyboard();
        Clock.start();
        Keyboard = std::thread([this] {
            while (Typing) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // Posted to the probe itself, which outlives every window: the window it aims
                // at may be gone by the time the event is posted. The window's event loop
                // handles it all the same.
                if (Target.load() != nullptr && PostedAt.load() < 0) {
                    PostedAt = Clock.nsecsElapsed();
                    QApplication::postEvent(
                        this, new QKeyEvent(QEvent::KeyPress, Qt::Key_F13, Qt::NoModifier));
                }
            }
        });
    }
    ~TKeyProbe() override {
        Typing = false;
        Keyboard.join();
    }
    void Aim(QWidget* target) {
        Target = target;
        PostedAt = -1;
    }
    // Starts a new case; returns the worst delay of the last one, counting a press still
    // waiting, and how many presses it had.
    std::pair<double, std::size_t> Take() {
        double worst = Worst;
        std::size_t count = Count;
        qint64 waiting = PostedAt.load();
        if (waiting >= 0) {
            worst = std::max(worst, static_cast<double>(Clock.nsecsElapsed() - waiting) / 1e6);
        }
        Worst = 0;
        Count = 0;
        return {worst, count};
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F13) {
            if (PostedAt.load() >= 0) {
                Worst = std::max(Worst,
                                 static_cast<double>(Clock.nsecsElapsed() - PostedAt.load()) / 1e6);
                ++Count;
            }
            PostedAt = -1;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer Clock;
    std::atomic<qint64> PostedAt{-1};
    std::atomic<QWidget*> Target{nullptr};
    std::atomic<bool> Typing{true};
    double Worst = 0;
    std::size_t Count = 0;
    std::thread Keyboard;
};

// Handles events until `done` or the time is up, asleep between them as the window's own loop
// is: a loop that polls would take a core from the threads whose work is measured.
template <typename TCondition> bool WaitFor(TCondition done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(5);
    while (!done() && clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return done();
}

void Wait(int milliseconds) {
    WaitFor([] { return false; }, milliseconds);
}

void PrintKeys(const char* what, std::pair<double, std::size_t> keys) {
    std::printf("  key press handled within %6.1f ms worst over %zu presses (target <= 100 ms): "
                "%s\n",
                keys.first, keys.second, what);
}

// 20 variables, some 30 KB: costly rows, and plenty to plan. The empty group at the end,
// a part of its own that leaves nothing, keeps the table from being compiled: its rows are
// rewritten as text.
std::string CostlyExpression() {
    const std::string piece = "(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t;";
    std::string expression;
    while (expression.size() < 30000) {
        expression += piece;
    }
    return expression + "()";
}

std::unique_ptr<TForm1> NewWindow(TKeyProbe& probe) {
    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    form->show();
    QApplication::processEvents();
    probe.Aim(form->Edit2);
    return form;
}

// A table of 2^24 rows: the run, the memory it holds, scrolling, copying and saving it.
void BigTable(TKeyProbe& probe, const std::string& expression, const char* title) {
    std::printf("24 variables, 2^24 rows%s:\n", title);
    std::unique_ptr<TForm1> form = NewWindow(probe);
    double before = ResidentMegabytes();
    double peak = before;
    QTimer memory;
    memory.setInterval(50);
    QObject::connect(&memory, &QTimer::timeout,
                     [&] { peak = std::max(peak, ResidentMegabytes()); });
    form->Edit1->SetWindows1250Text(expression);
    probe.Take();
    QElapsedTimer run;
    run.start();
    memory.start();
    form->Button1->click();
    WaitFor([&] { return !form->IsRunning(); }, 600000);
    double seconds = Milliseconds(run) / 1e3;
    PrintKeys("during the run", probe.Take());
    peak = std::max(peak, ResidentMegabytes());

    std::size_t rows = form->ListBox1->Items.Count();
    std::size_t step = std::max<std::size_t>(1, rows / 1000);
    std::size_t sampled = 0, sampledBytes = 0;
    std::string scratch;
    for (std::size_t i = 0; i < rows; i += step, ++sampled) {
        sampledBytes += form->ListBox1->Items.Line(i, scratch).size() + 1;
    }
    double textMegabytes = sampled == 0
                               ? 0
                               : static_cast<double>(sampledBytes) / static_cast<double>(sampled) *
                                     static_cast<double>(rows) / 1e6;
    std::printf("  rows in the list          %zu\n", rows);
    std::printf("  run until last row        %.2f s (target <= 3 s on 2 cores)\n", seconds);
    std::printf(
        "  memory growth             %.0f MB for %.0f MB of text = %.2f x (target <= 1.5)\n",
        peak - before, textMegabytes, (peak - before) / textMegabytes);

    QElapsedTimer scroll;
    scroll.start();
    form->ListBox1->scrollToBottom();
    form->ListBox1->viewport()->repaint();
    QApplication::processEvents();
    std::printf("  scroll to the last row    %.1f ms\n", Milliseconds(scroll));

    // Copy all: Ctrl+A, Ctrl+C in the list.
    form->ListBox1->setFocus();
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(form->ListBox1, &selectAll);
    double copyBefore = ResidentMegabytes();
    double copyPeak = copyBefore;
    QObject::disconnect(&memory, nullptr, nullptr, nullptr);
    QObject::connect(&memory, &QTimer::timeout,
                     [&] { copyPeak = std::max(copyPeak, ResidentMegabytes()); });
    probe.Take();
    QElapsedTimer copy;
    copy.start();
    QKeyEvent copyKey(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QApplication::sendEvent(form->ListBox1, &copyKey);
    double handled = Milliseconds(copy);
    WaitFor([&] { return !form->IsCopying(); }, 600000);
    double copied = Milliseconds(copy) / 1e3;
    memory.stop();
    copyPeak = std::max(copyPeak, ResidentMegabytes());
    PrintKeys("during the copy", probe.Take());
    std::size_t clipboardBytes =
        static_cast<std::size_t>(QApplication::clipboard()->mimeData()->data("text/plain").size());
    std::printf("  copy: key handled in %.1f ms, text ready after %.2f s, %zu bytes, memory "
                "+%.0f MB (peak +%.0f MB)\n",
                handled, copied, clipboardBytes, ResidentMegabytes() - copyBefore,
                copyPeak - copyBefore);
    QApplication::clipboard()->clear();

    // Save as CSV: the menu's handler, then the file written off the window's thread.
    QTemporaryDir directory;
    const QString fileName = directory.filePath(QStringLiteral("table.csv"));
    form->AskFileName = [&](const QString&, QString& filter) {
        filter = QStringLiteral("CSV (*.csv)");
        return fileName;
    };
    probe.Take();
    QElapsedTimer save;
    save.start();
    form->SaveAs();
    handled = Milliseconds(save);
    WaitFor([&] { return !form->IsSaving(); }, 600000);
    double saved = Milliseconds(save) / 1e3;
    PrintKeys("during the save", probe.Take());
    std::printf("  save as csv: handled in %.1f ms, file complete after %.2f s, %lld bytes\n",
                handled, saved, static_cast<long long>(QFileInfo(fileName).size()));
    form.reset();
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    InstallFontFallbacks();
    const std::string expression24 =
        argc > 1 ? argv[1] : "(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x";
    TKeyProbe probe(application);

    BigTable(probe, expression24, "");
    if (argc <= 1) {
        // Rows of two widths: a run of '~' that the first operand chooses, then the digit.
        BigTable(probe, "~~" + expression24, ", with a leading '~~'");
    }
    std::unique_ptr<TForm1> form;

    const std::string costly = CostlyExpression();
    std::printf("20 variables, %zu bytes:\n", costly.size());
    for (int delay : {50, 300, 1500}) {
        form = NewWindow(probe);
        form->Edit1->SetWindows1250Text(costly);
        probe.Take();
        form->Button1->click();
        Wait(delay);
        bool running = form->IsRunning();
        QElapsedTimer cancel;
        cancel.start();
        // What Esc calls; a key sent to a window that the system has not made active would
        // not reach its shortcut.
        form->OnCancel();
        QApplication::processEvents();
        double cancelled = Milliseconds(cancel);
        std::size_t lines = form->ListBox1->Items.Count();
        std::printf("  Esc after %4d ms%s: stopped in %.1f ms (target <= 50 ms), %zu rows kept\n",
                    delay, running ? "" : " (run had ended!)", cancelled,
                    lines > 0 ? lines - 1 : 0);
        PrintKeys("start and Esc", probe.Take());
    }
    for (int delay : {50, 1000}) {
        form = NewWindow(probe);
        form->Edit1->SetWindows1250Text(costly);
        form->Button1->click();
        Wait(delay);
        form->Edit1->SetWindows1250Text("ab+c");
        probe.Take();
        QElapsedTimer again;
        again.start();
        form->Button1->click();
        QApplication::processEvents();
        std::printf("  new run after %4d ms: old one stopped and the new one shown in %.1f ms, "
                    "%zu rows (8 expected)\n",
                    delay, Milliseconds(again), form->ListBox1->Items.Count());
        PrintKeys("new run", probe.Take());
    }
    for (int delay : {50, 1000}) {
        form = NewWindow(probe);
        form->Edit1->SetWindows1250Text(costly);
        form->Button1->click();
        Wait(delay);
        probe.Aim(nullptr);
        QElapsedTimer close;
        close.start();
        form->close();
        form.reset();
        Form1 = nullptr;
        std::printf("  window closed after %4d ms of the run: gone in %.1f ms (the program ends "
                    "with it; target <= 1000 ms)\n",
                    delay, Milliseconds(close));
    }

    // A paste as long as the field takes: all of it kept (the baseline), none of it (every
    // character without a Windows-1250 form, each left out and counted), and half of each.
    std::printf("a paste of %d characters into the expression field:\n", TEdit::MaxLength);
    QString half;
    for (int i = 0; i < TEdit::MaxLength / 2; ++i) {
        half += QStringLiteral("a中");
    }
    const std::pair<const char*, QString> pastes[] = {
        {"ASCII, all taken", QString(TEdit::MaxLength, QLatin1Char('a'))},
        {"U+4E2D, all left out", QString(TEdit::MaxLength, QChar(0x4E2D))},
        {"a and U+4E2D by turns", half},
    };
    for (const auto& [name, text] : pastes) {
        form = NewWindow(probe);
        QApplication::clipboard()->setText(text);
        probe.Take();
        QElapsedTimer paste;
        paste.start();
        form->Edit1->paste();
        QApplication::processEvents();
        std::printf("  %-22s handled in %7.1f ms (target <= 100 ms), %lld characters kept, "
                    "%zu line(s) in the list\n",
                    name, Milliseconds(paste), static_cast<long long>(form->Edit1->text().size()),
                    form->ListBox1->Items.Count());
        PrintKeys("paste", probe.Take());
    }
    return 0;
}
