// The list box's drawing on Qt's offscreen platform: one character per cell, and after a scroll
// only what came into view drawn, the picture on screen as a full drawing makes it.
#include "ui/ListBox.h"
#include "ui/Fonts.h"
#include "ui/Form.h"
#include "ui/QtText.h"

#include "analysis/Encoding.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Analizator;

namespace {

// The literals below are UTF-8, while the list's items are Windows-1250 with one byte per
// character.
std::string Cp1250(const std::string& utf8) {
    return Windows1250FromUtf8(utf8).Text;
}

// Notes the area of every paint of the widget it watches.
class TPaintWatch : public QObject {
public:
    // A region is a union, so an area painted twice counts once.
    QRegion Painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            Painted += static_cast<QPaintEvent*>(event)->region();
        }
        // False lets the event go on to the widget; true would swallow the paint and leave the
        // screen stale.
        return false;
    }
};

class ListBoxTest : public testing::Test {
protected:
    void SetUp() override {
        Window = std::make_unique<TForm>();
        Window->resize(420, 260);
        List = new TListBox(Window.get(), 0);
        List->SetFont(FixedFont());
        // The tests work out row positions from this height, so their own 14 has to change with
        // it.
        List->SetItemHeight(14);
        List->SetBounds(0, 0, 400, 240);
        Window->show();
        // Until the window is exposed there may be nothing on screen to grab, so a failure here
        // ends the test.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
    }

    // What the screen shows of the list's viewport, and what a full drawing of it makes.
    QImage OnScreen() const {
        // grabWindow takes coordinates of the window, not of the viewport, so the corner is mapped
        // first.
        const QPoint at = List->viewport()->mapTo(Window.get(), QPoint(0, 0));
        return Window->screen()
            ->grabWindow(Window->winId(), at.x(), at.y(), List->viewport()->width(),
                         List->viewport()->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    QImage Drawn() const {
        // grab() renders the viewport afresh, so it does not depend on what earlier scrolls left
        // on screen. Both pictures get the same pixel format to be comparable.
        return List->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    std::unique_ptr<TForm> Window;
    TListBox* List = nullptr;
};

TEST_F(ListBoxTest, EveryCharacterStandsInItsOwnCell) {
    // The third line has control characters, a tab and DEL, which take one cell each like the
    // rest; the fourth runs far past the right edge.
    const std::string lines[] = {"000 || 1", Cp1250("Kanoniczna postać: ~a~bc+ąęłńóśźż ĄĘŁŃÓŚŹŻ"),
                                 "\x01\tx y\x7f", Cp1250("€‚„…†‡‰Š‹ŚŤŽŹ") + std::string(300, 'w')};
    for (const std::string& line : lines) {
        List->Items.Add(line);
    }
    List->horizontalScrollBar()->setValue(0);
    const QImage drawn = Drawn();
    QImage expected(drawn.size(), QImage::Format_RGB32);
    // The inactive colour group is used for background and text alike; another group could differ
    // in every pixel without any glyph being misplaced.
    expected.fill(List->palette().color(QPalette::Inactive, QPalette::Base));
    QPainter painter(&expected);
    painter.setFont(List->font());
    painter.setPen(List->palette().color(QPalette::Inactive, QPalette::Text));
    const QFontMetrics metrics(List->font());
    const int width = metrics.horizontalAdvance(QLatin1Char('0'));
    const TUtf8Encoder encoder;
    for (std::size_t row = 0; row < std::size(lines); ++row) {
        const QString text = QStringFromWindows1250(lines[row], &encoder);
        const int top = static_cast<int>(row) * 14;
        // drawText takes the baseline, so the ascent is added to the top gap. The + 1 puts an odd
        // spare pixel above the text: a font 11 high in a row of 14 gets 2 above and 1 below.
        const int baseline = top + (14 - metrics.height() + 1) / 2 + metrics.ascent();
        // Text starts 3 pixels in, and each character is drawn on its own at a multiple of the
        // width of '0', so kerning or a wider glyph cannot shift the ones after it.
        for (qsizetype i = 0; i < text.size() && 3 + i * width < expected.width(); ++i) {
            painter.drawText(QPoint(3 + static_cast<int>(i) * width, baseline),
                             QString(text.at(i)));
        }
    }
    // Painting has to be finished before the image's pixels are read.
    painter.end();
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            differing += drawn.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(ListBoxTest, AScrollDrawsOnlyWhatComesIntoView) {
    for (int i = 0; i < 1000; ++i) {
        // The tail of 0 to 89 plus signs makes rows of different widths, some wide enough to
        // scroll sideways.
        List->Items.Add(Cp1250("wiersz ") + std::to_string(i) + Cp1250(" żółć ") +
                        std::string(static_cast<std::size_t>(i % 90), '+'));
    }
    QApplication::processEvents();
    // With its scroll bars shown.
    const int rowHeight = 14;
    // Measured after the events are handled, because the scroll bars take their space from the
    // viewport.
    const int height = List->viewport()->height();
    const int width = List->viewport()->width();
    struct TCase {
        const char* Name;
        int Rows;
        int Pixels;
        // The most that may be drawn again, in pixels of the viewport, besides the row under
        // the pointer, which the view draws again when the pointer's row changes.
        int MostPainted;
    } const cases[] = {
        {"a row down", 1, 0, width * rowHeight},
        {"three rows down", 3, 0, width * 3 * rowHeight},
        {"two rows up", -2, 0, width * 2 * rowHeight},
        {"a page down", 40, 0, width * height},
        {"7 pixels right", 0, 7, 7 * height},
        {"20 pixels left", 0, -20, 20 * height},
    };
    // Starting at 100 both ways leaves room for the steps up and left. The cases add up: the rows
    // go to 101, 104, 102 and 142.
    List->verticalScrollBar()->setValue(100);
    List->horizontalScrollBar()->setValue(100);
    QApplication::processEvents();
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        TPaintWatch watch;
        // Installed once earlier paints are done, so only this case's scroll is counted.
        List->viewport()->installEventFilter(&watch);
        List->verticalScrollBar()->setValue(List->verticalScrollBar()->value() + test.Rows);
        List->horizontalScrollBar()->setValue(List->horizontalScrollBar()->value() + test.Pixels);
        QApplication::processEvents();
        // Removed before Drawn() is called, whose full drawing would otherwise be noted too.
        List->viewport()->removeEventFilter(&watch);
        qint64 painted = 0;
        // The rectangles of a region do not overlap, so their areas add up to the painted area.
        for (const QRect& rect : watch.Painted) {
            painted += static_cast<qint64>(rect.width()) * rect.height();
        }
        EXPECT_GT(painted, 0);
        // One more row is allowed for the pointer's row: three rows down may paint 4 * 14 = 56
        // pixels of height across the full width.
        EXPECT_LE(painted, test.MostPainted + width * rowHeight);
        EXPECT_TRUE(OnScreen() == Drawn()) << "the screen differs from a full drawing";
    }
}

} // namespace
