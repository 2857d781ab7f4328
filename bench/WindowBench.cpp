// Whole-window figures for a big table: time until the last row is in the list, memory
// growth against the table's text, how late key presses are handled during the run, and
// how long scrolling to the last row takes. Prints one line per figure.
#include "UMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGE_SIZE)) / 1e6;
}

// Measures the delay between a key press, posted from another thread every 20 ms as a
// keyboard would, and its handling by the widget.
class TKeyProbe : public QObject {
public:
    QElapsedTimer Clock;
    std::atomic<qint64> PostedAt{-1};
    std::vector<double> Delays;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F13) {
            Delays.push_back(static_cast<double>(Clock.nsecsElapsed() - PostedAt.load()) / 1e6);
            PostedAt = -1;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    InstallFontFallbacks();
    std::string expression =
        argc > 1 ? argv[1] : "(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t^(uv>w)x";
    TForm1 form;
    Form1 = &form;
    form.show();
    QApplication::processEvents();

    TKeyProbe probe;
    form.Edit2->installEventFilter(&probe);
    probe.Clock.start();
    std::atomic<bool> typing{true};
    std::thread keyboard([&] {
        while (typing) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (probe.PostedAt.load() < 0) {
                probe.PostedAt = probe.Clock.nsecsElapsed();
                QApplication::postEvent(
                    form.Edit2, new QKeyEvent(QEvent::KeyPress, Qt::Key_F13, Qt::NoModifier));
            }
        }
    });

    double before = ResidentMegabytes();
    double peak = before;
    QTimer memory;
    memory.setInterval(50);
    QObject::connect(&memory, &QTimer::timeout,
                     [&] { peak = std::max(peak, ResidentMegabytes()); });

    form.Edit1->SetText(expression);
    QElapsedTimer run;
    run.start();
    memory.start();
    form.Button1->click();
    while (form.IsRunning()) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    double seconds = static_cast<double>(run.nsecsElapsed()) / 1e9;
    typing = false;
    keyboard.join();
    QApplication::processEvents();
    memory.stop();
    peak = std::max(peak, ResidentMegabytes());

    std::size_t rows = form.ListBox1->Items.Count();
    // Each row's text with its line end, from a sample of rows.
    std::size_t step = std::max<std::size_t>(1, rows / 1000);
    std::size_t sampled = 0, sampledBytes = 0;
    for (std::size_t i = 0; i < rows; i += step, ++sampled) {
        sampledBytes += form.ListBox1->Items.Line(i).size() + 1;
    }
    double textMegabytes = sampled == 0
                               ? 0
                               : static_cast<double>(sampledBytes) / static_cast<double>(sampled) *
                                     static_cast<double>(rows) / 1e6;
    std::sort(probe.Delays.begin(), probe.Delays.end());
    double worst = probe.Delays.empty() ? 0 : probe.Delays.back();
    double median = probe.Delays.empty() ? 0 : probe.Delays[probe.Delays.size() / 2];

    QElapsedTimer scroll;
    scroll.start();
    form.ListBox1->scrollToBottom();
    form.ListBox1->viewport()->repaint();
    QApplication::processEvents();
    double scrollMs = static_cast<double>(scroll.nsecsElapsed()) / 1e6;
    bool atEnd = form.ListBox1->verticalScrollBar()->value() ==
                 form.ListBox1->verticalScrollBar()->maximum();

    std::printf("rows in the list          %zu\n", rows);
    std::printf("run until last row        %.2f s (target <= 3 s on 2 cores)\n", seconds);
    std::printf("table text                %.0f MB\n", textMegabytes);
    std::printf("memory growth             %.0f MB = %.2f x the text (target <= 1.5)\n",
                peak - before, (peak - before) / textMegabytes);
    std::printf("key press handled after   median %.1f ms, worst %.1f ms over %zu presses (target "
                "<= 100 ms)\n",
                median, worst, probe.Delays.size());
    std::printf("scroll to the last row    %.1f ms%s\n", scrollMs,
                atEnd ? "" : " (not at the end!)");
    return 0;
}
