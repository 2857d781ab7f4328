// The window of forms on Qt's offscreen platform: opened from the list's menu with the last
// run's texts, the comparison of ';' parts, the Karnaugh map's picture read back cell by
// cell, the map saved as SVG and LaTeX, Esc during a long making, every window within its
// screen (also run at twice the scale on screens of 1600x1000 and
// 1000x600).
#include "ui/ExplanationForm.h"
#include "ui/MapFile.h"
#include "ui/Messages.h"
#include "ui/NormalFormsForm.h"
#include "ui/RoadForm.h"
#include "ui/UMain.h"

#include "analysis/Comparison.h"
#include "analysis/Encoding.h"
#include "analysis/Explanation.h"
#include "analysis/KarnaughDrawing.h"
#include "analysis/SharedReport.h"
#include "analysis/Texts.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace Analizator;

namespace {

// The menu entry is matched with exact equality against QAction::text(), and the window's title is
// expected to be this same string, so a change of one character here or in the window breaks both
// checks.
const QString FormsEntry = QStringLiteral("Postaci kanoniczne i siatka Karnaugha");

// The lists hold Windows-1250 bytes while this source is UTF-8, so expected lines with Polish
// letters must go through here before they are compared. Plain ASCII lines such as "Mintermy: 3,
// 4, 6, 7" are the same in both encodings and are compared as they stand.
std::string Cp1250(const std::string& utf8) {
    return Windows1250FromUtf8(utf8).Text;
}

// Each test gets a main window of its own and drives it by key, mouse and context menu events. The
// usual order is Run, then OpenMadeForms, then checks on the window returned; tests that loop over
// cases close that window and activate the main one again before the next Run.
class FormsWindowTest : public testing::Test {
protected:
    // The global Form1 is set before the window is shown and stays set for the whole test. If the
    // window never becomes active the fatal assertion ends the set-up, and gtest then skips the
    // test's body but still calls TearDown.
    void SetUp() override {
        Window = std::make_unique<TForm1>();
        Form1 = Window.get();
        Window->show();
        QApplication::setActiveWindow(Window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    }
    // Form1 is cleared first so that it never points at a window already destroyed. Resetting the
    // pointer also deletes the child windows a test left open, since Qt deletes children with
    // their parent.
    void TearDown() override {
        Form1 = nullptr;
        Window.reset();
    }

    // Types the expression, presses Enter and keeps the event loop turning until the run ends.
    // After ten seconds it returns whether or not the run has ended, so it is the assertions that
    // follow which notice a run that hangs.
    void Run(const std::string& expression) {
        Window->Edit1->SetWindows1250Text(Cp1250(expression));
        QTest::keyClick(Window->Edit1, Qt::Key_Return);
        QElapsedTimer clock;
        clock.start();
        while (Window->IsRunning() && clock.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }

    // Takes the menu entry from the list's context menu, with the keyboard as a person would;
    // returns whether it was there and enabled.
    bool TakeListMenuEntry(const QString& entry) {
        // Written by the lambda below through a reference, and read only after sendEvent has
        // returned.
        bool taken = false;
        // The timer has to be set before the event is sent: sendEvent is expected not to return
        // until the menu closes, so only something already queued can press keys in it. It fires
        // inside the menu's own event loop, while the locals it refers to are still alive.
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Inside a lambda a fatal assertion leaves only the lambda, so the test fails, taken
            // stays false and the caller gets false.
            ASSERT_NE(menu, nullptr);
            // One Down for each action is enough to pass over the whole menu once. The active
            // action is looked at after each press instead of being computed from an index, so
            // separators and the entry's position do not matter.
            for (qsizetype i = 0; i < menu->actions().size(); ++i) {
                QTest::keyClick(menu, Qt::Key_Down);
                if (menu->activeAction() != nullptr && menu->activeAction()->text() == entry) {
                    taken = true;
                    QTest::keyClick(menu, Qt::Key_Return);
                    // Return has already triggered the entry and closed the menu, so close() below
                    // must not be reached on this path.
                    return;
                }
            }
            // Without this, a menu lacking the entry would stay open, and the sendEvent waiting
            // for it would not come back.
            menu->close();
        });
        TListBox* list = Window->ListBox1;
        // A context menu event carries its position twice, in the receiver's coordinates and in
        // global ones. The receiver is the viewport, because a scrolling widget gets its
        // mouse-side events there.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                list->viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(list->viewport(), &event);
        return taken;
    }

    // Returns the window only when exactly one is visible; none and several both give null. Closed
    // windows can still be children of the main one for a while, which is why visibility is
    // checked and not just the type.
    TNormalFormsForm* OpenFormsWindow() {
        std::vector<TNormalFormsForm*> open;
        for (QWidget* child : Window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (auto* forms = dynamic_cast<TNormalFormsForm*>(child); forms && forms->isVisible()) {
                open.push_back(forms);
            }
        }
        return open.size() == 1 ? open.front() : nullptr;
    }

    // The answer comes from the window's state and not from the clock, so a making that ends in
    // the last turn of the loop still counts as done. False means it was still going when the time
    // ran out.
    static bool WaitForForms(TNormalFormsForm* forms, int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        while (forms->IsMaking() && clock.elapsed() < milliseconds) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return !forms->IsMaking();
    }

    // The forms window of the last run, taken from the list's menu and made: null, with the
    // failure said, when any of that did not happen.
    TNormalFormsForm* OpenMadeForms() {
        if (!TakeListMenuEntry(FormsEntry)) {
            // ADD_FAILURE is used because the fatal ASSERT macros cannot stand in a function that
            // returns a value. The caller stops on the null pointer with its own ASSERT_NE.
            ADD_FAILURE() << "no forms entry in the list's menu";
            return nullptr;
        }
        TNormalFormsForm* forms = OpenFormsWindow();
        if (forms == nullptr || !WaitForForms(forms, 10000)) {
            ADD_FAILURE() << (forms == nullptr ? "no forms window" : "forms still being made");
            return nullptr;
        }
        return forms;
    }

    // Owns the main window, and through Qt's parenthood the windows opened from it. Form1 is only
    // a second, non-owning pointer to the same object.
    std::unique_ptr<TForm1> Window;
};

// Copies the lines out as Windows-1250 bytes, so the result stays as it was even after the list is
// remade; one test compares such a copy with the list after a refused input.
std::vector<std::string> LinesOf(const TListBox& list) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < list.Items.Count(); ++i) {
        lines.emplace_back(list.Items.LineText(i));
    }
    return lines;
}

TEST_F(FormsWindowTest, TheMenuEntryShowsTheFormsOfTheLastRun) {
    // Rows are numbered with a as the lowest bit, so ab~c is row 3 and ~a~bc is row 4. In
    // ab+~ac+bc the part bc is not needed: row 6 is held by ~ac and row 7 by ab. The second part
    // gives "~0" where a is 1, so it has no forms at all, which exercises the refusals in the
    // comparison, in its own section and in the shared form.
    Run("ab+~ac+bc;~~a");
    // Typed but not run: the window takes what the last run read.
    Window->Edit1->SetWindows1250Text("a+b");
    TNormalFormsForm* forms = OpenMadeForms();
    ASSERT_NE(forms, nullptr);
    EXPECT_EQ(forms->windowTitle(), FormsEntry);
    // The order is fixed: the comparison, an empty line, a section for each part with an empty
    // line between, an empty line and the shared form's answer. The canonical product of sums
    // follows the 0 rows 0, 1, 2, 5; row 1 has a=1, b=0, c=0, so its factor is (~a+b+c).
    EXPECT_EQ(
        LinesOf(*forms->ListBox1),
        (std::vector<std::string>{
            Cp1250("Wyrażenia 2 nie można porównać z wyrażeniem 1: wynik wiersza 100 w "
                   "wyrażeniu 2 to „~0”, nie 0 ani 1."),
            "", Cp1250("Wyrażenie: ab+~ac+bc"), "Mintermy: 3, 4, 6, 7", "Makstermy: 0, 1, 2, 5",
            Cp1250("Kanoniczna postać alternatywna: ab~c+~a~bc+~abc+abc"),
            Cp1250("Kanoniczna postać koniunkcyjna: (a+b+c)(~a+b+c)(a+~b+c)(~a+b+~c)"),
            Cp1250("Minimalna postać alternatywna (2 iloczyny, 4 literały): ab+~ac"),
            Cp1250("Dowód minimalności postaci alternatywnej: Żadne dwa z wierszy 3, 4 nie "
                   "mieszczą się w jednym implikancie prostym, więc potrzeba co najmniej 2 "
                   "iloczynów; żaden z nich nie leży w implikancie krótszym od obejmującego go "
                   "iloczynu tej postaci, więc potrzeba co najmniej 4 literałów."),
            Cp1250("Minimalna postać koniunkcyjna (2 sumy, 4 literały): (~a+b)(a+c)"),
            Cp1250("Dowód minimalności postaci koniunkcyjnej: Żadne dwa z wierszy 0, 5 nie "
                   "mieszczą się w jednym implicencie prostym, więc potrzeba co najmniej 2 sum; "
                   "żaden z nich nie leży w implicencie krótszym od obejmującej go sumy tej "
                   "postaci, więc potrzeba co najmniej 4 literałów."),
            "", Cp1250("Wyrażenie: ~~a"),
            Cp1250("Brak postaci: wynik wiersza 100 to „~0”, nie 0 ani 1."), "",
            Cp1250("Brak wspólnej postaci: wyrażenie 2 nie ma postaci.")}));
    // A part without forms is still offered in the chooser, so its position there equals its
    // position among the parts.
    ASSERT_EQ(forms->ComboBox1->count(), 2);
    EXPECT_TRUE(forms->KarnaughMap1->HasMap());
    EXPECT_EQ(forms->Label1->text(), QStringLiteral("Grupy postaci minimalnej: ab+~ac"));
    // Choosing the part without forms must take the map away and put some text in the label
    // instead.
    forms->ComboBox1->setCurrentIndex(1);
    EXPECT_FALSE(forms->KarnaughMap1->HasMap());
    EXPECT_FALSE(forms->Label1->text().isEmpty());

    // Esc closes it once the forms are there; the main window stays.
    QApplication::setActiveWindow(forms);
    // The key goes to the list and not to the window itself, so this also shows that a focused
    // list does not swallow Esc.
    QTest::keyClick(forms->ListBox1, Qt::Key_Escape);
    EXPECT_EQ(OpenFormsWindow(), nullptr);
    EXPECT_TRUE(Window->isVisible());
}

// Every cell's fill is its value; every pixel of a group's colour lies in a cell of that
// group, and every cell of a group with a neighbour outside it carries the colour.
TEST_F(FormsWindowTest, TheMapsPictureShowsTheValuesAndTheGroups) {
    // The expressions have from two to six variables. The last one is 1 in every row, so its group
    // covers the whole map and no cell has a neighbour outside it.
    const char* const cases[] = {"a~b",     "a~c+b",          "~b~d+a~c", "~a~c~d+abd+b~cd",
                                 "a~e+bcd", "(a^b^c)+~d~f+e", "a+~a+b"};
    for (const char* expression : cases) {
        SCOPED_TRACE(expression);
        Run(expression);
        TNormalFormsForm* forms = OpenMadeForms();
        ASSERT_NE(forms, nullptr);
        const TExpressionForms& shown = forms->Report().Expressions.at(0);
        TKarnaughMap* map = forms->KarnaughMap1;
        ASSERT_TRUE(map->HasMap());
        // RGB32 has no alpha to blend, so colours read back from pixels can be compared for
        // equality with those the map declares.
        const QImage picture = map->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The text holds the variables in a one-byte encoding, so its size is their number; four
        // variables give 1 << 4 = 16 rows.
        const std::size_t n = Window->Edit2->Windows1250Text().size();
        std::vector<QRect> cells;
        for (std::uint32_t row = 0; row < (1u << n); ++row) {
            cells.push_back(map->CellRect(row));
            ASSERT_TRUE(picture.rect().contains(cells.back())) << "row " << row;
            // One pixel in from the corner lies inside the cell but clear of its middle, so it
            // should show the plain fill.
            EXPECT_EQ(picture.pixelColor(cells.back().topLeft() + QPoint(1, 1)),
                      TKarnaughMap::ValueColor(shown.Column[row]))
                << "row " << row;
        }
        // The pixel scan below sets its answer from the cell that contains the pixel, which has
        // one meaning only if no two cells overlap.
        for (std::uint32_t a = 0; a < cells.size(); ++a) {
            for (std::uint32_t b = a + 1; b < cells.size(); ++b) {
                ASSERT_FALSE(cells[a].intersects(cells[b])) << "rows " << a << " and " << b;
            }
        }
        // With no products the loop below would check nothing and the test would pass without
        // having looked at a single group.
        ASSERT_FALSE(shown.MinimalProducts.empty());
        // A group's index picks its colour as well as its product, so the map must draw the groups
        // in the order of MinimalProducts for this to hold.
        for (std::size_t group = 0; group < shown.MinimalProducts.size(); ++group) {
            const TCube& product = shown.MinimalProducts[group];
            const QColor colour = TKarnaughMap::GroupColor(group);
            std::vector<bool> marked(cells.size(), false);
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    // The match is exact, so a group's colour must be drawn without blending and
                    // must not be used for anything else in the picture; a digit or border of that
                    // colour would be taken for an outline.
                    if (picture.pixelColor(x, y) != colour) {
                        continue;
                    }
                    // Stays false for a pixel in no cell, so an outline that strays into the
                    // margins or between cells fails as well.
                    bool inGroup = false;
                    for (std::uint32_t row = 0; row < cells.size(); ++row) {
                        if (cells[row].contains(x, y)) {
                            inGroup = CubeHolds(product, row);
                            marked[row] = true;
                        }
                    }
                    ASSERT_TRUE(inGroup) << "group " << group << " drawn at " << x << "," << y;
                }
            }
            for (std::uint32_t row = 0; row < cells.size(); ++row) {
                if (!CubeHolds(product, row)) {
                    continue;
                }
                // A neighbour is a cell that the current one touches when grown by one pixel on
                // each side. Equal x or equal y is required too, which leaves out cells that meet
                // only at a corner. Opposite ends of the map are not neighbours here, although
                // groups may wrap round them.
                bool edge = false;
                for (std::uint32_t other = 0; other < cells.size(); ++other) {
                    const QRect near = cells[row].adjusted(-1, -1, 1, 1);
                    const bool side =
                        near.intersects(cells[other]) &&
                        (cells[other].x() == cells[row].x() || cells[other].y() == cells[row].y());
                    edge = edge || (side && other != row && !CubeHolds(product, other));
                }
                // Reads as "an edge cell must be marked". Cells inside a group may lack the
                // colour, since only the outline is drawn and it need not pass through them.
                EXPECT_TRUE(!edge || marked[row]) << "group " << group << ", row " << row;
            }
        }
        // No outline hides a row's number: its corner looks as it does without groups.
        map->SetGrid(MakeKarnaughGrid(Window->Edit2->Windows1250Text(), shown.Column, {}, {}));
        const QImage bare = map->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // Pixels are compared by position below, which makes sense only if removing the groups did
        // not change the layout.
        ASSERT_EQ(bare.size(), picture.size());
        for (std::uint32_t row = 0; row < cells.size(); ++row) {
            const QRect number = map->NumberRect(row);
            // The number must keep one pixel clear of the cell's edge on every side.
            ASSERT_TRUE(cells[row].adjusted(1, 1, -1, -1).contains(number)) << "row " << row;
            int differing = 0;
            // Counts pixels unlike the cell's fill. Without it a map that draws no numbers would
            // pass, because two empty corners are equal too.
            int ink = 0;
            for (int y = number.top(); y <= number.bottom(); ++y) {
                for (int x = number.left(); x <= number.right(); ++x) {
                    differing += picture.pixel(x, y) != bare.pixel(x, y) ? 1 : 0;
                    ink += picture.pixelColor(x, y) != TKarnaughMap::ValueColor(shown.Column[row])
                               ? 1
                               : 0;
                }
            }
            EXPECT_EQ(differing, 0) << "row " << row << "'s number is covered";
            EXPECT_GT(ink, 0) << "row " << row << "'s number is not drawn";
        }
        // The next round needs this: OpenFormsWindow gives null when two windows are visible, and
        // the next expression is typed into the main window.
        forms->close();
        QApplication::setActiveWindow(Window.get());
    }
}

TEST_F(FormsWindowTest, NoMapBeyondSixVariables) {
    // Seven variables is the first count past the map's range. The forms are still made and
    // listed; only the map is missing, with the label giving the range allowed.
    Run("abcdefg");
    TNormalFormsForm* forms = OpenMadeForms();
    ASSERT_NE(forms, nullptr);
    EXPECT_FALSE(forms->KarnaughMap1->HasMap());
    EXPECT_TRUE(forms->Label1->text().contains(QStringLiteral("2 do 6 zmiennych")));
    const std::vector<std::string> lines = LinesOf(*forms->ListBox1);
    // Each minimal form with its proof under it.
    ASSERT_GE(lines.size(), 4u);
    // Counted from the end, the lines are the minimal sum of products, its proof, the minimal
    // product of sums and its proof.
    EXPECT_EQ(lines[lines.size() - 4],
              Cp1250("Minimalna postać alternatywna (1 iloczyn, 7 literałów): abcdefg"));
    EXPECT_EQ(lines[lines.size() - 2],
              Cp1250("Minimalna postać koniunkcyjna (7 sum, 7 literałów): abcdefg"));
    // The product is 1 only in row 127, and the rows named are those one bit away from it:
    // 127-64=63, 127-32=95, down to 127-1=126. A block of rows holding two of them would also hold
    // 127, which is 1, so each needs a sum of its own, seven in all.
    EXPECT_EQ(lines.back(),
              Cp1250("Dowód minimalności postaci koniunkcyjnej: Żadne dwa z wierszy 63, 95, 111, "
                     "119, 123, 125, 126 nie mieszczą się w jednym implicencie prostym, więc "
                     "potrzeba co najmniej 7 sum; żaden z nich nie leży w implicencie krótszym od "
                     "obejmującej go sumy tej postaci, więc potrzeba co najmniej 7 literałów."));
}

// The colour at the middle of a cell's upper left quarter, clear of digits and outlines.
QColor CellColour(TKarnaughMap* map, std::uint32_t row) {
    // The map is drawn afresh on each call, so the colour is the one shown now, after any clicks
    // or a new making.
    const QImage picture = map->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect cell = map->CellRect(row);
    // The point is two pixels in from the left side and just below half the height. A change to
    // where numbers or outlines are drawn must keep this point on the plain fill.
    return picture.pixelColor(cell.topLeft() + QPoint(2, cell.height() / 2 + 2));
}

TEST_F(FormsWindowTest, DontCaresClicksAndTheProductsGroups) {
    Run("ab+~ac+bc");
    TNormalFormsForm* forms = OpenMadeForms();
    ASSERT_NE(forms, nullptr);
    // Index 1 groups the zeros, index 0 the ones. The groups are taken from the map itself and
    // must equal the report's cubes in order as well as in content.
    forms->ComboBox2->setCurrentIndex(1);
    std::vector<TCube> groups;
    for (const TKarnaughGroup& group : forms->KarnaughMap1->Shown().Groups) {
        groups.push_back(group.Product);
    }
    EXPECT_EQ(groups, forms->Report().Expressions[0].MinimalProductSums);
    EXPECT_EQ(forms->Label1->text(),
              QStringLiteral("Grupy zer postaci minimalnej koniunkcyjnej: (~a+b)(a+c)"));
    forms->ComboBox2->setCurrentIndex(0);

    // Rows typed, then an expression: both make the forms anew.
    forms->Edit1->setText(QStringLiteral("0, 5"));
    QTest::keyClick(forms->Edit1, Qt::Key_Return);
    ASSERT_TRUE(WaitForForms(forms, 10000));
    EXPECT_EQ(forms->Report().Expressions[0].DontCares, (std::vector<std::uint32_t>{0, 5}));
    EXPECT_EQ(CellColour(forms->KarnaughMap1, 5), TKarnaughMap::DontCareColor());
    EXPECT_EQ(CellColour(forms->KarnaughMap1, 4), TKarnaughMap::ValueColor(true));
    // With row 5 free, c alone holds 4, 5, 6 and 7.
    EXPECT_EQ(forms->Report().Expressions[0].Minimal, "ab+c");
    // The same field takes an expression, whose 1 rows become the don't-cares: ~a~b is 1 where a
    // and b are 0 whatever c is, which is rows 0 and 4.
    forms->Edit1->setText(QStringLiteral("~a~b"));
    QTest::keyClick(forms->Edit1, Qt::Key_Return);
    ASSERT_TRUE(WaitForForms(forms, 10000));
    EXPECT_EQ(forms->Report().Expressions[0].DontCares, (std::vector<std::uint32_t>{0, 4}));
    // An unfinished expression is refused at once: Remake gives false, the label is not left empty
    // and no making is started. The forms made from ~a~b remain, and the clicks further down rely
    // on that.
    forms->Edit1->setText(QStringLiteral("a+"));
    EXPECT_FALSE(forms->Remake());
    EXPECT_FALSE(forms->Label1->text().isEmpty());
    EXPECT_FALSE(forms->IsMaking());
    // Three variables have rows 0 to 7, so 9 is refused and the message names the range.
    forms->Edit1->setText(QStringLiteral("9"));
    EXPECT_FALSE(forms->Remake());
    EXPECT_TRUE(forms->Label1->text().contains(QStringLiteral("od 0 do 7")));

    // Clicks on row 2 (a 0) cycle it for the map alone.
    const QColor steps[] = {TKarnaughMap::ValueColor(true), TKarnaughMap::DontCareColor(),
                            TKarnaughMap::ValueColor(false)};
    for (const QColor& colour : steps) {
        QTest::mouseClick(forms->KarnaughMap1, Qt::LeftButton, {},
                          forms->KarnaughMap1->CellRect(2).center());
        EXPECT_EQ(CellColour(forms->KarnaughMap1, 2), colour);
    }
    QTest::mouseClick(forms->KarnaughMap1, Qt::LeftButton, {},
                      forms->KarnaughMap1->CellRect(2).center());
    // Rows 2, 3, 6 and 7 hold 1, 0 and 4 are free (~a~b): b alone.
    EXPECT_EQ(forms->Label1->text(), QStringLiteral("Grupy siatki zmienionej kliknięciami: b"));
    // Clicks change only the map's own copy of the values; the report's column is what the list
    // and the chooser go on using.
    EXPECT_FALSE(forms->Report().Expressions[0].Column[2]) << "the table stays as it was";
    forms->close();
}

// Two or more parts: the list opens with the core's comparison, made with the forms'
// don't-cares, then an empty line and the forms.
TEST_F(FormsWindowTest, TheComparisonOpensTheList) {
    struct TCase {
        // Parts are separated by ';', and the first is the one the others are compared with.
        const char* Expression;
        // Typed into "Obojętne:", empty for none.
        const char* DontCares;
        // One line for each part after the first, in UTF-8; they are converted when compared with
        // the list.
        std::vector<std::string> Lines;
    };
    // In "a+b;ab;~a~b" the first part is 1 in rows 1, 2 and 3 and the second only in row 3, so
    // they differ in rows 1 and 2; row 1 is written (10) because a comes first. The third part is
    // 1 only in row 0 and so differs in all four. In the second case (~a+b)(a+c) counts as minimal
    // as a product of sums, while the fourth part is neither shape and is only called equivalent.
    const TCase cases[] = {
        {"ab+~ac+bc;ab+~ac;~ac+ab",
         "",
         {"Wyrażenie 2 jest równoważne wyrażeniu 1 i jest minimalne.",
          "Wyrażenie 3 jest równoważne wyrażeniu 1 i jest minimalne."}},
        {"ab+~ac+bc;ab+~ac+bc;(~a+b)(a+c);~(~(ab)(a+~c))",
         "",
         {"Wyrażenie 2 jest równoważne wyrażeniu 1, ale nie jest minimalne: 3 iloczyny zamiast 2.",
          "Wyrażenie 3 jest równoważne wyrażeniu 1 i jest minimalne.",
          "Wyrażenie 4 jest równoważne wyrażeniu 1."}},
        {"a+b;ab;~a~b",
         "",
         {"Wyrażenie 2 różni się od wyrażenia 1 w 2 wierszach: 1, 2. Wiersz 1 (10): wyrażenie 1 "
          "daje 1, wyrażenie 2 daje 0.",
          "Wyrażenie 3 różni się od wyrażenia 1 w 4 wierszach: 0, 1, 2, 3. Wiersz 0 (00): "
          "wyrażenie 1 daje 0, wyrażenie 3 daje 1."}},
        {"ab;a",
         "",
         {"Wyrażenie 2 różni się od wyrażenia 1 w 1 wierszu: 1. Wiersz 1 (10): "
          "wyrażenie 1 daje 0, wyrażenie 2 daje 1."}},
        // Row 1 free: the answer a is right, and the fewest the first part needs.
        {"ab;a", "1", {"Wyrażenie 2 jest równoważne wyrażeniu 1 i jest minimalne."}},
        {"ab;a;ab",
         "a~b",
         {"Wyrażenie 2 jest równoważne wyrażeniu 1 i jest minimalne.",
          "Wyrażenie 3 jest równoważne wyrażeniu 1, ale nie jest minimalne: 2 literały zamiast "
          "1."}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(std::string(test.Expression) + " with " + test.DontCares);
        Run(test.Expression);
        TNormalFormsForm* forms = OpenMadeForms();
        ASSERT_NE(forms, nullptr);
        // The don't-cares can be typed only into a window that is already open, so the forms are
        // made once without them and then again with them.
        if (*test.DontCares != '\0') {
            forms->Edit1->setText(QString::fromUtf8(test.DontCares));
            QTest::keyClick(forms->Edit1, Qt::Key_Return);
            ASSERT_TRUE(WaitForForms(forms, 10000));
        }
        TFormsOptions options;
        // The core is asked again with the don't-cares the window ended up with, not with the text
        // typed, so both comparisons rest on the same rows.
        options.DontCare = DontCareColumn(forms->Report().Expressions.at(0));
        const TComparison comparison =
            CompareExpressions(test.Expression, Window->Edit2->Windows1250Text(), options);
        ASSERT_EQ(comparison.Parts.size(), test.Lines.size());
        const std::vector<std::string> lines = LinesOf(*forms->ListBox1);
        // More than the comparison lines plus one means that the empty line and the first line of
        // the forms exist, which makes the two indexes after the loop valid.
        ASSERT_GT(lines.size(), test.Lines.size() + 1);
        for (std::size_t i = 0; i < test.Lines.size(); ++i) {
            // The line is checked against the written text and against the core, so a change in
            // the core's wording shows up here even if the window follows it.
            EXPECT_EQ(lines[i], Cp1250(test.Lines[i]));
            EXPECT_EQ(lines[i], comparison.Parts[i].Line);
        }
        EXPECT_EQ(lines[test.Lines.size()], "");
        EXPECT_EQ(lines[test.Lines.size() + 1],
                  Cp1250("Wyrażenie: ") + forms->Report().Expressions[0].Expression);
        forms->close();
        QApplication::setActiveWindow(Window.get());
    }
    // A single expression is not compared: its forms come first.
    Run("ab+~ac+bc");
    TNormalFormsForm* forms = OpenMadeForms();
    ASSERT_NE(forms, nullptr);
    EXPECT_EQ(LinesOf(*forms->ListBox1).at(0), Cp1250("Wyrażenie: ab+~ac+bc"));
    forms->close();
}

// The cells of a saved SVG map, by row: the value each carries.
struct TSvgMap {
    // Stays false until the whole text has been read without an XML error. A file that could not
    // be opened gives empty bytes, which is not a document, so it ends as false too.
    bool Parsed = false;
    QString Root;
    // Keyed by row, so a row drawn twice takes one entry.
    std::map<std::uint32_t, QString> Values;
    // Counts elements instead of distinct rows; together with the size of Values it tells a
    // repeated row from a missing one.
    std::size_t CellGroups = 0;
    std::size_t Groups = 0;
};

// Reads the file as a stream and looks only at start elements. The first one is the root; after
// that a "g" with data-row is a cell and a "g" of class "group" is an outline, and the rest is
// passed over.
TSvgMap ReadSvgMap(const QByteArray& bytes) {
    TSvgMap map;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement()) {
            continue;
        }
        if (map.Root.isEmpty()) {
            map.Root = reader.name().toString();
        }
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QStringLiteral("g") && attributes.hasAttribute("data-row")) {
            ++map.CellGroups;
            map.Values[attributes.value("data-row").toUInt()] =
                attributes.value("data-value").toString();
        }
        if (reader.name() == QStringLiteral("g") &&
            attributes.value("class") == QStringLiteral("group")) {
            ++map.Groups;
        }
    }
    map.Parsed = !reader.hasError();
    return map;
}

// A file that cannot be opened and an empty one give the same result, so callers compare the
// content with something known not to be empty.
QByteArray FileBytes(const QString& name) {
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes "Zapisz siatkę…" with the dialog answering `name` in `filter`, and waits for the file.
bool SaveMapAs(TNormalFormsForm* forms, const QString& name, const QString& filter,
               bool fromMenu = false) {
    // Stands in for the file dialog, so no modal window opens during the test. It answers with the
    // name and, through the second argument, with the filter the user would have picked; an empty
    // name means the dialog was dismissed.
    forms->AskFileName = [&](const QString& filters, QString& selected) {
        EXPECT_EQ(filters, MapFileFilters().join(";;"));
        selected = filter;
        return name;
    };
    // The map's menu consists of its own actions under the ActionsContextMenu policy. Checking the
    // policy and then triggering the action covers that way in without opening a menu.
    if (fromMenu) {
        const QList<QAction*> actions = forms->KarnaughMap1->actions();
        if (actions.size() != 1 || actions[0]->text() != QStringLiteral("Zapisz siatkę…") ||
            !actions[0]->isEnabled() ||
            forms->KarnaughMap1->contextMenuPolicy() != Qt::ActionsContextMenu) {
            return false;
        }
        actions[0]->trigger();
    } else {
        // A disabled button is reported as false straight away, so the caller's assertion points
        // at the offer and not at a missing file.
        if (!forms->Button1->isEnabled()) {
            return false;
        }
        QTest::mouseClick(forms->Button1, Qt::LeftButton);
    }
    QElapsedTimer clock;
    clock.start();
    while (forms->IsSaving() && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // True means only that no save is pending. It is also the answer when no save was started or
    // when it failed, so the caller has to look at the file or the list.
    return !forms->IsSaving();
}

// The map shown, clicks included, saved as SVG: the file parses, and has one cell a row of
// the table with that row's value, and the groups shown.
TEST_F(FormsWindowTest, TheMapShownIsSavedAsSvg) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // Two, three, four, five and six variables in turn, which is every size a map can have.
    const char* const cases[] = {"a~b", "a~c+b", "b~d+a~c", "a~e+bcd", "a~e+bcd+f"};
    for (const char* expression : cases) {
        SCOPED_TRACE(expression);
        Run(expression);
        TNormalFormsForm* forms = OpenMadeForms();
        ASSERT_NE(forms, nullptr);
        // A copy, because the expected value of row 0 is changed below while the report must keep
        // its own.
        std::vector<bool> column = forms->Report().Expressions.at(0).Column;
        ASSERT_TRUE(forms->KarnaughMap1->HasMap());
        // Row 0 is 0 in every case: one click makes it 1 on the map alone.
        ASSERT_FALSE(column[0]);
        QTest::mouseClick(forms->KarnaughMap1, Qt::LeftButton, {},
                          forms->KarnaughMap1->CellRect(0).center());
        column[0] = true;
        // Read after the click, since changing row 0 makes the map's groups anew.
        const std::size_t groups = forms->KarnaughMap1->Shown().Groups.size();
        // The name has no extension, so the first filter has to add ".svg". Naming the file after
        // the expression keeps the cases from overwriting each other.
        const QString name = directory.filePath(QString::fromLatin1(expression));
        ASSERT_TRUE(SaveMapAs(forms, name, MapFileFilters()[0]));
        // The file is read under the completed name; had the extension not been added, the bytes
        // would be empty and parsing would fail.
        const TSvgMap map = ReadSvgMap(FileBytes(name + ".svg"));
        ASSERT_TRUE(map.Parsed);
        EXPECT_EQ(map.Root, QStringLiteral("svg"));
        ASSERT_EQ(map.CellGroups, column.size());
        ASSERT_EQ(map.Values.size(), column.size()) << "a row twice";
        for (std::uint32_t row = 0; row < column.size(); ++row) {
            EXPECT_EQ(map.Values.at(row), column[row] ? QStringLiteral("1") : QStringLiteral("0"))
                << "row " << row;
        }
        EXPECT_GT(groups, 0u);
        EXPECT_EQ(map.Groups, groups);
        // The caption is saved with the picture and must say that the map was changed by clicks,
        // since it no longer matches the expression's table.
        EXPECT_TRUE(QString::fromUtf8(FileBytes(name + ".svg"))
                        .contains(QStringLiteral("Grupy siatki zmienionej kliknięciami: ")));
        forms->close();
        QApplication::setActiveWindow(Window.get());
    }
}

// As LaTeX the file is the core's picture of the groups chosen; a typed extension wins over
// the filter, and a name without one gains the filter's.
TEST_F(FormsWindowTest, TheMapIsSavedAsLatex) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    Run("ab+~ac+bc");
    TNormalFormsForm* forms = OpenMadeForms();
    ASSERT_NE(forms, nullptr);
    forms->ComboBox2->setCurrentIndex(1);
    // Built straight from the report with the groups of zeros, the same choice as index 1 above,
    // so the saved file must equal it byte for byte.
    const std::string expected =
        KarnaughTikz(MakeFormsMap(forms->Report().Expressions.at(0), "abc", TMapGroups::Zeros));
    // Makes sure the expected text is a real picture, because an unreadable file gives empty bytes
    // and would equal an empty expectation.
    ASSERT_NE(expected.find("tikzpicture"), std::string::npos);
    const std::size_t lines = forms->ListBox1->Items.Count();
    // The extension is recognised whatever its case and wins over the SVG filter; the name keeps
    // the capitals it was typed with.
    ASSERT_TRUE(SaveMapAs(forms, directory.filePath("siatka.TEX"), MapFileFilters()[0]));
    EXPECT_EQ(FileBytes(directory.filePath("siatka.TEX")).toStdString(), expected);
    // Goes through the map's own menu, so both ways of saving are shown to write the same content.
    ASSERT_TRUE(SaveMapAs(forms, directory.filePath("mapa"), MapFileFilters()[1], true));
    EXPECT_EQ(FileBytes(directory.filePath("mapa.tex")).toStdString(), expected);
    // A name of another kind keeps it, in the filter's format.
    ASSERT_TRUE(SaveMapAs(forms, directory.filePath("mapa.txt"), MapFileFilters()[1]));
    EXPECT_EQ(FileBytes(directory.filePath("mapa.txt")).toStdString(), expected);
    EXPECT_EQ(forms->ListBox1->Items.Count(), lines) << "a save says nothing";
    forms->close();
}

TEST_F(FormsWindowTest, AMapSaveThatFailsSaysWhyAndNoMapIsNoSave) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    Run("a~c+b");
    TNormalFormsForm* forms = OpenMadeForms();
    ASSERT_NE(forms, nullptr);
    const std::size_t lines = forms->ListBox1->Items.Count();
    // The dialog closed without a name: nothing.
    ASSERT_TRUE(SaveMapAs(forms, QString(), MapFileFilters()[0]));
    EXPECT_EQ(forms->ListBox1->Items.Count(), lines);
    // The directory "brak" does not exist, so the file cannot be created. The failure has to add
    // exactly one line at the end of the list, naming the file and the reason.
    const QString name = directory.filePath("brak/siatka.svg");
    ASSERT_TRUE(SaveMapAs(forms, name, MapFileFilters()[0]));
    ASSERT_EQ(forms->ListBox1->Items.Count(), lines + 1);
    EXPECT_EQ(forms->ListBox1->Items.LineText(lines),
              SaveFailedLine(FileNameForList(name), Cp1250("nie ma takiego katalogu")));
    // Neither the missing directory nor a temporary file, hidden ones included, may be left behind
    // by the failed save.
    EXPECT_TRUE(QDir(directory.path())
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty());
    EXPECT_TRUE(forms->Button1->isEnabled()) << "offered again";
    forms->close();
    QApplication::setActiveWindow(Window.get());

    // With seven variables there is no map, so all the ways in are closed: the button, the action
    // and the map's menu.
    Run("abcdefg");
    forms = OpenMadeForms();
    ASSERT_NE(forms, nullptr);
    EXPECT_FALSE(forms->Button1->isEnabled());
    ASSERT_EQ(forms->KarnaughMap1->actions().size(), 1);
    EXPECT_FALSE(forms->KarnaughMap1->actions()[0]->isEnabled());
    EXPECT_EQ(forms->KarnaughMap1->contextMenuPolicy(), Qt::NoContextMenu) << "no map's menu";
    // Calling SaveMap directly goes past the disabled button. It must stop before asking for a
    // name, which this flag would reveal.
    bool asked = false;
    forms->AskFileName = [&](const QString&, QString&) {
        asked = true;
        return directory.filePath("x.svg");
    };
    forms->SaveMap();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(forms->IsSaving());
    forms->close();
}

TEST_F(FormsWindowTest, OnAnEmptyListItTakesMinterms) {
    // With nothing run there is no expression to take, and that is when the window offers the
    // field for a list of minterms.
    ASSERT_EQ(Window->ListBox1->Items.Count(), 0u);
    // The order of the names sets the bits: z is the lowest and w the highest, so row 9 is z=1,
    // w=1 with y and x at 0.
    Window->Edit2->SetWindows1250Text("zyxw");
    ASSERT_TRUE(TakeListMenuEntry(FormsEntry));
    TNormalFormsForm* forms = OpenFormsWindow();
    ASSERT_NE(forms, nullptr);
    ASSERT_NE(forms->Edit3, nullptr);
    EXPECT_EQ(forms->Edit2->text(), QStringLiteral("zyxw"));
    forms->Edit3->setText(QStringLiteral("1,3,7,11,15"));
    forms->Edit1->setText(QStringLiteral("0,2,5"));
    // Enter in the minterms field reads both fields, so the don't-cares must be typed before it is
    // pressed.
    QTest::keyClick(forms->Edit3, Qt::Key_Return);
    ASSERT_TRUE(WaitForForms(forms, 10000));
    const std::vector<std::string> lines = LinesOf(*forms->ListBox1);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Mintermy: 1, 3, 7, 11, 15");
    EXPECT_EQ(lines[2], Cp1250("Obojętne: 0, 2, 5"));
    // z removes the even rows, and y+~w removes 9 and 13, the odd rows with w=1 and y=0. What
    // remains is 1, 3, 7, 11, 15 and the free row 5, which is two sums of three literals.
    EXPECT_EQ(lines[lines.size() - 2],
              Cp1250("Minimalna postać koniunkcyjna (2 sumy, 3 literały): z(y+~w)"));
    EXPECT_TRUE(forms->KarnaughMap1->HasMap());
    // Positions in the message count characters from 1, so in "1,x" the x stands at 3.
    forms->Edit3->setText(QStringLiteral("1,x"));
    EXPECT_FALSE(forms->Remake());
    EXPECT_EQ(forms->Label1->text(),
              QStringLiteral("Lista wierszy: na pozycji 3 jest „x”, a nie numer wiersza."));
    // A row both 1 and free is refused by its number, the forms left as they were.
    forms->Edit3->setText(QStringLiteral("1,2,5"));
    // Row 2 is still among the don't-cares typed earlier, which is what makes the new minterm list
    // contradictory.
    EXPECT_FALSE(forms->Remake());
    EXPECT_EQ(forms->Label1->text(), QStringFromWindows1250(MintermAndDontCareLine(2)));
    EXPECT_EQ(LinesOf(*forms->ListBox1), lines);
    forms->close();
}

// Tens of thousands of parts: the chooser names an expression only when it shows it, its
// list opened too, and the lines come made; every part is there.
TEST_F(FormsWindowTest, ManyPartsAreNamedOnlyWhenShown) {
    constexpr std::size_t Parts = 65536;
    std::string expression = "a";
    // Starts at 1 because the first part is already in the string, so the number of parts is
    // exactly 65536.
    for (std::size_t i = 1; i < Parts; ++i) {
        expression += ";a";
    }
    Run(expression);
    TNormalFormsForm* forms = OpenMadeForms();
    ASSERT_NE(forms, nullptr);
    // Lets the chooser lay itself out and paint, since the names made for that are part of what is
    // counted next.
    QApplication::processEvents();
    ASSERT_EQ(forms->ComboBox1->count(), static_cast<int>(Parts));
    EXPECT_TRUE(forms->ComboBox1->isEnabled());
    // Named: the one shown, and what measuring and drawing it take; never every one.
    EXPECT_LT(forms->ExpressionNames->NamesMade(), 1000u);
    forms->ComboBox1->showPopup();
    QApplication::processEvents();
    forms->ComboBox1->hidePopup();
    EXPECT_LT(forms->ExpressionNames->NamesMade(), 2000u);
    // A name far down the list is made when asked for, so leaving the rest unnamed must not leave
    // them blank.
    EXPECT_EQ(forms->ComboBox1->itemText(40000), QStringLiteral("a"));
    forms->ComboBox1->setCurrentIndex(40000);
    EXPECT_TRUE(forms->KarnaughMap1->HasMap() || !forms->Label1->text().isEmpty());

    // A comparison's line for every part after the first and an empty line, then nine lines
    // a part (the minimal forms with their proofs), an empty one between two; then an empty
    // line and why there is no shared form.
    const std::size_t perPart = 9;
    // There are 65535 comparison lines and one empty line, which together make exactly Parts.
    const std::size_t compared = Parts;
    // 65536 + 589824 + 65535 + 2 = 720897 lines. The 65535 are the empty lines between sections,
    // and the 2 are the closing empty line with the reason under it.
    ASSERT_EQ(forms->ListBox1->Items.Count(), compared + Parts * perPart + Parts - 1 + 2);
    EXPECT_EQ(forms->ListBox1->Items.LineText(forms->ListBox1->Items.Count() - 1),
              TooManySharedOutputsLine(Parts, SharedOutputLimit));
    // The comparison lines take indexes 0 to Parts-2, because the first part has none; the last of
    // them speaks of part 65536.
    EXPECT_EQ(forms->ListBox1->Items.LineText(Parts - 2),
              Cp1250("Wyrażenie 65536 jest równoważne wyrażeniu 1 i jest minimalne."));
    // A section and the empty line after it take ten lines, so the last section begins at 65536 +
    // 65535*10 = 720886.
    const std::size_t last = compared + (Parts - 1) * (perPart + 1);
    EXPECT_EQ(forms->ListBox1->Items.LineText(last), Cp1250("Wyrażenie: a"));
    EXPECT_EQ(forms->ListBox1->Items.LineText(last - 1), "");
    // Offset 7 of the nine, the line before the closing proof.
    EXPECT_EQ(forms->ListBox1->Items.LineText(last + perPart - 2),
              Cp1250("Minimalna postać koniunkcyjna (1 suma, 1 literał): a"));
}

TEST_F(FormsWindowTest, EscStopsALongMakingAndTheWindowKeepsAnswering) {
    // Twenty variables mean a table of 1048576 rows, enough for the making to be still under way
    // when Esc is pressed.
    Run("(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t");
    ASSERT_TRUE(TakeListMenuEntry(FormsEntry));
    TNormalFormsForm* forms = OpenFormsWindow();
    ASSERT_NE(forms, nullptr);
    // Shows that the window opens before its forms are ready; if the making were already over, Esc
    // would close the window and the checks below would mean nothing.
    ASSERT_TRUE(forms->IsMaking());
    QApplication::processEvents();
    QApplication::setActiveWindow(forms);
    QTest::keyClick(forms->ListBox1, Qt::Key_Escape);
    // Checked with no events processed since the key, so the making must count as stopped as soon
    // as the key press has been handled.
    EXPECT_FALSE(forms->IsMaking());
    EXPECT_TRUE(forms->isVisible()) << "Esc stopped the making, not the window";
    EXPECT_EQ(LinesOf(*forms->ListBox1), std::vector<std::string>{FormsCancelledLine()});
    // What the stopped making might still have posted changes nothing.
    QApplication::processEvents();
    // Results queued before the stop would be delivered by the events just processed; the count
    // shows that they were dropped.
    EXPECT_EQ(forms->ListBox1->Items.Count(), 1u);
    // Closing during a making ends it with the window.
    ASSERT_TRUE(TakeListMenuEntry(FormsEntry));
    TNormalFormsForm* second = nullptr;
    // The first window is still visible, so OpenFormsWindow would find two and return null. The
    // new one is found as the forms window that is not the first.
    for (QWidget* child : Window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* other = dynamic_cast<TNormalFormsForm*>(child); other && other != forms) {
            second = other;
        }
    }
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsMaking());
    second->close();
    // Deferred deletion normally waits for an event loop, so it is forced here to have the closed
    // window destroyed within the test while its making may still be running.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The list of a window of its own (the forms', the steps') copies as the main list does: a
// big text is made off the window's thread, a small one at once.
TEST(ListBoxCopy, ABigCopyIsMadeOffTheWindowThreadAndASmallOneAtOnce) {
    TForm form;
    // Owned by the form as its child, so it goes when the form leaves scope.
    auto* list = new TListBox(&form, 0);
    list->SetBounds(0, 0, 300, 200);
    form.show();
    list->Items.Add(Cp1250("łódź"));
    list->Items.Add("a || 1");
    list->setFocus();
    QTest::keySequence(list, QKeySequence::SelectAll);
    QTest::keySequence(list, QKeySequence::Copy);
    // Lines are joined by a newline with none at the end, and the Windows-1250 bytes reach the
    // clipboard as Unicode.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("łódź\na || 1"));

    std::string expected = "łódź\na || 1";
    for (int i = 0; i < 3; ++i) {
        // Each line is 1 MiB of x and a digit, so three of them make a text large enough for the
        // other way of copying, and the digit shows a swapped or repeated line.
        const std::string line = std::string(std::size_t{1} << 20, 'x') + std::to_string(i);
        list->Items.Add(line);
        expected += "\n" + line;
    }
    // Polish letters after the long lines check that the text made in the background is converted
    // as the small one is.
    list->Items.Add(Cp1250("żółw"));
    expected += "\nżółw";
    // A marker: as long as it is there, the new text has not arrived.
    QApplication::clipboard()->setText("untouched");
    QTest::keySequence(list, QKeySequence::SelectAll);
    QTest::keySequence(list, QKeySequence::Copy);
    // No events are processed between the key press and this line, so a copy finished elsewhere
    // has had no chance to be delivered yet.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("untouched"))
        << "the key press is handled before the text is made";
    QElapsedTimer clock;
    clock.start();
    while (QApplication::clipboard()->text() == QStringLiteral("untouched") &&
           clock.elapsed() < 20000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), expected);
    // A copy still being made when the window goes is stopped with it.
    QTest::keySequence(list, QKeySequence::Copy);
}

// Whatever the scale and the screen, every window opens with its frame within the available
// area of its screen, and the whole Karnaugh map can be scrolled into view.
TEST_F(FormsWindowTest, EveryWindowOpensWithinItsScreen) {
    // The frame is measured, not just the content, so a title bar or border that sticks out counts
    // as outside.
    auto withinScreen = [](QWidget* window) {
        QScreen* screen = window->screen();
        return screen != nullptr && screen->availableGeometry().contains(window->frameGeometry());
    };
    // Moving and resizing may take a few turns of the event loop after a window is shown, so the
    // check is repeated for up to two seconds.
    auto waitWithin = [&](QWidget* window) {
        QElapsedTimer clock;
        clock.start();
        while (!withinScreen(window) && clock.elapsed() < 2000) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return withinScreen(window);
    };
    const QRect area = Window->screen()->availableGeometry();
    EXPECT_TRUE(waitWithin(Window.get())) << "main window";
    // The main window's controls keep their places to each other, and can all be scrolled
    // into view where the window is smaller than they need.
    std::vector<QWidget*> controls;
    QScrollBar* across = nullptr;
    QScrollBar* down = nullptr;
    for (QWidget* child : Window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The main window's direct children are sorted into scroll bars, controls and separate
        // windows. The last are children too but do not lie on its surface, so they are left out.
        // A bar pointer stays null when there is no such bar, and later uses allow for that.
        if (auto* bar = qobject_cast<QScrollBar*>(child)) {
            (bar->orientation() == Qt::Horizontal ? across : down) = bar;
        } else if (!child->isWindow()) {
            controls.push_back(child);
        }
    }
    ASSERT_FALSE(controls.empty());
    // Distances from the first control, taken before any scrolling and compared again after it;
    // scrolling has to move every control by the same amount.
    std::vector<QPoint> apart;
    for (QWidget* control : controls) {
        apart.push_back(control->pos() - controls.front()->pos());
    }
    auto united = [&] {
        QRect all;
        for (QWidget* control : controls) {
            all |= control->geometry();
        }
        return all;
    };
    // The part of the window that is free for controls: a visible bar takes its strip away.
    // QRect's right and bottom are the last pixels inside, hence the -1.
    auto view = [&] {
        QRect shown = Window->rect();
        if (down != nullptr && down->isVisible()) {
            shown.setRight(down->x() - 1);
        }
        if (across != nullptr && across->isVisible()) {
            shown.setBottom(across->y() - 1);
        }
        return shown;
    };
    // With both bars at their start nothing may lie beyond the left or top side; at their end,
    // checked next, nothing may lie beyond the right or bottom. Together they show that each
    // control can be reached.
    for (QScrollBar* bar : {across, down}) {
        if (bar != nullptr) {
            bar->setValue(bar->minimum());
        }
    }
    EXPECT_GE(united().left(), view().left());
    EXPECT_GE(united().top(), view().top());
    for (QScrollBar* bar : {across, down}) {
        if (bar != nullptr) {
            bar->setValue(bar->maximum());
        }
    }
    EXPECT_LE(united().right(), view().right()) << "the right edge cannot be scrolled into view";
    EXPECT_LE(united().bottom(), view().bottom()) << "the bottom cannot be scrolled into view";
    for (std::size_t i = 0; i < controls.size(); ++i) {
        EXPECT_EQ(controls[i]->pos() - controls.front()->pos(), apart[i]) << "control " << i;
    }
    // Back at the start, so that the rest of the test uses the window as it first stood.
    for (QScrollBar* bar : {across, down}) {
        if (bar != nullptr) {
            bar->setValue(bar->minimum());
        }
    }
    // Six variables make the largest map.
    Run("a~e+bcd+~f");
    TNormalFormsForm* forms = OpenMadeForms();
    ASSERT_NE(forms, nullptr);
    EXPECT_TRUE(waitWithin(forms))
        << "forms window at " << forms->frameGeometry().x() << "," << forms->frameGeometry().y()
        << " " << forms->frameGeometry().width() << "x" << forms->frameGeometry().height()
        << " on a screen of " << area.width() << "x" << area.height();
    TKarnaughMap* map = forms->KarnaughMap1;
    ASSERT_TRUE(map->HasMap());
    // QScrollArea makes its content a child of the viewport, and the viewport is a child of the
    // area, so the area is two steps up from the map.
    auto* scroll = qobject_cast<QScrollArea*>(map->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    // The scroll bars take the map's size as the window is laid out.
    QApplication::processEvents();
    // Six variables have 64 rows. For each cell the area is scrolled so that the centre is visible
    // with half a cell and one pixel around it, which brings in the whole cell.
    for (std::uint32_t row = 0; row < 64; ++row) {
        const QRect cell = map->CellRect(row);
        scroll->ensureVisible(cell.center().x(), cell.center().y(), cell.width() / 2 + 1,
                              cell.height() / 2 + 1);
        // In global coordinates, so that the same rectangle can be held against the screen and
        // against the viewport; a cell can lie on the screen and still be hidden by the scroll
        // area.
        const QRect onScreen(map->mapToGlobal(cell.topLeft()), cell.size());
        EXPECT_TRUE(area.contains(onScreen)) << "row " << row;
        EXPECT_TRUE(QRect(scroll->viewport()->mapToGlobal(QPoint(0, 0)), scroll->viewport()->size())
                        .contains(onScreen))
            << "row " << row << " at " << onScreen.x() << "," << onScreen.y() << "; viewport "
            << scroll->viewport()->width() << "x" << scroll->viewport()->height() << " at "
            << scroll->viewport()->mapToGlobal(QPoint(0, 0)).x() << ","
            << scroll->viewport()->mapToGlobal(QPoint(0, 0)).y();
    }
    forms->close();
    QApplication::setActiveWindow(Window.get());
    // The steps window opens from the same menu on the same run, so the main window is made active
    // again first.
    ASSERT_TRUE(TakeListMenuEntry(QStringLiteral("Pokaż kroki")));
    TRoadForm* steps = nullptr;
    for (QWidget* child : Window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* found = dynamic_cast<TRoadForm*>(child); found && found->isVisible()) {
            steps = found;
        }
    }
    ASSERT_NE(steps, nullptr);
    EXPECT_TRUE(waitWithin(steps)) << "steps window";
    steps->close();
}

} // namespace

// The shared minimal form closes the list: a product that two parts take is built once and
// says so; the lines copy with the others.
TEST_F(FormsWindowTest, TheSharedFormEndsTheListOfParts) {
    struct TCase {
        const char* Expression;
        const char* Variables;
        std::vector<std::string> Shared;
    };
    // Products are counted once however many parts use them. For ab+c and ab+~c these are ab, c
    // and ~c, three products with 2+1+1=4 literals; for the half adder a~b, ~ab and ab give three
    // with 6.
    const TCase cases[] = {
        // The half adder: nothing to share, three products.
        {"a^b;ab",
         "ab",
         {"Minimalna wspólna postać alternatywna (3 iloczyny, 6 literałów)", "Część 1: a~b+~ab",
          "Część 2: ab", "Iloczyn ab: część 2.", "Iloczyn a~b: część 1.", "Iloczyn ~ab: część 1."}},
        // Alone each part takes two products; together three, ab built once for both.
        {"ab+c;ab+~c",
         "abc",
         {"Minimalna wspólna postać alternatywna (3 iloczyny, 4 literały)", "Część 1: ab+c",
          "Część 2: ab+~c", "Iloczyn ab: części 1, 2.", "Iloczyn c: część 1.",
          "Iloczyn ~c: część 2."}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Expression);
        Run(test.Expression);
        TNormalFormsForm* forms = OpenMadeForms();
        ASSERT_NE(forms, nullptr);
        const std::vector<std::string> lines = LinesOf(*forms->ListBox1);
        // Longer than the shared lines alone, so the start of the tail and the line just before it
        // are both within the list.
        ASSERT_GT(lines.size(), test.Shared.size());
        std::vector<std::string> shared;
        for (const std::string& line : test.Shared) {
            shared.push_back(Cp1250(line));
        }
        const std::vector<std::string> tail(lines.end() - static_cast<long>(shared.size()),
                                            lines.end());
        EXPECT_EQ(tail, shared);
        EXPECT_EQ(lines[lines.size() - shared.size() - 1], "");
        // The core's lines, as the list shows them.
        EXPECT_EQ(SharedReportLines(MakeSharedReport(forms->Report(),
                                                     std::string_view(test.Variables).size(), {},
                                                     true, false),
                                    test.Variables, true),
                  shared);

        forms->ListBox1->setFocus();
        QTest::keySequence(forms->ListBox1, QKeySequence::SelectAll);
        QTest::keySequence(forms->ListBox1, QKeySequence::Copy);
        std::string copied;
        for (const std::string& line : test.Shared) {
            copied += "\n" + line;
        }
        // The copied text starts with a newline, so the first shared line must match from its
        // beginning. The clipboard is compared in UTF-8, which is why the lines are not converted
        // here.
        EXPECT_TRUE(QApplication::clipboard()->text().toStdString().ends_with(copied));
        forms->close();
    }
}

// "Jak to policzono" opens the core's method for the expression chosen, in a window of its
// own; beyond eight variables the button is greyed.
TEST_F(FormsWindowTest, TheMethodStepByStepIsTheCores) {
    Run("a^b;ab+~ac+bc");
    TNormalFormsForm* forms = OpenMadeForms();
    ASSERT_NE(forms, nullptr);
    EXPECT_EQ(forms->Button2->text(), QStringLiteral("&Jak to policzono"));
    // The second part is chosen so that a window which always explained the first would fail.
    forms->ComboBox1->setCurrentIndex(1);
    ASSERT_TRUE(forms->Button2->isEnabled());
    QTest::mouseClick(forms->Button2, Qt::LeftButton);
    TExplanationForm* explanation = nullptr;
    // The explanation is a child of the forms window and not of the main one, so it is looked for
    // there.
    for (QWidget* child : forms->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* found = dynamic_cast<TExplanationForm*>(child)) {
            explanation = found;
        }
    }
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->windowTitle(), QStringLiteral("Jak to policzono"));
    QElapsedTimer clock;
    clock.start();
    while (explanation->IsMaking() && clock.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_FALSE(explanation->IsMaking());
    const TExpressionForms& chosen = forms->Report().Expressions.at(1);
    // The heading names the chosen expression. Then come the core's lines for one minimal form, an
    // empty line and the lines for the other, in the order false, true of the last argument.
    std::vector<std::string> expected{Cp1250("Wyrażenie: ab+~ac+bc")};
    for (bool product : {false, true}) {
        if (product) {
            expected.emplace_back();
        }
        for (const TExplanationLine& line : ExplainMinimalForm(chosen, "abc", product).Lines) {
            expected.push_back(line.Text);
        }
    }
    // Guards against an explanation that came back almost empty from the core and was then matched
    // by an equally empty window.
    EXPECT_GT(expected.size(), 10u);
    EXPECT_EQ(LinesOf(*explanation->ListBox1), expected);
    explanation->close();
    forms->close();

    struct TCase {
        const char* Expression;
        bool Offered;
    };
    // One variable is too few and nine too many, while eight, the largest count allowed, is still
    // offered even though it has no map.
    const TCase cases[] = {{"a", false}, {"abcdefgh", true}, {"abcdefghi", false}};
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Expression);
        Run(test.Expression);
        TNormalFormsForm* made = OpenMadeForms();
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Button2->isEnabled(), test.Offered);
        made->close();
    }
}
