// The main window on real widgets, driven by real key and mouse events on Qt's offscreen
// platform.
#include "ui/UMain.h"

#include "analysis/CompiledTable.h"
#include "analysis/Encoding.h"
#include "analysis/Evaluator.h"
#include "analysis/Expression.h"
#include "analysis/Format.h"
#include "analysis/RuleEvaluator.h"
#include "analysis/Run.h"
#include "analysis/Table.h"
#include "tests/RoadLines.h"
#include "ui/Clipboard.h"
#include "ui/Locale.h"
#include "ui/Messages.h"
#include "ui/QtText.h"
#include "ui/RoadForm.h"
#include "ui/TableFile.h"

#include <QAbstractProxyModel>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#if defined(__linux__)
#include <sys/inotify.h>
#endif

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using namespace Analizator;

namespace {

// The fixture gives each test a fresh, active main window and the means to act on it as a person
// does: typing, menus and an answered file dialog. Input goes in through Qt events, a run fills
// the list box, and the tests read the list's lines back. Runs, saves and copies may end later
// than the event that started them, so the waiting helpers keep handling events until the state
// asked about has changed.
class WindowTest : public testing::Test {
protected:
    // The order matters. The global pointer is set before the window is shown, and the window is
    // active before a test begins, since shortcuts and focus depend on activation. A failed
    // activation ends the setup at once. The window's own dialog function is put aside before it
    // is replaced by one that fails the test and returns an empty name, so a test that needs the
    // real dialog can put it back.
    void SetUp() override {
        Window = std::make_unique<TForm1>();
        Form1 = Window.get();
        Window->show();
        QApplication::setActiveWindow(Window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
        QApplication::processEvents();
        // A real file dialog would wait for a person.
        DefaultAskFileName = Window->AskFileName;
        Window->AskFileName = [](const QString&, QString&) {
            ADD_FAILURE() << "a file dialog was opened";
            return QString();
        };
    }
    void TearDown() override {
        // Cleared before the window is destroyed, so the global never points to a dead window. A
        // test that closes the window itself does the same two steps in the same order; resetting
        // the empty pointer again here does nothing.
        Form1 = nullptr;
        Window.reset();
    }
    // Runs the expression over "abcdefgh", then saves its table in every format.
    void TestOneTableKeptAsBits(const std::string& expression);

    // Copies the list out line by line, still in Windows-1250. Expected values therefore need
    // bytes such as "\xB9" or a conversion from UTF-8. The copies stay valid after the next run
    // has replaced the list, which lets a test compare before and after.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < Window->ListBox1->Items.Count(); ++i) {
            lines.emplace_back(Window->ListBox1->Items.LineText(i));
        }
        return lines;
    }

    // Types into a field as a user would: click into it, select what is there, then one
    // key event per character (QTest's own keyClicks takes ASCII only).
    void TypeInto(TEdit* edit, const QString& text) {
        // The click gives the field the focus and the selection makes the first key replace the
        // old text. An empty text sends no key, so the old text would then stay, selected.
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        for (qsizetype i = 0; i < text.size(); ++i) {
            // A character outside the basic plane takes two UTF-16 units and has to arrive in one
            // key event; sent as halves it would be two characters that mean nothing. For "a😀" the
            // second event carries units 1 and 2.
            qsizetype length = text.at(i).isHighSurrogate() ? 2 : 1;
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text.mid(i, length),
                                Qt::NoModifier);
            // Skips the second half of a pair; together with the loop's own step the index moves
            // on by the whole character.
            i += length - 1;
        }
    }

    // What a menu offered when it opened: the texts of its entries in menu order, and those of
    // them that were enabled. Separators are in neither list, so a test can compare with plain
    // lists of captions.
    struct TMenuSeen {
        QStringList Entries;
        QStringList Enabled;
    };

    // Opens the list's context menu as a right click at `at` (in the list's viewport) does
    // and, from inside it, notes its entries, then walks down to `entry` with the keyboard and
    // takes it with Return; a disabled entry cannot be reached, and then the menu is closed.
    TMenuSeen UseListMenu(const QString& entry, QPoint at = QPoint(5, 5)) {
        TListBox* list = Window->ListBox1;
        return UseMenu(entry, [&] {
            // The event carries the point both in the viewport's coordinates and on the screen.
            // The row under the pointer is found from a position, so a test that aims at a row
            // passes the centre of its visual rectangle.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                                    list->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list->viewport(), &event);
        });
    }

    // The same with the menu opened from the keyboard, as the window system reports the Menu
    // key or Shift+F10 to the focused list (the offscreen platform reports no such key): the
    // pointer, wherever it is, carries no meaning.
    TMenuSeen UseListMenuFromKeyboard(const QString& entry, QPoint pointer = QPoint(5, 5)) {
        TListBox* list = Window->ListBox1;
        return UseMenu(entry, [&] {
            // Sent to the list itself rather than to its viewport, as a key event goes to the
            // widget with the focus. The reason Keyboard is what tells the list to go by its
            // current row instead of the point.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, pointer,
                                    list->viewport()->mapToGlobal(pointer));
            QApplication::sendEvent(list, &event);
        });
    }

    // Runs one context menu from opening to closing. The work on the menu is queued as a timer
    // before `open` is called, because a menu with its own event loop keeps `open` from returning
    // until it has closed. Inside that loop the timer fires, notes the entries, walks down with
    // the keyboard and takes the entry or closes the menu. Taking an entry can itself open a
    // dialog, and then the call lasts until that is answered too.
    TMenuSeen UseMenu(const QString& entry, const std::function<void()>& open) {
        TMenuSeen seen;
        bool opened = false;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // This returns from the lambda alone, so the function goes on and reports below that
            // no menu was opened.
            ASSERT_NE(menu, nullptr);
            opened = true;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator()) {
                    seen.Entries << action->text();
                    if (action->isEnabled()) {
                        seen.Enabled << action->text();
                    }
                }
            }
            // One press per action is enough to pass the whole menu once, separators included, so
            // the walk ends even when the entry is disabled or absent. The active action can still
            // be null after a press, hence the check before its text is read.
            for (qsizetype i = 0; i < menu->actions().size(); ++i) {
                QTest::keyClick(menu, Qt::Key_Down);
                if (menu->activeAction() != nullptr && menu->activeAction()->text() == entry) {
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
            // Without this the menu would wait for a choice and its event loop would not end.
            menu->close();
        });
        open();
        // The timer holds references to this function's locals. If no menu's loop has run it, it
        // has to run now, while those locals still exist.
        if (!opened) {
            // Lets the check above report it now rather than in a later test.
            QApplication::processEvents();
        }
        EXPECT_TRUE(opened) << "no menu was opened";
        // Window systems give the activation back once a popup closes; the offscreen one
        // does not, and without it Esc would reach no shortcut.
        QApplication::setActiveWindow(Window.get());
        return seen;
    }

    // Answers the file dialog with `name` and the filter at `filter` of those offered,
    // noting what it was offered.
    void AnswerFileDialog(const QString& name, int filter) {
        // The name and filter are copied into the function, since it is called later, from the
        // window's own code. `selected` works both ways: on entry it is the filter the dialog
        // should start on, which is noted, and on return it is the one chosen. With filter 1 that
        // is "CSV (*.csv)"; an index past the end gives an empty string. An empty name stands for
        // a cancelled dialog.
        Window->AskFileName = [this, name, filter](const QString& filters, QString& selected) {
            ++Asked;
            OfferedFilters = filters;
            FirstFilter = selected;
            selected = filters.split(QStringLiteral(";;")).value(filter);
            return name;
        };
    }

    // Waits, handling events, until the list holds `count` lines or the time is up.
    bool WaitForLines(std::size_t count, int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        // Each pass handles events for at most 20 ms and then looks again, so neither a busy nor
        // an idle queue keeps the loop from its deadline for long.
        while (Window->ListBox1->Items.Count() < count && clock.elapsed() < milliseconds) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // Judged by the lines and not by the clock, so lines that came in the last pass still
        // count. More lines than asked for are accepted; tests that need an exact number compare
        // the lines afterwards.
        return Window->ListBox1->Items.Count() >= count;
    }

    bool WaitForSaveEnd(int milliseconds) {
        QElapsedTimer clock;
        clock.start();
        // Events are handled rather than slept through, so whatever a save sends to the window can
        // be delivered while the test waits.
        while (Window->IsSaving() && clock.elapsed() < milliseconds) {
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return !Window->IsSaving();
    }

    std::unique_ptr<TForm1> Window;
    // The window's own file dialog.
    std::function<QString(const QString&, QString&)> DefaultAskFileName;
    // Counts the dialogs over the whole test: giving a new answer does not reset it. The two
    // strings beside it hold what the latest call was offered.
    int Asked = 0;
    QString OfferedFilters;
    QString FirstFilter;
};

using TLines = std::vector<std::string>;

const char* const SaveAsEntry = "Zapisz jako…";
const char* const StepsEntry = "Pokaż kroki";
const char* const FormsEntry = "Postaci kanoniczne i siatka Karnaugha";

std::string ReadFile(const QString& name) {
    QFile file(name);
    // The placeholder differs from the tables and texts the tests expect, so a missing file fails
    // a comparison with a readable value instead of passing for an empty file.
    if (!file.open(QIODevice::ReadOnly)) {
        return "(no file)";
    }
    return file.readAll().toStdString();
}

// Every file under a directory, hidden ones too, by its path from there.
QStringList FilesIn(const QString& directory) {
    QStringList files;
    // The System flag brings in entries that are not regular files, such as a named pipe, and
    // Hidden brings in a leftover temporary file whose name starts with a dot. Directories are not
    // listed themselves, though their files are.
    QDirIterator found(directory, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (found.hasNext()) {
        files << QDir(directory).relativeFilePath(found.next());
    }
    // The iterator gives no order to rely on, so the names are sorted and the expected lists are
    // written in sorted order.
    files.sort();
    return files;
}

// The table's own lines, each followed by '\n', as the Text format writes them.
std::string TextOf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The table of "ab+c;a^b" over a, b and c. The first variable changes fastest: in row i, counted
// from 0, digit j is bit j of i, so row 3 is "110". There ab+c is 1 and a^b is 0, hence "1;0".
const TLines TwoResults{"000 || 0;0", "100 || 0;1", "010 || 0;1", "110 || 1;0",
                        "001 || 1;0", "101 || 1;1", "011 || 1;1", "111 || 1;0"};

// The table of "ab+c", in the same row order. The test cases for starting a run compare with it,
// as it is short and has both results.
const TLines AbPlusC{"000 || 0", "100 || 0", "010 || 0", "110 || 1",
                     "001 || 1", "101 || 1", "011 || 1", "111 || 1"};

} // namespace

TEST_F(WindowTest, ControlsStandWhereTheLayoutPutsThem) {
    // Positions and sizes are in pixels, as x, y, width and height. Caption is compared for labels
    // and buttons; the fields and the list leave it empty, and it is not looked at for them.
    struct TPlace {
        const char* Name;
        QWidget* Control;
        QRect Bounds;
        QString Caption;
        QString Face;
    } const places[] = {
        {"Label1", Window->Label1, {8, 16, 53, 13}, "Wyrażenie:", "MS Sans Serif"},
        {"Label2", Window->Label2, {224, 56, 42, 13}, "Rezultat:", "MS Sans Serif"},
        {"Button1", Window->Button1, {455, 38, 75, 17}, "Analiz&uj", "MS Sans Serif"},
        {"ListBox1", Window->ListBox1, {8, 96, 521, 257}, "", "Courier New"},
        {"Edit1", Window->Edit1, {72, 12, 457, 22}, "", "Courier New"},
        {"Edit2", Window->Edit2, {8, 73, 225, 22}, "", "Courier New"},
        {"CheckBox1", Window->CheckBox1, {8, 54, 73, 17}, "Zmienne:", "MS Sans Serif"},
    };
    // Qt keeps children in the order they were created, and the table of places is written in that
    // order, so the two can be compared index by index. Objects that are no widgets are skipped.
    const QObjectList& children = Window->children();
    std::vector<QWidget*> created;
    for (QObject* child : children) {
        if (auto* widget = qobject_cast<QWidget*>(child)) {
            created.push_back(widget);
        }
    }
    // The seven controls in their order, then the progress bar and the line held during a
    // run, hidden until a long run.
    ASSERT_EQ(created.size(), std::size(places) + 2);
    EXPECT_EQ(created[std::size(places)], Window->ProgressBar1);
    EXPECT_EQ(created.back(), Window->Label3);
    EXPECT_TRUE(Window->ProgressBar1->isHidden());
    EXPECT_TRUE(Window->Label3->isHidden());
    for (std::size_t i = 0; i < std::size(places); ++i) {
        const TPlace& place = places[i];
        SCOPED_TRACE(place.Name);
        EXPECT_EQ(created[i], place.Control) << "creation order";
        EXPECT_EQ(place.Control->pos(), place.Bounds.topLeft());
        EXPECT_EQ(place.Control->height(), place.Bounds.height());
        if (auto* label = qobject_cast<QLabel*>(place.Control)) {
            // Labels widen to fit their text in a wider stand-in face, never narrow.
            EXPECT_GE(label->width(), place.Bounds.width());
            EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
            EXPECT_EQ(label->text(), place.Caption);
        } else {
            EXPECT_EQ(place.Control->width(), place.Bounds.width());
        }
        // Covers the check box as well as the button, since both derive from QAbstractButton. The
        // button's text is compared with its "&", which marks the shortcut letter.
        if (auto* button = qobject_cast<QAbstractButton*>(place.Control)) {
            EXPECT_EQ(button->text(), place.Caption);
        }
        EXPECT_EQ(place.Control->font().family(), place.Face);
        // font() returns what was asked for, so this and the line above check the request. What
        // the system really supplied is asked of QFontInfo below, where any of the installed
        // substitutes will do.
        EXPECT_EQ(place.Control->font().pixelSize(), 11);
        // The named face, or one of the stand-ins installed with the program, is drawn.
        QString drawn = QFontInfo(place.Control->font()).family();
        QStringList acceptable =
            place.Face == "Courier New"
                ? QStringList{"Courier New", "Liberation Mono", "DejaVu Sans Mono"}
                : QStringList{"MS Sans Serif", "Liberation Sans", "DejaVu Sans"};
        EXPECT_TRUE(acceptable.contains(drawn)) << drawn.toStdString();
    }
    EXPECT_TRUE(QFontInfo(Window->ListBox1->font()).fixedPitch());
    EXPECT_TRUE(Window->Edit1->text().isEmpty());
    EXPECT_TRUE(Window->Edit2->text().isEmpty());
    EXPECT_EQ(Window->ListBox1->Items.Count(), 0u);
    Window->Edit1->SetWindows1250Text("a");
    Window->Button1->click();
    // The height of a row can be asked only when there is one, which is why a one-letter
    // expression is run first.
    EXPECT_EQ(Window->ListBox1->sizeHintForRow(0), 14);
    EXPECT_EQ(Window->windowTitle(), "Analizator wyrażeń logicznych");
    EXPECT_FALSE(Window->CheckBox1->Checked());
}

TEST_F(WindowTest, WindowFitsTheControlsAndKeepsThemOnResize) {
    EXPECT_EQ(Window->frameGeometry().topLeft(), QPoint(192, 107));
    // Frame margins are known once the window is shown. A platform without a frame gives null
    // margins, and then the client area is checked; otherwise the outer size is. The two differ by
    // 8 pixels across and 27 down, which is what a frame and title bar of the usual size take.
    QMargins frame = Window->windowHandle()->frameMargins();
    if (frame.isNull()) {
        EXPECT_EQ(Window->size(), QSize(536, 358));
    } else {
        EXPECT_EQ(Window->frameGeometry().size(), QSize(544, 385));
    }
    for (QWidget* control : Window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_TRUE(Window->rect().contains(control->geometry())) << control->geometry().x();
    }
    EXPECT_TRUE(Window->ListBox1->geometry().contains(Window->ProgressBar1->geometry()));
    // The client area that its size leaves inside a frame of the usual thickness has room for
    // every control: nothing to scroll.
    Window->resize(536, 358);
    QApplication::processEvents();
    for (auto* bar : Window->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly)) {
        EXPECT_FALSE(bar->isVisible()) << "a scroll bar at " << bar->x() << "," << bar->y();
    }
    QRect list = Window->ListBox1->geometry();
    Window->resize(800, 600);
    QApplication::processEvents();
    // The controls have fixed places, so a larger window leaves the list at its old position and
    // size instead of stretching it.
    EXPECT_EQ(Window->ListBox1->geometry(), list);
}

TEST_F(WindowTest, HintListsTheOperatorsOnSevenLines) {
    const std::u8string& hint = Window->Edit1->Hint();
    EXPECT_EQ(std::string(hint.begin(), hint.end()), "Operatory: \r\n"
                                                     "* - (lub bezpośrednio) AND\r\n"
                                                     "+ - OR\r\n"
                                                     "^ - XOR\r\n"
                                                     "= - XNOR\r\n"
                                                     "> - Implikacja\r\n"
                                                     "; - ogranicznik wyrażeń");
    // The hint itself ends its lines with "\r\n", but the tooltip must have plain "\n". Splitting
    // at "\n" would leave a "\r" at the end of the first piece, and the comparison with
    // "Operatory: " would fail.
    QStringList shown = Window->Edit1->toolTip().split('\n');
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown.front(), "Operatory: ");
    EXPECT_EQ(shown.back(), "; - ogranicznik wyrażeń");
    EXPECT_TRUE(Window->Edit2->toolTip().isEmpty());
}

TEST_F(WindowTest, AssistiveTechnologyHearsEachControlByItsLabel) {
    // What a screen reader asks of each control: its name, its role, and for the fields
    // their text and cursor.
    struct TCase {
        const char* Control;
        QWidget* Widget;
        QString Name;
        QAccessible::Role Role;
    };
    // The fields and the list have no caption of their own, so each must be given the text of the
    // control that labels it; for Edit2 that is the check box, which is why two controls share a
    // name. The button's name has lost the "&" of its caption, which a reader should not speak.
    const TCase cases[] = {
        {"Edit1", Window->Edit1, QStringLiteral("Wyrażenie:"), QAccessible::EditableText},
        {"Edit2", Window->Edit2, QStringLiteral("Zmienne:"), QAccessible::EditableText},
        {"ListBox1", Window->ListBox1, QStringLiteral("Rezultat:"), QAccessible::List},
        {"Button1", Window->Button1, QStringLiteral("Analizuj"), QAccessible::Button},
        {"CheckBox1", Window->CheckBox1, QStringLiteral("Zmienne:"), QAccessible::CheckBox},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Control);
        QAccessibleInterface* control = QAccessible::queryAccessibleInterface(c.Widget);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->text(QAccessible::Name).toStdString(), c.Name.toStdString());
        EXPECT_EQ(control->role(), c.Role);
    }

    TypeInto(Window->Edit1, QStringLiteral("ab+ł"));
    QAccessibleInterface* field = QAccessible::queryAccessibleInterface(Window->Edit1);
    EXPECT_EQ(field->text(QAccessible::Value).toStdString(), "ab+ł");
    QAccessibleTextInterface* text = field->textInterface();
    ASSERT_NE(text, nullptr);
    // Counted in characters: the Polish letter is one, although it takes two bytes in UTF-8. The
    // end of a range is exclusive, so 1 to 3 gives the two characters "b+".
    EXPECT_EQ(text->characterCount(), 4);
    EXPECT_EQ(text->cursorPosition(), 4);
    EXPECT_EQ(text->text(1, 3).toStdString(), "b+");
    EXPECT_TRUE(field->state().editable);
    EXPECT_TRUE(field->state().focused);
    // A reader moves the cursor and selects as a person does.
    text->setSelection(0, 1, 3);
    EXPECT_EQ(Window->Edit1->selectedText().toStdString(), "b+");
    int start = 0;
    int end = 0;
    text->selection(0, &start, &end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 3);
    text->setCursorPosition(2);
    EXPECT_EQ(Window->Edit1->cursorPosition(), 2);
    // Moving the cursor through this interface drops the selection, as it does from the keyboard.
    EXPECT_EQ(text->selectionCount(), 0);
}

TEST_F(WindowTest, TypingAtOnceGoesIntoTheExpressionField) {
    // Nothing was clicked or focused: keys go wherever the window put the focus.
    QTest::keyClicks(QApplication::focusWidget(), "ab+c");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Window->Edit1->text(), "ab+c");
    EXPECT_EQ(Lines(), AbPlusC);
}

TEST_F(WindowTest, TabWalksTheControlsInTabOrder) {
    // The first field closes the chain, so the test also sees that Tab from the last control wraps
    // around. The key is sent to whatever has the focus, and a wrong step shows at its own index.
    const std::vector<QWidget*> chain{Window->Edit1, Window->Button1,  Window->CheckBox1,
                                      Window->Edit2, Window->ListBox1, Window->Edit1};
    ASSERT_EQ(QApplication::focusWidget(), chain.front());
    for (std::size_t i = 1; i < chain.size(); ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), chain[i]);
    }
}

TEST_F(WindowTest, EnterFromEveryControlStartsARun) {
    TypeInto(Window->Edit1, "ab+c");
    for (QWidget* control : std::vector<QWidget*>{Window->Edit1, Window->Button1, Window->CheckBox1,
                                                  Window->Edit2, Window->ListBox1}) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(control->metaObject()->className());
            // Emptied before each press, so the lines compared can come from this press alone and
            // not from the one before. They are read with no wait: a table of eight rows is
            // finished before the key press returns.
            Window->ListBox1->Items.Clear();
            control->setFocus();
            // Key_Enter is the key of the numeric keypad and comes with the keypad modifier, as it
            // does from a real keyboard; a handler that compared modifiers strictly would miss it.
            QTest::keyClick(control, key,
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_EQ(Lines(), AbPlusC);
        }
    }
    EXPECT_FALSE(Window->CheckBox1->Checked()) << "Enter must not toggle the check box";
}

TEST_F(WindowTest, AltUAndAClickStartARun) {
    TypeInto(Window->Edit1, "ab+c");
    // The shortcut comes from the "&" before the "u" in the button's caption and works while the
    // focus is in the field.
    QTest::keyClick(Window->Edit1, Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(Lines(), AbPlusC);
    EXPECT_EQ(Window->Edit1->text(), "ab+c") << "Alt+U must not type into the field";

    Window->ListBox1->Items.Clear();
    QTest::mouseClick(Window->Button1, Qt::LeftButton);
    EXPECT_EQ(Lines(), AbPlusC);
    EXPECT_EQ(Window->Button1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_U));
}

TEST_F(WindowTest, CheckBoxDecidesWhoWritesTheVariableList) {
    // While the box is unchecked, a run overwrites this field with the variables it finds, so the
    // "x" typed here is gone after the first run.
    TypeInto(Window->Edit2, "x");
    TypeInto(Window->Edit1, "a*b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    EXPECT_EQ(Window->Edit2->text(), "ab");

    // An unbalanced expression yields no table, yet its letters are collected before it is
    // refused.
    TypeInto(Window->Edit1, "(c+d");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    EXPECT_EQ(Window->Edit2->text(), "cd") << "written before the error line";
    EXPECT_EQ(Lines(), TLines{std::string(CheckErrorLine(TCheckCode::UnequalParentheses))});

    // Checked, the field becomes input and a run leaves it alone. With "a" as the one variable, b
    // is not replaced by a value and stays in the results: "0*b" where a is 0 and "b" where a is
    // 1.
    QTest::mouseClick(Window->CheckBox1, Qt::LeftButton);
    ASSERT_TRUE(Window->CheckBox1->Checked());
    TypeInto(Window->Edit2, "a");
    TypeInto(Window->Edit1, "a*b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    EXPECT_EQ(Window->Edit2->text(), "a");
    EXPECT_EQ(Lines(), (TLines{"0 || 0*b", "1 || b"}));
}

// Rows of one block that differ in length: the longest decides how far the list scrolls
// across, not the block's first and last.
TEST_F(WindowTest, TheLongestRowOfABlockSetsTheScrollRange) {
    // With the variables fixed as "ab", c stays a letter and the results differ in length. A
    // factor of 0 leaves "0*c" and a factor of 1 leaves "c". Row 01 has 0 in all six expressions
    // and is the longest, at 29 characters; rows 00 and 11, the first and last, have three of each
    // and come to 23.
    QTest::mouseClick(Window->CheckBox1, Qt::LeftButton);
    ASSERT_TRUE(Window->CheckBox1->Checked());
    TypeInto(Window->Edit2, "ab");
    TypeInto(Window->Edit1, "a*c;a*c;a*c;~b*c;~b*c;~b*c");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    const TLines lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    std::size_t longest = 0;
    for (const std::string& line : lines) {
        longest = std::max(longest, line.size());
    }
    ASSERT_GT(longest, std::max(lines.front().size(), lines.back().size()))
        << "the case needs its longest row inside the block";
    const int digit = Window->ListBox1->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // The face has a fixed pitch, so the width follows from the characters: two more than the
    // longest line has, times the width of a digit.
    EXPECT_EQ(Window->ListBox1->Items.LongestLineWidth(), static_cast<int>(longest + 2) * digit);
}

TEST_F(WindowTest, ErrorLineReplacesTheTable) {
    TypeInto(Window->Edit1, "ab+c");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_EQ(Lines().size(), 8u);
    TypeInto(Window->Edit1, "a**b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    EXPECT_EQ(Lines(), TLines{"Dwa operatory obok siebie!"});
    // Read through the model as well, which is what the view draws from; a list whose items
    // changed without the model following would pass the check above.
    QModelIndex first = Window->ListBox1->model()->index(0, 0);
    EXPECT_EQ(first.data().toString(), "Dwa operatory obok siebie!");
}

TEST_F(WindowTest, PolishLettersCrossTheBoundary) {
    // The Polish letter is no variable, so the run finds just a and makes two rows, in which the
    // letter stays as it is. The field and the items give it as the byte B9, and the model turns
    // that back into Unicode for drawing.
    TypeInto(Window->Edit1, "ą+a");
    EXPECT_EQ(Window->Edit1->Windows1250Text(), "\xB9+a");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    EXPECT_EQ(Lines(), (TLines{"0 || \xB9", "1 || \xB9+1"}));
    QAbstractItemModel* model = Window->ListBox1->model();
    EXPECT_EQ(model->index(0, 0).data().toString(), "0 || ą");
    EXPECT_EQ(model->index(1, 0).data().toString(), "1 || ą+1");

    TypeInto(Window->Edit1, "(a+b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    EXPECT_EQ(model->index(0, 0).data().toString(),
              "Nieprawidłowa liczba nawiasów otwierających i zamykająych");
}

// What typing or a paste left out, as the window's line about it has it.
TLeftOut LeftOut(std::size_t unheld, std::vector<char32_t> kinds, std::size_t afterLineBreak,
                 bool full = false) {
    // Fills the counts in by hand, so the expected line does not depend on the code that counts
    // the characters. The kinds have to be given in the order they are first met.
    TLeftOut leftOut;
    leftOut.Unheld.Count = unheld;
    leftOut.Unheld.Kinds = std::move(kinds);
    leftOut.AfterLineBreak = afterLineBreak;
    leftOut.Full = full;
    return leftOut;
}

TEST_F(WindowTest, CharactersOutsideWindows1250AreRefusedAndNamedOnceInOneLine) {
    // One burst of keys: one line, once the keys rest, naming each kind once.
    TypeInto(Window->Edit1, "a→ñ+b😀→");
    EXPECT_EQ(Window->Edit1->text(), "a+b");
    EXPECT_EQ(Window->Edit1->cursorPosition(), 3);
    // Typing is reported after a pause, so the line is waited for. The burst has four unheld
    // characters, the arrow twice, of three kinds.
    ASSERT_TRUE(WaitForLines(1, 5000));
    const TLines typed{LeftOutLine(LeftOut(4, {U'→', U'ñ', U'😀'}, 0))};
    EXPECT_EQ(Lines(), typed);
    // Nothing of the burst is left to tell.
    Window->Edit1->TellLeftOut();
    EXPECT_EQ(Lines(), typed);

    // Pasted after the "a". Of the six characters four are kept, so the cursor moves from 1 to 5,
    // counting what went in and not what was on the clipboard.
    QApplication::clipboard()->setText("c∞*d😀ę");
    Window->Edit1->setCursorPosition(1);
    QTest::keySequence(Window->Edit1, QKeySequence::Paste);
    EXPECT_EQ(Window->Edit1->text(), "ac*dę+b");
    EXPECT_EQ(Window->Edit1->cursorPosition(), 5);
    EXPECT_EQ(Lines().size(), 2u) << "a paste says it at once";
    EXPECT_EQ(Lines().back(), LeftOutLine(LeftOut(2, {U'∞', U'😀'}, 0)));

    // The page's line for the same insertion, byte for byte.
    Window->Edit1->SetWindows1250Text("");
    // An insertion made by code takes the same path as a paste: unheld characters are dropped and
    // the line is there at once.
    Window->Edit1->insert(QStringLiteral("a😀+b"));
    EXPECT_EQ(Window->Edit1->text(), "a+b");
    EXPECT_EQ(
        Lines().back(),
        Windows1250FromUtf8("Pominięto 1 znak, którego nie ma w Windows-1250: U+1F600.").Text);
}

TEST_F(WindowTest, PastedTextIsKeptWholeUpToItsFirstLineBreak) {
    // No rule rewrites it, so the row shows whatever of it the run saw.
    std::string big = "1+0" + std::string(999994, ' ') + "0*1";
    // Three characters at each end and 999994 spaces between them. The count is asserted because
    // the expected row repeats the same number of spaces.
    ASSERT_EQ(big.size(), 1000000u);
    QApplication::clipboard()->setText(QString::fromStdString(big));
    QTest::keySequence(Window->Edit1, QKeySequence::Paste);
    EXPECT_EQ(Window->Edit1->Windows1250Text(), big);
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    // With no variables there is one row, and nothing stands before its separator. "1+0" has
    // become "1" and "0*1" has become "0" while the spaces are kept, so a text cut or squeezed
    // anywhere on its way would change this line.
    EXPECT_EQ(Lines(), TLines{" || 1" + std::string(999994, ' ') + "0"});

    // Cursor and CursorAfter are positions in the field. In the first case "a+b" goes in after the
    // "x" and the cursor moves from 1 to 4, while the "c" after the break is the one character
    // reported.
    struct TCase {
        QString Before;
        int Cursor;
        QString Pasted;
        QString After;
        int CursorAfter;
        // The line that says what was left out; none where nothing but line breaks was.
        std::string Said;
    } const cases[] = {
        {"xy", 1, "a+b\nc", "xa+by", 4, LeftOutLine(LeftOut(0, {}, 1))},
        {"xy", 2, "\r\nq", "xy", 2, LeftOutLine(LeftOut(0, {}, 1))},
        {"", 0, "c\r\nd", "c", 1, LeftOutLine(LeftOut(0, {}, 1))},
        {"ab", 1, "ą→\rz", "aąb", 2, LeftOutLine(LeftOut(1, {U'→'}, 1))},
        {"", 0, "a+b\r\n", "a+b", 3, ""},
        {"", 0, "中a\n\n😀 x\r\n中\n", "a", 1, LeftOutLine(LeftOut(1, {U'中'}, 4))},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Pasted.toStdString());
        Window->ListBox1->Items.Clear();
        // Set directly, so that preparing the field leaves no typed burst behind that could add a
        // line of its own to the list.
        Window->Edit1->SetWindows1250Text(Windows1250FromQString(c.Before));
        Window->Edit1->setCursorPosition(c.Cursor);
        QApplication::clipboard()->setText(c.Pasted);
        QTest::keySequence(Window->Edit1, QKeySequence::Paste);
        EXPECT_EQ(Window->Edit1->text(), c.After);
        EXPECT_EQ(Window->Edit1->cursorPosition(), c.CursorAfter);
        EXPECT_EQ(Lines(), c.Said.empty() ? TLines{} : TLines{c.Said});
    }
}

TEST_F(WindowTest, APasteBeyondTheFieldsLengthIsRefusedWholeAndAFullFieldSaysSoOnce) {
    TypeInto(Window->Edit1, "a+b");
    QApplication::clipboard()->setText(QString(TEdit::MaxLength, QLatin1Char('1')));
    QTest::keySequence(Window->Edit1, QKeySequence::Paste);
    // The paste would make the field three characters too long, and it is refused whole instead of
    // being cut to fit. The line gives the length the text would have had, with the three already
    // there counted in.
    EXPECT_EQ(Window->Edit1->text(), "a+b");
    EXPECT_EQ(Lines(), TLines{PasteTooLongLine(TEdit::MaxLength + 3)});
    // Up to the length is taken.
    QApplication::clipboard()->setText(QString(TEdit::MaxLength - 3, QLatin1Char('1')));
    QTest::keySequence(Window->Edit1, QKeySequence::Paste);
    // Exactly the bound is allowed: three characters were there and the paste brings the rest.
    EXPECT_EQ(Window->Edit1->text().size(), TEdit::MaxLength);

    // A key held down on the full field: one line for the whole burst, and not the paste's.
    for (int i = 0; i < 30; ++i) {
        QTest::sendKeyEvent(QTest::Click, Window->Edit1, Qt::Key_X, QStringLiteral("x"),
                            Qt::NoModifier);
    }
    EXPECT_EQ(Window->Edit1->text().size(), TEdit::MaxLength);
    // The 30 refused keys are one burst and give one line after a pause. The call below would tell
    // anything still pending, so the comparison of the whole list also proves that no second line
    // is waiting.
    ASSERT_TRUE(WaitForLines(2, 5000));
    Window->Edit1->TellLeftOut();
    EXPECT_EQ(Lines(), (TLines{PasteTooLongLine(TEdit::MaxLength + 3),
                               LeftOutLine(LeftOut(0, {}, 0, true))}));
}

// Every case starts from a set text and cursor and plays its keys in order. "word right" shows
// where a word ends for the field: from 0 the cursor goes past the operator to 3, so the "x" lands
// between "+" and "c".
TEST_F(WindowTest, EditingKeysDoWhatAPersonExpects) {
    struct TCase {
        const char* Name;
        QString Before;
        int Cursor;
        std::vector<QKeySequence> Keys;
        QString After;
        int CursorAfter;
    } const cases[] = {
        {"backspace", "ab+cd", 5, {QKeySequence(Qt::Key_Backspace)}, "ab+c", 4},
        {"delete", "ab+cd", 0, {QKeySequence(Qt::Key_Delete)}, "b+cd", 0},
        {"word left", "ab+cd", 5, {QKeySequence("Ctrl+Left"), Qt::Key_Backspace}, "abcd", 2},
        {"word right", "ab+cd", 0, {QKeySequence("Ctrl+Right"), QKeySequence("x")}, "ab+xcd", 4},
        {"select to start", "ab+cd", 5, {QKeySequence("Shift+Home"), QKeySequence("x")}, "x", 1},
        {"select a character",
         "ab+cd",
         1,
         {QKeySequence("Shift+Right"), QKeySequence("*")},
         "a*+cd",
         2},
        {"left ends a selection",
         "ab+cd",
         5,
         {QKeySequence("Shift+Left"), Qt::Key_Left},
         "ab+cd",
         4},
        {"typing is one undo step",
         "ab+cd",
         2,
         {QKeySequence("x"), QKeySequence("y"), QKeySequence::Undo},
         "ab+cd",
         2},
        {"redo",
         "ab+cd",
         2,
         {QKeySequence("x"), QKeySequence::Undo, QKeySequence::Redo},
         "abx+cd",
         3},
        {"undo a delete", "ab+cd", 5, {Qt::Key_Backspace, QKeySequence::Undo}, "ab+cd", 5},
        {"cut all", "ab+cd", 0, {QKeySequence::SelectAll, QKeySequence::Cut}, "", 0},
        {"enter types nothing", "ab", 2, {Qt::Key_Return}, "ab", 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Begins a case with its own text, whatever the case before left in the field, so that the
        // undo cases step back within their own keys.
        Window->Edit1->SetWindows1250Text(Windows1250FromQString(c.Before));
        Window->Edit1->setCursorPosition(c.Cursor);
        for (const QKeySequence& keys : c.Keys) {
            QTest::keySequence(Window->Edit1, keys);
        }
        EXPECT_EQ(Window->Edit1->text(), c.After);
        EXPECT_EQ(Window->Edit1->cursorPosition(), c.CursorAfter);
    }
    // The one case that writes to the clipboard is "cut all", and the case after it leaves the
    // clipboard alone, so what was cut can be checked here.
    EXPECT_EQ(QApplication::clipboard()->text(), "ab+cd") << "what \"cut all\" took";

    // A double click takes the word under the pointer; the menu speaks Polish.
    Window->Edit1->SetWindows1250Text("ab+cde");
    const int charWidth = Window->Edit1->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // The point lies about four characters into the text, past "ab+", which takes three, and so
    // inside "cde". The selection must stop at the operator.
    QTest::mouseDClick(Window->Edit1, Qt::LeftButton, {}, QPoint(5 + 4 * charWidth, 11));
    EXPECT_EQ(Window->Edit1->selectedText(), "cde");
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                offered << action->text();
            }
        }
        menu->close();
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                Window->Edit1->mapToGlobal(QPoint(5, 5)));
    // The timer queued above reads the menu and closes it from inside the menu's own loop, so the
    // captions are complete when this call returns.
    QApplication::sendEvent(Window->Edit1, &menuEvent);
    EXPECT_EQ(offered, (QStringList{"&Cofnij", "&Ponów", "Wy&tnij", "&Kopiuj", "&Wklej", "&Usuń",
                                    "Zaznacz &wszystko"}));
}

TEST_F(WindowTest, SelectedRowsAreCopied) {
    TypeInto(Window->Edit1, "ab+c");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    TListBox* list = Window->ListBox1;
    // Looked up at each call, since the rectangle depends on how the list is scrolled. The point
    // is in the viewport's coordinates, which is where the clicks are sent.
    auto rowCentre = [&](int row) {
        return list->visualRect(list->model()->index(row, 0)).center();
    };

    // A plain click, then Shift and then Ctrl build the selection of rows 1 to 3 and 6. The copy
    // takes them in list order, joined by line breaks with none after the last, which is why one
    // is added in the second comparison.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rowCentre(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, rowCentre(3));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(6));
    QTest::keySequence(list, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text(), "100 || 0\n010 || 0\n110 || 1\n011 || 1");

    QTest::keySequence(list, QKeySequence::SelectAll);
    QTest::keySequence(list, QKeySequence::Copy);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString() + "\n",
              "000 || 0\n100 || 0\n010 || 0\n110 || 1\n001 || 1\n101 || 1\n011 || 1\n111 || 1\n");
}

TEST_F(WindowTest, ContextMenuCopiesTheSelectionOrEverything) {
    TypeInto(Window->Edit1, "ą*a");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    TListBox* list = Window->ListBox1;
    // Selects the second row. The first entry then copies that row alone, while "Kopiuj wszystko"
    // copies both in spite of the selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(1, 0)).center());

    EXPECT_EQ(UseListMenu("Kopiuj").Entries,
              (QStringList{"Kopiuj", "Kopiuj wszystko", SaveAsEntry, StepsEntry, FormsEntry}));
    EXPECT_EQ(QApplication::clipboard()->text(), "1 || ą");
    UseListMenu("Kopiuj wszystko");
    EXPECT_EQ(QApplication::clipboard()->text(), "0 || ą*0\n1 || ą");
}

TEST_F(WindowTest, SaveAsIsOfferedOnlyForTheRowsOfATable) {
    // The dialog is left without a name: nothing is saved.
    AnswerFileDialog(QString(), 0);
    // On an empty list the forms window takes a column by its minterms.
    EXPECT_EQ(UseListMenu(SaveAsEntry).Enabled, QStringList{FormsEntry}) << "an empty list";
    TypeInto(Window->Edit1, "a**b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    EXPECT_EQ(UseListMenu(SaveAsEntry).Enabled, QStringList{"Kopiuj wszystko"}) << "an error line";
    // The two menus before had the entry disabled, and the keyboard cannot take a disabled entry,
    // so no dialog was asked for.
    EXPECT_EQ(Asked, 0);
    TypeInto(Window->Edit1, "a+b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    EXPECT_EQ(UseListMenu(SaveAsEntry).Enabled,
              (QStringList{"Kopiuj wszystko", SaveAsEntry, StepsEntry, FormsEntry}));
    EXPECT_EQ(Asked, 1);
    // The dialog was answered with an empty name, which means cancelled: no save starts and the
    // list gets no line about it.
    EXPECT_FALSE(Window->IsSaving());
    EXPECT_EQ(Lines(), (TLines{"00 || 0", "10 || 1", "01 || 1", "11 || 1"}));
    // Emptied from outside the window's runs, the list holds no table any more.
    Window->ListBox1->Items.Clear();
    // The line looks like a row but was not made by a run. What counts is whether the list still
    // holds a run's table, not what its lines look like.
    Window->ListBox1->Items.Add("0 || 1");
    EXPECT_EQ(UseListMenu(SaveAsEntry).Enabled, QStringList{"Kopiuj wszystko"});
    EXPECT_EQ(Asked, 1);
}

TEST_F(WindowTest, SaveAsWritesTheWholeTableAsCsv) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    TypeInto(Window->Edit1, "ab+c;a^b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_EQ(Lines(), TwoResults);
    // Neither a selected row nor a line after the table's rows changes what is saved.
    TListBox* list = Window->ListBox1;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(2, 0)).center());
    // One character more than an empty field could take, so the paste is refused whatever the
    // field holds and its line becomes the ninth, after the eight rows.
    QApplication::clipboard()->setText(QString(TEdit::MaxLength + 1, QLatin1Char('1')));
    QTest::keySequence(Window->Edit1, QKeySequence::Paste);
    ASSERT_EQ(Lines().size(), 9u) << "the refused paste says so in the list";

    // The name is the file system's UTF-8 in any locale.
    AnswerFileDialog(directory.filePath("tabela żółwia.csv"), 1);
    EXPECT_EQ(UseListMenu(SaveAsEntry).Enabled,
              (QStringList{"Kopiuj", "Kopiuj wszystko", SaveAsEntry, StepsEntry, FormsEntry}));
    ASSERT_TRUE(WaitForSaveEnd(10000));
    EXPECT_EQ(Asked, 1);
    EXPECT_EQ(OfferedFilters, "Tekst (*.txt);;CSV (*.csv);;TSV (*.tsv);;Markdown (*.md);;"
                              "LaTeX (*.tex);;JSON (*.json)");
    EXPECT_EQ(FirstFilter, "Tekst (*.txt)");
    // Opened through the standard library with the name's UTF-8 bytes written out, so a mistake
    // that Qt made alike when writing and reading a name would still be seen.
    std::ifstream saved(directory.path().toStdString() + "/tabela \xC5\xBC\xC3\xB3\xC5\x82wia.csv",
                        std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(saved), {}), "a,b,c,ab+c,a^b\r\n"
                                                                      "0,0,0,0,0\r\n"
                                                                      "1,0,0,0,1\r\n"
                                                                      "0,1,0,0,1\r\n"
                                                                      "1,1,0,1,0\r\n"
                                                                      "0,0,1,1,0\r\n"
                                                                      "1,0,1,1,1\r\n"
                                                                      "0,1,1,1,1\r\n"
                                                                      "1,1,1,1,0\r\n");
    EXPECT_EQ(FilesIn(directory.path()), QStringList{"tabela żółwia.csv"})
        << "no temporary file left";
    EXPECT_EQ(Lines().size(), 9u) << "a save that succeeds adds nothing to the list";
}

TEST_F(WindowTest, TheFormatFollowsATypedExtensionElseTheChosenFilter) {
    // Filter is the index among the filters offered. A known extension wins over it, in any letter
    // case. Without one the filter's extension is added, and "tabela." gets no second dot. An
    // unknown extension such as ".dat" stays in the name while the filter decides the contents. A
    // dot in a directory's name does not count as an extension.
    struct TCase {
        const char* Typed;
        int Filter;
        const char* Saved;
        TTableFormat Format;
    } const cases[] = {
        {"tabela.json", 1, "tabela.json", TTableFormat::Json},
        {"tabela.TeX", 0, "tabela.TeX", TTableFormat::Latex},
        {"tabela", 3, "tabela.md", TTableFormat::Markdown},
        {"tabela.", 2, "tabela.tsv", TTableFormat::Tsv},
        {"tabela.dat", 5, "tabela.dat", TTableFormat::Json},
        {"kropka.csv/tabela", 0, "kropka.csv/tabela.txt", TTableFormat::Text},
    };
    TypeInto(Window->Edit1, "ab+c;a^b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_EQ(Lines(), TwoResults);
    QString lastFilter = "Tekst (*.txt)";
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Typed);
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        // The last case saves inside this directory. It is made for the others too, where it goes
        // unnoticed, since the listing contains files only.
        ASSERT_TRUE(QDir(directory.path()).mkpath("kropka.csv"));
        AnswerFileDialog(directory.filePath(c.Typed), c.Filter);
        UseListMenu(SaveAsEntry);
        ASSERT_TRUE(WaitForSaveEnd(10000));
        EXPECT_EQ(FirstFilter, lastFilter) << "the dialog starts on the filter chosen last";
        // The filter chosen is remembered even when a typed extension overruled it: after
        // "tabela.json" with the CSV filter, the next dialog starts on CSV.
        lastFilter = OfferedFilters.split(";;").value(c.Filter);
        // The expected file is made by the same writer the save uses, from the rows as lines. The
        // test is thus about the name and the choice of format; the bytes of a format are spelt
        // out in the CSV test above.
        const TTableWriter writer(c.Format, "abc", "ab+c;a^b");
        std::string expected;
        writer.Begin(expected);
        for (const std::string& line : TwoResults) {
            writer.Row(line, expected);
        }
        writer.End(expected);
        EXPECT_EQ(FilesIn(directory.path()), QStringList{c.Saved});
        EXPECT_EQ(ReadFile(directory.filePath(c.Saved)), expected);
    }
    EXPECT_EQ(Lines(), TwoResults);
}

TEST_F(WindowTest, AFileOfALongNameIsReplacedKeepingItsPermissions) {
    TypeInto(Window->Edit1, "ab+c;a^b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_EQ(Lines(), TwoResults);
    QString polish;
    // Each of these letters takes two bytes in UTF-8, so 125 of them and ".txt" make 254 bytes in
    // 129 characters. The limit on a name is in bytes, and a check that counted characters would
    // take this one for short.
    for (int i = 0; i < 125; ++i) {
        polish += QStringFromUtf8(u8"ż");
    }
    // 255 and 254 bytes: a temporary name of seven bytes more cannot be made beside them.
    for (const QString& name : {QString(251, QLatin1Char('n')) + ".txt", polish + ".txt"}) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        const QString target = directory.filePath(name);
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stary plik\n");
        old.close();
        // Reading and writing for the owner alone, set before the save. A file replaced by a newly
        // made one would get the default permissions unless the old ones were carried over.
        const QFileDevice::Permissions kept = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        ASSERT_TRUE(QFile::setPermissions(target, kept));
        AnswerFileDialog(target, 0);
        UseListMenu(SaveAsEntry);
        ASSERT_TRUE(WaitForSaveEnd(10000));
        EXPECT_EQ(Lines(), TwoResults);
        EXPECT_EQ(FilesIn(directory.path()), QStringList{name});
        EXPECT_EQ(ReadFile(target), TextOf(TwoResults));
        // Qt also reports what the current user may do, in separate flags. They are masked out so
        // that the owner, group and other bits are what is compared.
        EXPECT_EQ(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  kept);
    }
}

TEST_F(WindowTest, AFileThatCannotBeWrittenIsNamedWithTheCauseAndNothingIsMade) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString root = directory.path();
    ASSERT_TRUE(QDir(root).mkpath("katalog.csv"));
    ASSERT_TRUE(QDir(root).mkpath("zamkniety"));
    QFile file(root + "/plik.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
#if !defined(_WIN32)
    // A link that points to itself, so following it can never arrive anywhere and the system gives
    // up with an error of its own.
    ASSERT_EQ(symlink("petla", (root + "/petla").toUtf8().constData()), 0);
#endif
    // Possible is false where the failure cannot be brought about, and the case is then skipped.
    // The causes are written in UTF-8 and converted for the expected line.
    struct TCase {
        QString Target;
        const char* Cause;
        bool Possible;
    } const cases[] = {
        {root + "/brak łąki/tabela.csv", "nie ma takiego katalogu", true},
        {root + "/katalog.csv", "to jest katalog", true},
        {root + "/plik.txt/tabela.csv", "część ścieżki nie jest katalogiem", true},
#if !defined(_WIN32)
        {root + "/petla/tabela.csv", "pętla dowiązań symbolicznych albo za dużo ich po drodze",
         true},
#endif
#if !defined(_WIN32)
        // Root may write anywhere, whatever the directory's permissions say.
        {root + "/zamkniety/tabela.csv", "brak uprawnień", geteuid() != 0},
#endif
#if defined(__linux__)
        // The directory is there; its file system makes no files in it.
        {"/proc/tabela.csv", "system plików nie pozwala tworzyć plików w tym katalogu",
         QFileInfo("/proc/self").exists()},
#endif
    };
    // Takes away the right to write, so the directory can be entered and listed but no file can be
    // made in it.
    ASSERT_TRUE(
        QFile::setPermissions(root + "/zamkniety", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QStringList filesBefore = FilesIn(root);
    TypeInto(Window->Edit1, "ab+c;a^b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_EQ(Lines(), TwoResults);
    // Grows by one line per failed save. The comparison covers the whole list, so the table's rows
    // must stay and each failure must add its line at the end, once.
    TLines expected = TwoResults;
    for (const TCase& c : cases) {
        if (!c.Possible) {
            continue;
        }
        SCOPED_TRACE(c.Cause);
        AnswerFileDialog(c.Target, 1);
        UseListMenu(SaveAsEntry);
        ASSERT_TRUE(WaitForSaveEnd(10000));
        expected.push_back(
            SaveFailedLine(FileNameForList(c.Target), Windows1250FromUtf8(c.Cause).Text));
        EXPECT_EQ(Lines(), expected);
        EXPECT_EQ(FilesIn(root), filesBefore);
    }
    // The lines that say so are no rows of the table.
    AnswerFileDialog(root + "/tabela", 0);
    UseListMenu(SaveAsEntry);
    ASSERT_TRUE(WaitForSaveEnd(10000));
    // The list now ends with the failure lines, yet the file holds the eight rows alone.
    EXPECT_EQ(ReadFile(root + "/tabela.txt"), TextOf(TwoResults));
    QFile::setPermissions(root + "/zamkniety",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

#if defined(__linux__)
namespace {

// The names of the entries of a directory that were opened or read, from an inotify watch.
QStringList OpenedEntries(int watch) {
    QStringList names;
    // Aligned for the event structure, because the bytes read are looked at in place through a
    // pointer to it.
    alignas(inotify_event) char buffer[1 << 16];
    ssize_t length = 0;
    // The descriptor was made non-blocking, so once the events run out the read fails instead of
    // waiting and the loop ends.
    while ((length = read(watch, buffer, sizeof buffer)) > 0) {
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An event about the watched directory itself has no name, and listing that directory
            // is what the dialog is there for. Subdirectories are left out as well, so what
            // remains are files.
            if (event->len > 0 && (event->mask & IN_ISDIR) == 0) {
                names << QString::fromUtf8(event->name);
            }
            // Events vary in length: the name field follows the fixed part, and `len` includes its
            // padding. Stepping by the structure's size alone would land inside a name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    names.removeDuplicates();
    return names;
}

} // namespace

// The dialog of "Zapisz jako…" lists a directory without opening any of its files: a named
// pipe, which holds up for good whoever opens it to read (as a file of /proc does), and a
// file whose type only its contents could tell (Qt's own provider of types reads it). Its
// words are Polish in any locale.
TEST_F(WindowTest, TheSaveDialogOpensNoFileOfItsDirectoryAndSpeaksPolish) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString root = directory.path();
    const QByteArray pipe = QFile::encodeName(root + "/potok");
    // Whoever opens a pipe like this to read is held until a writer comes, so a dialog that looked
    // into the files would hang here.
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    {
        QFile pdf(root + "/dokument");
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
    }
    TypeInto(Window->Edit1, "ab+c;a^b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_EQ(Lines(), TwoResults);
    // The dialog starts where the last save went.
    AnswerFileDialog(root + "/tabela.txt", 0);
    UseListMenu(SaveAsEntry);
    ASSERT_TRUE(WaitForSaveEnd(10000));
    ASSERT_EQ(ReadFile(root + "/tabela.txt"), TextOf(TwoResults));

    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0) << std::strerror(errno);
    // The watch starts after the save above, so the file's own writing and the test's reading of
    // it are not among the events.
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(root).constData(), IN_OPEN | IN_ACCESS), 0)
        << std::strerror(errno);
    // A reader held up by the pipe is let go, so that the test fails rather than hangs.
    std::atomic<bool> stop{false};
    // Opening the write end without blocking succeeds only when somebody has the pipe open for
    // reading. A success is therefore the proof that the dialog opened it, and at the same time it
    // frees the reader.
    std::atomic<bool> pipeOpened{false};
    // This thread has to be joined before the function is left, as destroying a running thread
    // object ends the program. That is why no ASSERT stands between here and the join: one that
    // failed would return early.
    std::thread writer([&] {
        while (!stop) {
            const int end = open(pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (end >= 0) {
                pipeOpened = true;
                close(end);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    struct TSeen {
        bool Opened = false;
        bool Listed = false;
        QString Size, Type, Date, SizeHeader, Accept, Cancel;
    } seen;
    QElapsedTimer clock;
    clock.start();
    // The dialog keeps the menu call from returning until it is closed, so the test watches it
    // from a timer that fires inside the dialog's own event loop.
    QTimer look;
    look.setInterval(20);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            return;
        }
        seen.Opened = true;
        auto* files = dialog->findChild<QFileSystemModel*>();
        QAbstractItemModel* shown = dialog->proxyModel();
        // The dialog may show its file model directly or through a proxy. The column texts are
        // asked of whichever is shown, because the wording a person sees may be made in the proxy;
        // an index of the file model has to be mapped to it first.
        if (shown == nullptr) {
            shown = files;
        }
        auto text = [&](const QString& name, int column) {
            QModelIndex index = files->index(root + "/" + name, column);
            if (dialog->proxyModel() != nullptr) {
                index = dialog->proxyModel()->mapFromSource(index);
            }
            return shown->data(index, Qt::DisplayRole).toString();
        };
        if (files != nullptr) {
            seen.Size = text("tabela.txt", 1);
            seen.Type = text("tabela.txt", 2);
            seen.Date = text("tabela.txt", 3);
            seen.SizeHeader = shown->headerData(1, Qt::Horizontal).toString();
            // The directory is read in the background, so on the first looks the row may not be
            // there yet. A type text that is no longer empty is taken as the sign that the entry
            // has arrived.
            seen.Listed = !seen.Type.isEmpty();
        }
        seen.Accept = dialog->labelText(QFileDialog::Accept);
        seen.Cancel = dialog->labelText(QFileDialog::Reject);
        // Rejects the dialog once the texts are noted or after 10 seconds, so that a dialog that
        // lists nothing fails the checks below instead of holding up the test.
        if (seen.Listed || clock.elapsed() > 10000) {
            dialog->reject();
        }
    });
    look.start();
    Window->AskFileName = DefaultAskFileName;
    // Returns once the timer above has rejected the dialog. The thread is then stopped and joined
    // before its flag and the recorded events are read.
    UseListMenu(SaveAsEntry);
    look.stop();
    stop = true;
    writer.join();
    const QStringList opened = OpenedEntries(watch);
    close(watch);

    EXPECT_TRUE(seen.Opened) << "no file dialog";
    EXPECT_TRUE(seen.Listed) << "the directory was not listed within 10 s";
    EXPECT_FALSE(pipeOpened) << "the pipe was opened to be read";
    EXPECT_EQ(opened.join(' ').toStdString(), "") << "files of the directory were opened";
    // Eight lines of ten characters and a line break each make the 88 bytes.
    EXPECT_EQ(seen.Size.toStdString(), "88 bajtów");
    EXPECT_EQ(seen.Type.toStdString(), "Zwykły dokument tekstowy");
    EXPECT_EQ(seen.SizeHeader.toStdString(), "Rozmiar");
    EXPECT_EQ(seen.Date,
              QLocale(QLocale::Polish, QLocale::Poland)
                  .toString(QFileInfo(root + "/tabela.txt").lastModified(), QLocale::ShortFormat));
    EXPECT_EQ(seen.Accept.toStdString(), "&Zachowaj");
    EXPECT_EQ(seen.Cancel.toStdString(), "Anuluj");
    // Nothing chosen, nothing saved.
    EXPECT_EQ(Lines(), TwoResults);
    EXPECT_EQ(FilesIn(root), (QStringList{"dokument", "potok", "tabela.txt"}));
}
#endif

namespace {

// Waits, handling events, until the run has ended or the time is up.
bool WaitForRunEnd(TForm1& window, int milliseconds) {
    // Also used by tests that start a run of unknown length; the caller has to check the result,
    // since a run still going would make the list's contents a matter of chance.
    QElapsedTimer clock;
    clock.start();
    while (window.IsRunning() && clock.elapsed() < milliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return !window.IsRunning();
}

} // namespace

// Twenty variables give 2^20 rows, enough for a save to be still under way when its menu call
// returns. The test goes through a finished save, one stopped by Esc with a second refused
// meanwhile, and one cut off by closing the window, and looks after each at which files exist.
TEST_F(WindowTest, ABigSaveIsMadeOffTheWindowThreadAndEscOrClosingLeavesNoFile) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString root = directory.path();
    Window->Edit1->SetWindows1250Text("abcdefghijklmnopqrst");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_TRUE(WaitForRunEnd(*Window, 120000));
    const TLines table = Lines();
    ASSERT_EQ(table.size(), std::size_t{1} << 20);

    AnswerFileDialog(root + "/tabela.txt", 1);
    UseListMenu(SaveAsEntry);
    EXPECT_TRUE(Window->IsSaving()) << "the menu's handler returns before the file is written";
    ASSERT_TRUE(WaitForSaveEnd(60000));
    EXPECT_EQ(ReadFile(root + "/tabela.txt"), TextOf(table));

    // Esc while a file is written: the file already there stays as it was.
    {
        QFile old(root + "/stary.csv");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    AnswerFileDialog(root + "/stary.csv", 1);
    UseListMenu(SaveAsEntry);
    // Checked before the next step, because a save already finished would make the refusal and the
    // Esc below test nothing.
    ASSERT_TRUE(Window->IsSaving());
    // One save at a time.
    AnswerFileDialog(root + "/drugi.csv", 1);
    UseListMenu(SaveAsEntry);
    ASSERT_TRUE(Window->IsSaving());
    // The refused second save adds one line after the table, naming the file being written and not
    // the one asked for. The listing below shows that the second file was not made either.
    ASSERT_EQ(Window->ListBox1->Items.Count(), table.size() + 1);
    EXPECT_EQ(Window->ListBox1->Items.LineText(table.size()),
              SaveWhileSavingLine(FileNameForList(root + "/stary.csv")));
    QTest::keyClick(Window->ListBox1, Qt::Key_Escape);
    // Read right after the key, with no wait: the save has stopped by the time the key press
    // returns, and the directory can be compared at once.
    EXPECT_FALSE(Window->IsSaving());
    EXPECT_EQ(Window->ListBox1->Items.Count(), table.size() + 1) << "Esc on a save adds nothing";
    EXPECT_EQ(ReadFile(root + "/stary.csv"), "old");
    EXPECT_EQ(FilesIn(root), (QStringList{"stary.csv", "tabela.txt"}));

    // Closing the window while a file is written.
    AnswerFileDialog(root + "/nowy.json", 5);
    UseListMenu(SaveAsEntry);
    ASSERT_TRUE(Window->IsSaving());
    // The same two steps as in the teardown, done here because the directory has to be looked at
    // after the window is gone. Destroying the window must have stopped the writing and removed
    // its temporary file before it returns.
    Form1 = nullptr;
    Window.reset();
    EXPECT_EQ(FilesIn(root), (QStringList{"stary.csv", "tabela.txt"}));
}

// A header of megabytes, escaped in every cell, is written in pieces as it is made: the file
// is the same bytes as the table's writer makes at once.
TEST_F(WindowTest, ALongEscapedHeaderIsSavedWhole) {
    // A little over 1.5 million backslashes. They are no variables, so a and b are the only ones
    // and the table has four rows; nearly the whole size of the file comes from the expression in
    // its header and results.
    const std::string expression = "ab;" + std::string(std::size_t{3} << 19, '\\');
    Window->Edit1->SetWindows1250Text(expression);
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_TRUE(WaitForRunEnd(*Window, 60000));
    const TLines table = Lines();
    ASSERT_EQ(table.size(), 4u);
    for (TTableFormat format : {TTableFormat::Markdown, TTableFormat::Latex}) {
        SCOPED_TRACE(std::string(TableFormatName(format)));
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        // The format's number serves as the filter's index, so the filters have to be offered in
        // the order of the enumeration.
        AnswerFileDialog(directory.filePath("tabela"), static_cast<int>(format));
        UseListMenu(SaveAsEntry);
        ASSERT_TRUE(WaitForSaveEnd(30000));
        const TTableWriter writer(format, "ab", expression);
        std::string expected;
        writer.Begin(expected);
        for (const std::string& line : table) {
            writer.Row(line, expected);
        }
        writer.End(expected);
        const std::string saved = ReadFile(directory.filePath(
            QString("tabela.") + QString::fromLatin1(TableFormatExtension(format).data())));
        // The sizes are compared first, as a wrong length says more than a difference somewhere in
        // megabytes. The contents are compared inside a plain condition so that a failure does not
        // print both files.
        ASSERT_EQ(saved.size(), expected.size());
        EXPECT_TRUE(saved == expected) << "the file differs from the table";
    }
}

TEST_F(WindowTest, ATableKeptAsBitsIsSavedInEveryFormatAsItsLinesWouldBe) {
    // Compiled, so the list holds bits; the rows are made in runs from each format's row
    // template, past a line that follows the table. The second's rows are of a few widths.
    for (const std::string expression : {"(a+b)c;~d;;e^f>g=h", "~~(a+b)c d;e+ f^g h"}) {
        SCOPED_TRACE(expression);
        const std::optional<TCompiledTable> compiled =
            TCompiledTable::CompileWithChoices(expression, "abcdefgh");
        ASSERT_TRUE(compiled);
        // Holds the two expressions to their purpose: the one that starts with a bracket has rows
        // of a single shape, and the one that starts with "~~" has choices.
        EXPECT_EQ(compiled->Choices().empty(), expression.front() == '(');
        TestOneTableKeptAsBits(expression);
    }
}

// Compares the list with the table's plain lines, then saves it in the six formats and compares
// each file with what the writer makes from those lines. However the list keeps its rows, nothing
// of that may show in a file.
void WindowTest::TestOneTableKeptAsBits(const std::string& expression) {
    Window->Edit1->SetWindows1250Text(expression);
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_TRUE(WaitForRunEnd(*Window, 60000));
    const TLines table = Lines();
    ASSERT_EQ(table.size(), 256u);
    TLines made;
    // Default options, without asking for bits, give the reference that the list's own lines are
    // held against.
    TTableOptions plain;
    ProduceTable(expression, "abcdefgh", plain, [&](TRowBlock&& rows) {
        std::string scratch;
        for (std::size_t i = 0; i < rows.Count(); ++i) {
            made.emplace_back(rows.Line(i, scratch));
        }
    });
    ASSERT_TRUE(table == made) << "the list's lines are not the table's";
    QApplication::clipboard()->setText(QString(TEdit::MaxLength + 1, QLatin1Char('1')));
    QTest::keySequence(Window->Edit1, QKeySequence::Paste);
    // The refused paste puts a 257th line after the 256 rows, so a save that took the list's end
    // for the table's end would write one row too many.
    ASSERT_EQ(Lines().size(), 257u);
    for (int filter = 0; filter < 6; ++filter) {
        const TTableFormat format = static_cast<TTableFormat>(filter);
        SCOPED_TRACE(std::string(TableFormatName(format)));
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        AnswerFileDialog(directory.filePath("tabela"), filter);
        UseListMenu(SaveAsEntry);
        ASSERT_TRUE(WaitForSaveEnd(10000));
        const TTableWriter writer(format, "abcdefgh", expression);
        std::string expected;
        writer.Begin(expected);
        for (const std::string& line : table) {
            writer.Row(line, expected);
        }
        writer.End(expected);
        const QString saved = "tabela." + QString::fromLatin1(TableFormatExtension(format));
        EXPECT_EQ(FilesIn(directory.path()), QStringList{saved});
        EXPECT_EQ(ReadFile(directory.filePath(saved)), expected);
    }
}

TEST_F(WindowTest, NoSaveWhileTheTableIsMadeAndAStoppedTableSavesTheRowsItKept) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // Not compiled, for the empty group: 2^26 rows of text take seconds.
    TypeInto(Window->Edit1, "abcdefghijklmnopqrstuvwxyz()");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_TRUE(Window->IsRunning());
    QElapsedTimer clock;
    clock.start();
    while (Window->ListBox1->Items.Count() == 0 && clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    AnswerFileDialog(directory.filePath("tabela.txt"), 0);
    EXPECT_TRUE(UseListMenu(SaveAsEntry).Enabled.contains(SaveAsEntry));
    ASSERT_TRUE(Window->IsRunning()) << "2^26 rows take longer than that";
    // The entry is enabled during a run but choosing it brings a refusal instead of a dialog, so
    // the count of dialogs stays at 0.
    EXPECT_EQ(Asked, 0) << "no file is asked for";
    EXPECT_FALSE(Window->IsSaving());
    // Not among millions of rows, but over the list, clear of the progress bar, at once.
    EXPECT_TRUE(Window->Label3->isVisible());
    EXPECT_EQ(Window->Label3->text(), QStringFromWindows1250(SaveWhileRunningLine()));
    EXPECT_TRUE(Window->ListBox1->geometry().contains(Window->Label3->geometry()));
    EXPECT_FALSE(Window->Label3->geometry().intersects(Window->ProgressBar1->geometry()));
    // The last line of the list is still a row: the refusal was kept back and not put among the
    // rows still arriving.
    EXPECT_TRUE(Window->IsTableRow(Window->ListBox1->Items.Count() - 1));
    // A refused paste meanwhile: the latest line is the one shown.
    QApplication::clipboard()->setText(QString(TEdit::MaxLength + 1, QLatin1Char('1')));
    QTest::keySequence(Window->Edit1, QKeySequence::Paste);
    // The expression field holds 28 characters, the 26 letters and the empty group, and the
    // refusal counts them in with the pasted text.
    const std::string pasteRefusal = PasteTooLongLine(TEdit::MaxLength + 1 + 28);
    EXPECT_EQ(Window->Label3->text(), QStringFromWindows1250(pasteRefusal));

    // More rows may come before Esc stops the run.
    QTest::qWait(20);
    QTest::keyClick(Window->Edit1, Qt::Key_Escape);
    ASSERT_FALSE(Window->IsRunning());
    EXPECT_TRUE(Window->Label3->isHidden());
    TLines lines = Lines();
    ASSERT_GE(lines.size(), 3u);
    // The last three lines are the table's end and the two refusals kept back during the run; what
    // stands before them are the rows made. Their number varies with the speed of the machine, so
    // it is taken from the list and then checked against the number in the end line.
    const std::size_t rows = lines.size() - 3;
    // After the table's end, in the order they came.
    EXPECT_EQ(TLines(lines.end() - 3, lines.end()),
              (TLines{TableEndLine({TTableEnd::Cancelled, rows}, 26), SaveWhileRunningLine(),
                      pasteRefusal}));
    lines.resize(rows);

    UseListMenu(SaveAsEntry);
    ASSERT_TRUE(WaitForSaveEnd(60000));
    EXPECT_EQ(Asked, 1);
    // A table that was stopped can be saved, and the file holds the rows it had, without the three
    // lines after them.
    EXPECT_EQ(ReadFile(directory.filePath("tabela.txt")), TextOf(lines));
}

// Shows a large table from start to end: the key press returns while the rows are being made, the
// window takes typing meanwhile, and the finished list is reached to its last row. A few rows are
// then compared with a slower evaluation that works on one combination at a time.
TEST_F(WindowTest, LongRunGoesOnOffTheWindowThreadWithProgress) {
    const std::string expression = "(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l(m+n)~o+(p^q)r>s+t";
    TypeInto(Window->Edit1, QString::fromStdString(expression));
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_TRUE(Window->IsRunning()) << "a table of 2^20 rows is made in the background";
    // The handler has returned while the rows are still being made, and the fields take
    // typing meanwhile.
    QTest::keyClicks(Window->Edit2, "x");
    // The run wrote the twenty variables into the field when it started, and the typed "x" comes
    // after them. A field written again by the running table would lose it.
    EXPECT_EQ(Window->Edit2->text(), "abcdefghijklmnopqrstx");
    EXPECT_TRUE(Window->IsRunning());
    ASSERT_TRUE(WaitForRunEnd(*Window, 120000));
    EXPECT_TRUE(Window->ProgressBar1->isHidden());
    ASSERT_EQ(Window->ListBox1->Items.Count(), std::size_t{1} << 20);
    // The last row is a key press away, shown and hit where it is drawn.
    TListBox* list = Window->ListBox1;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    ASSERT_EQ(list->currentIndex().row(), (1 << 20) - 1);
    QRect last = list->visualRect(list->currentIndex());
    EXPECT_TRUE(list->viewport()->rect().contains(last));
    // Drawing and hit testing have to agree at the far end, where a row lies millions of pixels
    // down; the point in the middle of the drawn row must lead back to the same index.
    EXPECT_EQ(list->indexAt(last.center()), list->currentIndex());
    QTest::keyClick(list, Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_GT(list->selectionModel()->selectedRows().size(), 10);
    // Spot checks against substituting and evaluating one combination at a time.
    for (std::size_t row : {std::size_t{0}, std::size_t{1}, std::size_t{12345}, std::size_t{999999},
                            (std::size_t{1} << 20) - 1}) {
        std::string combination;
        for (int i = 0; i < 20; ++i) {
            // Bit i of the row's number is the value of variable i, the first variable lowest. Row
            // 12345 is 8192 + 4096 + 32 + 16 + 8 + 1, which gives "10011100000011000000".
            combination += (row >> i & 1) != 0 ? '1' : '0';
        }
        EXPECT_EQ(Window->ListBox1->Items.LineText(row),
                  combination + std::string(RowSeparator) +
                      EvaluateExpressionByRules(
                          SubstituteValues(expression, "abcdefghijklmnopqrst", combination)));
    }
}

TEST_F(WindowTest, EscapeCancelsAndSaysAfterHowManyRows) {
    // The empty group leaves the rows as they are and keeps the table from compiling: 2^26
    // rows of text take seconds.
    TypeInto(Window->Edit1, "abcdefghijklmnopqrstuvwxyz()");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_TRUE(Window->IsRunning());
    // Wait for the first rows (a slow build on a busy machine may take a while).
    QElapsedTimer clock;
    clock.start();
    // Waits for at least 400 ms and for at least one row, and gives up after a minute. The time is
    // needed because the progress bar is held back at first, and the rows because the end line is
    // checked against them.
    while ((clock.elapsed() < 400 || Window->ListBox1->Items.Count() == 0) &&
           clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(Window->IsRunning()) << "2^26 rows take longer than that";
    EXPECT_TRUE(Window->ProgressBar1->isVisible()) << "shown after about 200 ms";
    // The page's bar says the same of its count.
    EXPECT_EQ(Window->ProgressBar1->text(),
              QStringLiteral("%1 z 67108864 wierszy").arg(Window->ProgressBar1->value()));
    QTest::keyClick(Window->Edit1, Qt::Key_Escape);
    EXPECT_FALSE(Window->IsRunning());
    EXPECT_TRUE(Window->ProgressBar1->isHidden());
    // Counts the end line too. The table's rows are therefore count - 1, the number the end line
    // names, and the last of them stands at index count - 2.
    std::size_t count = Window->ListBox1->Items.Count();
    ASSERT_GE(count, 2u) << "rows made before Esc are kept";
    EXPECT_EQ(Window->ListBox1->Items.LineText(count - 1),
              TableEndLine({TTableEnd::Cancelled, count - 1}, 26));
    EXPECT_EQ(Window->ListBox1->Items.LineText(0), "00000000000000000000000000 || 0");
    // The rows kept are the first ones of the table, in order.
    std::string combination(26, '0');
    for (std::size_t i = 0; i < 26; ++i) {
        // The digits of the last row kept follow from its index. If a block had been lost or come
        // out of turn, the row at that place would show other digits.
        combination[i] = ((count - 2) >> i & 1) != 0 ? '1' : '0';
    }
    EXPECT_EQ(Window->ListBox1->Items.LineText(count - 2), combination + " || 0");
    // Nothing of the stopped run arrives later.
    QApplication::processEvents();
    EXPECT_EQ(Window->ListBox1->Items.Count(), count);
}

TEST_F(WindowTest, ANewRunCancelsTheOldOneFirst) {
    TypeInto(Window->Edit1, "abcdefghijklmnopqrstuvwxyz");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_TRUE(Window->IsRunning());
    // Typing works during the run and does not stop it; the shortcut below does, before it starts
    // the small table.
    TypeInto(Window->Edit1, "ab+c");
    QTest::keyClick(Window->Edit1, Qt::Key_U, Qt::AltModifier);
    // The old run is over and the new one, of eight rows, has been made within the key press.
    // Events are handled once more before comparing, so rows of the old run that were still queued
    // would show up.
    EXPECT_FALSE(Window->IsRunning());
    QApplication::processEvents();
    EXPECT_EQ(Lines(), AbPlusC);
}

TEST_F(WindowTest, ABigCopyIsMadeOffTheWindowThreadAndEscStopsIt) {
    Window->Edit1->SetWindows1250Text("abcdefghijklmnopqrst");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_TRUE(WaitForRunEnd(*Window, 120000));
    ASSERT_EQ(Window->ListBox1->Items.Count(), std::size_t{1} << 20);
    TListBox* list = Window->ListBox1;
    list->setFocus();
    QTest::keySequence(list, QKeySequence::SelectAll);
    QTest::keySequence(list, QKeySequence::Copy);
    EXPECT_TRUE(Window->IsCopying()) << "the key press is handled before the text is made";
    QElapsedTimer clock;
    clock.start();
    while (Window->IsCopying() && clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_FALSE(Window->IsCopying());
    const QString text = QApplication::clipboard()->text();
    // A line is 20 digits, the four characters of the separator and one result, 26 with its line
    // break; the last line has none.
    EXPECT_EQ(text.size(), (qsizetype{1} << 20) * 26 - 1);
    EXPECT_TRUE(text.startsWith("00000000000000000000 || 0\n10000000000000000000 || 0\n"));
    EXPECT_TRUE(text.endsWith("\n01111111111111111111 || 0\n11111111111111111111 || 1"));

    // Esc stops a copy: the clipboard keeps what it had, and the list stays as it was.
    QApplication::clipboard()->setText("untouched");
    QTest::keySequence(list, QKeySequence::Copy);
    // Makes sure that Esc meets a copy that is still being made. One already finished would have
    // replaced the clipboard's text and failed the check below for the wrong reason.
    ASSERT_TRUE(Window->IsCopying());
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(Window->IsCopying());
    // Gives a copy that had not really stopped the time to reach the clipboard.
    QTest::qWait(100);
    EXPECT_EQ(QApplication::clipboard()->text(), "untouched");
    EXPECT_EQ(Window->ListBox1->Items.Count(), std::size_t{1} << 20);
}

TEST_F(WindowTest, ACostlyRunIsMadeOffTheWindowThreadWhateverItsRowCount) {
    // 4096 rows, few enough to have been made at once, but each evaluates some 30 KB.
    const std::string piece = "(a+b)(c^d)+~(e>f)=(g+h*i)^(j>k)+l;";
    std::string expression;
    // A piece has 34 characters, so 883 of them pass the bound. Each ends with a separator, and
    // the "a" added after the loop keeps the last expression from being empty.
    while (expression.size() < 30000) {
        expression += piece;
    }
    expression += "a";
    QApplication::clipboard()->setText(QString::fromStdString(expression));
    QTest::keySequence(Window->Edit1, QKeySequence::Paste);
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    EXPECT_TRUE(Window->IsRunning());
    ASSERT_TRUE(WaitForRunEnd(*Window, 120000));
    ASSERT_EQ(Window->ListBox1->Items.Count(), 4096u);
    const std::string variables = "abcdefghijkl";
    // The first row, the last and one between them are enough to compare, as each takes a
    // substitution and an evaluation of the whole text. They show that the twelve variables stand
    // in the right places.
    for (std::size_t row : {std::size_t{0}, std::size_t{1234}, std::size_t{4095}}) {
        std::string combination;
        for (std::size_t i = 0; i < variables.size(); ++i) {
            combination += (row >> i & 1) != 0 ? '1' : '0';
        }
        EXPECT_EQ(Window->ListBox1->Items.LineText(row),
                  combination + " || " +
                      EvaluateExpression(SubstituteValues(expression, variables, combination)));
    }
}

TEST_F(WindowTest, DeeplyNestedGroupsAreEvaluatedOffTheWindowThread) {
    // 128 KB, four rows: few bytes for a table, but every ')' meets the result of the group
    // inside it, which the rules reduce again.
    std::string expression;
    for (int i = 0; i < 1 << 15; ++i) {
        expression += "( a+ ";
    }
    expression += "b";
    for (int i = 0; i < 1 << 15; ++i) {
        expression += " )";
    }
    QApplication::clipboard()->setText(QString::fromStdString(expression));
    QTest::keySequence(Window->Edit1, QKeySequence::Paste);
    // The field has to hold the whole paste, because a shortened one would have unbalanced
    // brackets and be refused before any evaluation.
    ASSERT_EQ(Window->Edit1->text().size(), static_cast<qsizetype>(expression.size()));
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    EXPECT_TRUE(Window->IsRunning());
    ASSERT_TRUE(WaitForRunEnd(*Window, 120000));
    ASSERT_EQ(Window->ListBox1->Items.Count(), 4u);
    for (const std::string combination : {"00", "10", "01", "11"}) {
        // The first digit is the lowest bit of the row's number, so "10" is row 1 and "01" is row
        // 2.
        EXPECT_EQ(Window->ListBox1->Items.LineText(
                      static_cast<std::size_t>(combination[0] - '0' + 2 * (combination[1] - '0'))),
                  combination + " || " +
                      EvaluateExpression(SubstituteValues(expression, "ab", combination)));
    }
}

TEST_F(WindowTest, TheSizeBoundCountsWhatEveryRowCanGrowTo) {
    // The all-zero row is one digit, but every row with a = 1 keeps some 22 KB: 2^22 such rows
    // are far more than half of any machine this runs on.
    std::string expression;
    // The letter a stands thousands of times in the text and the other 21 letters once each, which
    // makes 22 variables. A bound that judged the table by its first row, where a is 0, would let
    // it through.
    for (int i = 0; i < 10900; ++i) {
        expression += "~~a";
    }
    expression += "bcdefghijklmnopqrstuv";
    Window->Edit1->SetWindows1250Text(expression);
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_TRUE(WaitForRunEnd(*Window, 60000));
    // Zero rows in the summary and one line in the list: the table is refused before a row is
    // made, and not stopped on the way.
    EXPECT_EQ(Lines(), TLines{TableEndLine({TTableEnd::TooLarge, 0}, 22)});
}

// The two expressions have 31 and 40 variables. The refusal is immediate, and the variables are
// still written to their field, so a person sees what was counted.
TEST_F(WindowTest, TooManyVariablesForTheList) {
    for (const std::string expression :
         {"abcdefghijklmnopqrstuvwxyzABCDE", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"}) {
        SCOPED_TRACE(expression);
        TypeInto(Window->Edit1, QString::fromStdString(expression));
        QTest::keyClick(Window->Edit1, Qt::Key_Return);
        EXPECT_FALSE(Window->IsRunning());
        EXPECT_EQ(Lines(), TLines{TableEndLine({TTableEnd::TooLarge, 0}, expression.size())});
        EXPECT_EQ(Window->Edit2->Windows1250Text(), expression);
    }
}

namespace {

// The windows of steps that the main window has open, in the order they were opened.
std::vector<TRoadForm*> RoadWindows(TForm1& window) {
    // Only visible windows are returned. A closed one stays a child of the main window until it is
    // deleted and has to be left out here; the function below counts it.
    std::vector<TRoadForm*> open;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        auto* steps = dynamic_cast<TRoadForm*>(child);
        if (steps != nullptr && steps->isVisible()) {
            open.push_back(steps);
        }
    }
    return open;
}

// Windows of steps that still exist, open or closed.
std::size_t RoadWindowsKept(TForm1& window) {
    std::size_t kept = 0;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        kept += dynamic_cast<TRoadForm*>(child) != nullptr ? 1 : 0;
    }
    return kept;
}

TLines LinesOf(const TListBox& list) {
    TLines lines;
    for (std::size_t i = 0; i < list.Items.Count(); ++i) {
        lines.emplace_back(list.Items.LineText(i));
    }
    return lines;
}

} // namespace

// A road starts with the expression after its values are put in, has one line per step and ends
// with the row as the table has it. In "~~0>0" the inner "~0" at position 1 becomes 1, then "~1"
// at 0 becomes 0, and "0>0" gives 1. Positions count from 0 in the text as it stood before the
// step.
TEST_F(WindowTest, ShowStepsListsTheRoadOfTheRowUnderThePointer) {
    struct TCase {
        const char* Expression;
        int Row;
        TLines Road;
    } const cases[] = {
        {"~~a>b",
         0,
         {"~~0>0", RuleLine(1, "~0", "~0", "1", 1, "~1>0"), RuleLine(2, "~1", "~1", "0", 0, "0>0"),
          RuleLine(7, ">", "0>0", "1", 0, "1"), "00 || 1"}},
        {"(a?)+b",
         0,
         {"(0?)+0", Windows1250FromUtf8("znacznik „?” od pozycji 1: (?)+0").Text,
          Windows1250FromUtf8("grupa od pozycji 0 zastąpiona wynikiem: ?+0").Text,
          Windows1250FromUtf8("znacznik „?” od pozycji 0: ?").Text, "00 || ?"}},
        {"(a*b)+a",
         1,
         {"(1*0)+1", RuleLine(4, "*", "1*", "", 1, "(0)+1"),
          Windows1250FromUtf8("grupa od pozycji 0 zastąpiona wynikiem: 0+1").Text,
          RuleLine(5, "+", "0+", "", 0, "1"), "10 || 1"}},
        {"ab^a",
         3,
         {"11^1", RuleLine(3, "zestawienie", "11", "1", 0, "1^1"),
          RuleLine(6, "^", "1^1", "0", 0, "0"), "11 || 0"}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Expression);
        TypeInto(Window->Edit1, test.Expression);
        QTest::keyClick(Window->Edit1, Qt::Key_Return);
        TListBox* list = Window->ListBox1;
        // The menu is opened at the middle of this row, and nothing is selected, so the entry must
        // go by the row under the pointer. That is also why "Kopiuj" is missing from the enabled
        // entries.
        const QPoint row = list->visualRect(list->model()->index(test.Row, 0)).center();
        EXPECT_EQ(UseListMenu(StepsEntry, row).Enabled,
                  (QStringList{"Kopiuj wszystko", SaveAsEntry, StepsEntry, FormsEntry}));
        std::vector<TRoadForm*> open = RoadWindows(*Window);
        ASSERT_EQ(open.size(), 1u);
        TRoadForm* steps = open.front();
        EXPECT_EQ(LinesOf(*steps->ListBox1), test.Road);
        EXPECT_EQ(test.Road.back(), Lines().at(static_cast<std::size_t>(test.Row)))
            << "the last line is the row as the table shows it";
        // The four expressions have two variables each, so the first two characters of a row are
        // its digits.
        EXPECT_EQ(steps->windowTitle().toStdString(),
                  "Kroki wiersza " + test.Road.back().substr(0, 2));
        EXPECT_TRUE(steps->isWindow());
        EXPECT_FALSE(steps->isModal());
        EXPECT_EQ(steps->ListBox1->font().family(), list->font().family());

        // The lines can be copied from the window.
        QApplication::setActiveWindow(steps);
        // The window of steps has been made active before, since a shortcut sent to a window that
        // is not active may find no receiver.
        QTest::keySequence(steps->ListBox1, QKeySequence::SelectAll);
        QTest::keySequence(steps->ListBox1, QKeySequence::Copy);
        std::string joined;
        for (const std::string& line : test.Road) {
            joined += Utf8FromWindows1250(line) + "\n";
        }
        EXPECT_EQ(QApplication::clipboard()->text().toStdString() + "\n", joined);

        // Esc closes the window of steps and nothing else.
        QTest::keyClick(steps->ListBox1, Qt::Key_Escape);
        EXPECT_TRUE(RoadWindows(*Window).empty());
        // A widget deleted later is freed when its deferred event is handled, and plain event
        // handling does not do that in every case, so these events are sent explicitly before
        // counting.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(RoadWindowsKept(*Window), 0u) << "a closed window is freed";
        EXPECT_TRUE(Window->isVisible());
        // Gives the activation back to the main window, which the next case types into.
        QApplication::setActiveWindow(Window.get());
    }
}

TEST_F(WindowTest, ShowStepsIsOfferedOnlyForARowOfTheTable) {
    TypeInto(Window->Edit1, "a**b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    EXPECT_EQ(UseListMenu(StepsEntry).Enabled, QStringList{"Kopiuj wszystko"}) << "an error line";

    TypeInto(Window->Edit1, "a+b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    TListBox* list = Window->ListBox1;
    // Sixty pixels below the middle of the last row. Rows are 14 pixels high, so the point is in
    // the empty part of the list, where no row can be meant.
    const QPoint belowTheRows =
        list->visualRect(list->model()->index(3, 0)).center() + QPoint(0, 60);
    EXPECT_EQ(UseListMenu(StepsEntry, belowTheRows).Enabled,
              (QStringList{"Kopiuj wszystko", SaveAsEntry, FormsEntry}))
        << "no row under the pointer";
    // A line that came among the rows is no row of the table.
    Window->ListBox1->Items.Add("0 || 1");
    // The added line stands directly after the four rows, under the pointer like them, but outside
    // the table.
    const QPoint added = list->visualRect(list->model()->index(4, 0)).center();
    EXPECT_EQ(UseListMenu(StepsEntry, added).Enabled,
              (QStringList{"Kopiuj wszystko", SaveAsEntry, FormsEntry}));
    EXPECT_TRUE(RoadWindows(*Window).empty());
}

TEST_F(WindowTest, ShowStepsFromTheKeyboardTakesTheCurrentRow) {
    TypeInto(Window->Edit1, "a>b");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    TListBox* list = Window->ListBox1;
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    QTest::keyClick(list, Qt::Key_Down);
    // The keyboard has moved the current row to 1, while the menu event below carries a point on
    // row 3. Steps for "11" instead of "10" would mean that the pointer had been followed.
    ASSERT_EQ(list->currentIndex().row(), 1);
    // The pointer rests on row 3.
    UseListMenuFromKeyboard(StepsEntry, list->visualRect(list->model()->index(3, 0)).center());
    std::vector<TRoadForm*> open = RoadWindows(*Window);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(LinesOf(*open.front()->ListBox1),
              (TLines{"1>0", RuleLine(7, ">", "1>0", "0", 0, "0"), "10 || 0"}));
    // The main window goes on working while the window of steps is open.
    TypeInto(Window->Edit1, "~a");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    EXPECT_EQ(Lines(), (TLines{"0 || 1", "1 || 0"}));
    // The window of steps keeps what it showed although the list behind it now holds another
    // table.
    EXPECT_EQ(RoadWindows(*Window).size(), 1u);
}

TEST_F(WindowTest, ShowStepsWorksWhileABigTableIsStillMade) {
    // Not compiled, for the empty group: 2^26 rows of text take seconds.
    TypeInto(Window->Edit1, "abcdefghijklmnopqrstuvwxyz()");
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_TRUE(Window->IsRunning());
    QElapsedTimer clock;
    clock.start();
    // Two rows are needed, as the steps are asked for the second.
    while (Window->ListBox1->Items.Count() < 2 && clock.elapsed() < 60000) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    TListBox* list = Window->ListBox1;
    UseListMenu(StepsEntry, list->visualRect(list->model()->index(1, 0)).center());
    ASSERT_TRUE(Window->IsRunning()) << "2^26 rows take longer than that";
    std::vector<TRoadForm*> open = RoadWindows(*Window);
    ASSERT_EQ(open.size(), 1u);
    // "1" and 25 zeros: the zeros join one by one behind the 1, then "10" gives 0.
    std::string row = "1";
    row.append(25, '0');
    TLines road{row + "()", "grupa od pozycji 26 zast\xB9piona wynikiem: " + row};
    // Each step joins the first two zeros after the leading 1, at position 1, and shortens the
    // text by one. The texts go from 25 characters down to 2, which is 24 steps; the "10" that
    // remains is joined in the step after the loop.
    for (std::size_t length = 25; length >= 2; --length) {
        road.push_back(RuleLine(3, "zestawienie", "00", "0", 1, row.substr(0, length)));
    }
    road.push_back(RuleLine(3, "zestawienie", "10", "0", 0, "0"));
    road.push_back(row + " || 0");
    EXPECT_EQ(LinesOf(*open.front()->ListBox1), road);
    EXPECT_EQ(road.back(), Window->ListBox1->Items.LineText(1));
    // Esc in the window of steps leaves the run going.
    QApplication::setActiveWindow(open.front());
    QTest::keyClick(open.front()->ListBox1, Qt::Key_Escape);
    EXPECT_TRUE(RoadWindows(*Window).empty());
    EXPECT_TRUE(Window->IsRunning());
}

TEST_F(WindowTest, ALongRoadShowsItsFirstStepsAndTheResult) {
    std::string expression;
    for (int i = 0; i < 100000; ++i) {
        expression += "~a";
    }
    // Set directly: 200,000 characters typed as single key events would take long and would test
    // nothing more.
    Window->Edit1->SetWindows1250Text(expression);
    QTest::keyClick(Window->Edit1, Qt::Key_Return);
    ASSERT_TRUE(WaitForRunEnd(*Window, 60000));
    ASSERT_EQ(Lines().size(), 2u);
    UseListMenu(StepsEntry);
    std::vector<TRoadForm*> open = RoadWindows(*Window);
    ASSERT_EQ(open.size(), 1u);
    const TLines road = LinesOf(*open.front()->ListBox1);
    ASSERT_GE(road.size(), 4u);
    // Three lines are no steps: the substituted expression at the start, and at the end the note
    // on steps not shown and the row.
    const std::size_t shown = road.size() - 3;
    EXPECT_LT(shown, 100000u) << "the road has 100,000 steps of the first stage alone";
    std::string substituted;
    for (int i = 0; i < 100000; ++i) {
        substituted += "~0";
    }
    EXPECT_EQ(road.front(), substituted);
    std::size_t bytes = 0;
    for (std::size_t step = 0; step < shown; ++step) {
        // Each "~0" in turn, from the left, becomes "1".
        std::string text = std::string(step + 1, '1') + substituted.substr(2 * (step + 1));
        // Each step before this one has turned two characters into one, so the next "~0" stands at
        // the position equal to the number of steps made. Step 2 works at position 2 and leaves
        // "111" followed by the pairs not yet reached.
        EXPECT_EQ(road[step + 1], RuleLine(1, "~0", "~0", "1", step, text)) << "step " << step;
        bytes += road[step + 1].size();
    }
    // The budget bounds the text of the steps taken together. With lines this long it is used up
    // well before the 100,000 steps are listed, and the result is given all the same.
    EXPECT_LE(bytes, TRoadBudget{}.TextBytes);
    EXPECT_EQ(road[road.size() - 2],
              Windows1250FromUtf8(("dalsze kroki nie są pokazane (liczba pokazanych kroków: " +
                                   std::to_string(shown) + "); wynik: 1")
                                      .c_str())
                  .Text);
    EXPECT_EQ(road.back(), "0 || 1");
    EXPECT_EQ(road.back(), Lines().front());
}

TEST(QtText, TheCharactersKeptAreThoseTheConverterTakes) {
    std::vector<std::uint32_t> differ;
    for (std::uint32_t code = 0; code < 0x10000; ++code) {
        if (code >= 0xD800 && code < 0xE000) {
            continue;
        }
        const QString character(QChar(static_cast<char16_t>(code)));
        // Two separate ways of judging a character have to agree: the test the fields use on a
        // QString, and the conversion from UTF-8. Surrogates are skipped, as a half alone is no
        // character and has no UTF-8 form. Differences are collected, so a failure shows every
        // code at once.
        if (FitsWindows1250(character) != Windows1250FromUtf8(character.toStdString()).Ok) {
            differ.push_back(code);
        }
    }
    EXPECT_EQ(differ, std::vector<std::uint32_t>{});

    // Halves of a pair, alone, are no characters; a pair is one.
    const QString text = QStringLiteral("a😀ż") + QChar(0xD83D) + QStringLiteral("b") +
                         QChar(0xDE00) + QStringLiteral("中c");
    int position = 8;
    EXPECT_EQ(KeepWindows1250(text, &position), "ażbc");
    // Position 8 stands before the last "c" in the original, counted in UTF-16 units. Of what lies
    // before it three characters are kept, so the cursor has to move to 3 to stay at the same
    // place in the text.
    EXPECT_EQ(position, 3) << "after the b";
    // Counted as the page counts them: a half alone is U+FFFD.
    const TUnheld unheld = LeftOutOf(Utf16Of(text)).Unheld;
    EXPECT_EQ(unheld.Count, 4u);
    // Both lone halves count, which makes four left out, but they are the same replacement
    // character and are named once.
    EXPECT_EQ(unheld.Kinds, (std::vector<char32_t>{U'😀', 0xFFFD, U'中'}));
}

TEST(ListItems, StoreLinesOneByOneAndInBlocks) {
    TListItems items(nullptr);
    std::vector<std::string> expected;
    // Adds the line to the list and to the plain copy it is compared with, so the two cannot drift
    // apart.
    auto add = [&](const std::string& line) {
        items.Add(line);
        expected.push_back(line);
    };
    add("first");
    add(std::string(3 << 20, 'x')); // longer than an open block
    TRowBlock block;
    for (int i = 0; i < 100000; ++i) {
        // The length varies from row to row, so the ends of the lines have to be stored and cannot
        // be worked out from the row's number.
        std::string line =
            std::to_string(i) + " || " + std::string(static_cast<std::size_t>(i % 7), '1');
        block.AppendLine(line);
        expected.push_back(line);
    }
    items.AddBlock(std::move(block));
    // An empty line right after the block has to keep its place; dropping it would shift the
    // 50,000 lines that follow.
    add("");
    for (int i = 0; i < 50000; ++i) {
        add("after " + std::to_string(i));
    }
    ASSERT_EQ(items.Count(), expected.size());
    ASSERT_EQ(items.rowCount(), static_cast<int>(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Stops at the first difference. After a misplaced line the ones behind it would differ as
        // well, and a message for each would bury the cause.
        if (items.LineText(i) != expected[i]) {
            FAIL() << "line " << i;
        }
    }
    items.Clear();
    // After clearing, the list is used again from index 0, which shows that no offset of the old
    // blocks is left over.
    EXPECT_EQ(items.Count(), 0u);
    items.Add("again");
    EXPECT_EQ(items.LineText(0), "again");
}

// A snapshot keeps the lines as they were while the list goes on, and knows the bytes of any
// range without making them.
TEST(ListItems, SnapshotsKeepTheirLinesAndCountTheirBytes) {
    TListItems items(nullptr);
    items.Add("first");
    items.Add(std::string(3 << 20, 'x'));
    TListSnapshot before = items.Snapshot();
    TRowBlock block;
    for (int i = 0; i < 1000; ++i) {
        block.AppendLine(std::to_string(i) + " || 1");
    }
    items.AddBlock(std::move(block));
    for (int i = 0; i < 100; ++i) {
        items.Add("after " + std::to_string(i));
    }
    // Holds the 2 lines stored first, the block of 1000 and 100 more, 1102 in all. The line added
    // next must not appear in it, and the earlier snapshot must still have 2.
    TListSnapshot after = items.Snapshot();
    items.Add("later");
    ASSERT_EQ(before.Count(), 2u);
    std::string scratch;
    EXPECT_EQ(before.Line(0, scratch), "first");
    EXPECT_EQ(before.Line(1, scratch).size(), std::size_t{3} << 20);
    ASSERT_EQ(after.Count(), 1102u);
    EXPECT_EQ(after.Line(1101, scratch), "after 99");
    // Both ends of a range are included. The block of rows takes indices 2 to 1001, and the ranges
    // begin and end at its edges, cross them or stay within a single line, where a count off by
    // one would show.
    const TLineRange ranges[] = {{0, 0},      {0, 1},       {1, 1},       {1, 2},   {2, 1001},
                                 {500, 1050}, {1001, 1101}, {1101, 1101}, {0, 1101}};
    for (const TLineRange& range : ranges) {
        SCOPED_TRACE(std::to_string(range.First) + " to " + std::to_string(range.Last));
        std::uint64_t handed = 0;
        // The spans are added up as they are handed out, and the sum must equal the number worked
        // out without them. Returning true asks for the next span.
        after.ForEachSpan(range.First, range.Last, [&](std::string_view bytes, std::size_t) {
            handed += bytes.size();
            return true;
        });
        EXPECT_EQ(after.SpanBytes(range.First, range.Last), handed);
    }
}

TEST(ListItems, ClipboardTextOfASnapshot) {
    TListItems items(nullptr);
    // One line is written as two literals because a hexadecimal escape takes every hexadecimal
    // digit that follows: "\xF3d" would be read as one escape and not as a letter and a "d".
    for (const char* line : {"a",
                             "\xB3\xF3"
                             "d\xBC",
                             "skipped", "d", "e"}) {
        items.Add(line);
    }
    TListSnapshot snapshot = items.Snapshot();
    // The snapshot outlives what the list does afterwards.
    items.Clear();
    items.Add("new");
    const std::vector<TLineRange> ranges{{0, 1}, {3, 4}};
    TClipboardText text = MakeClipboardText(snapshot, ranges, 1000, nullptr, nullptr);
    EXPECT_FALSE(text.Refused);
    EXPECT_EQ(text.Lines, 4u);
    EXPECT_EQ(text.Utf8.toStdString(), "a\nłódĽ\nd\ne");
    // That is 13 bytes of UTF-8.
    EXPECT_FALSE(MakeClipboardText(snapshot, ranges, 13, nullptr, nullptr).Refused);
    // The bound counts UTF-8 bytes, where three of the letters take two each. Thirteen is still
    // accepted; with 12 the copy is refused whole and no partial text is left.
    TClipboardText refused = MakeClipboardText(snapshot, ranges, 12, nullptr, nullptr);
    EXPECT_TRUE(refused.Refused);
    EXPECT_TRUE(refused.Utf8.isEmpty());
}

TEST(ListItems, ClipboardTextOfRowsHeldAsBitsBesideStoredLines) {
    // Rows held as bits, over 2^17 rows and several runs of the copy, between stored lines
    // with letters that UTF-8 makes longer.
    TListItems items(nullptr);
    // Stored lines before and after the table make the copy pass from one kind of storage to the
    // other and back, and move the table's first row to index 1.
    items.Add("\xB3\xF3");
    TTableOptions options;
    options.Bits = true;
    ProduceTable("(a+b)c;d^e fghijklmnopq", "abcdefghijklmnopq", options,
                 [&](TRowBlock&& block) { items.AddBlock(std::move(block)); });
    items.Add("\xBC");
    TListSnapshot snapshot = items.Snapshot();
    ASSERT_EQ(snapshot.Count(), (std::size_t{1} << 17) + 2);
    bool bits = false;
    // Looks at the block that holds index 1, the table's first row. If the expression did not
    // compile, the rows would be plain text and the comparisons below would not reach the code
    // they are meant for.
    snapshot.ForEachBlock(1, 1, [&](const TRowBlock& rows, std::size_t, std::size_t) {
        bits = rows.Bits() != nullptr;
        return true;
    });
    ASSERT_TRUE(bits) << "the table is held as bits";
    // The whole list, a long range together with a single row, and the first line with a range
    // that runs to the very last. The last index is 131073, as the 131072 rows have a stored line
    // on each side.
    const std::vector<std::vector<TLineRange>> cases{
        {{0, snapshot.Count() - 1}}, {{5, 70000}, {100000, 100000}}, {{0, 0}, {130000, 131073}}};
    const TUtf8Encoder encoder;
    for (const std::vector<TLineRange>& ranges : cases) {
        SCOPED_TRACE(std::to_string(ranges.front().First) + " to " +
                     std::to_string(ranges.back().Last));
        std::string expected, scratch;
        for (const TLineRange& range : ranges) {
            for (std::size_t i = range.First; i <= range.Last; ++i) {
                encoder.Append(expected, snapshot.Line(i, scratch));
                expected += '\n';
            }
        }
        // Line breaks stand between lines, with none at the end. The length that remains is also
        // the tightest bound the copy must accept.
        expected.pop_back();
        const TClipboardText text =
            MakeClipboardText(snapshot, ranges, expected.size(), nullptr, nullptr);
        EXPECT_FALSE(text.Refused);
        EXPECT_TRUE(text.Utf8.toStdString() == expected) << "the copy differs from its lines";
        EXPECT_TRUE(
            MakeClipboardText(snapshot, ranges, expected.size() - 1, nullptr, nullptr).Refused)
            << "one byte less than the text";
    }
}

// A table of rows of a few widths held as bits, and its lines as the command line makes them.
struct TChoiceTable {
    std::string Expression;
    std::string Variables;
};

// The test framework finds this function by its name and uses it to print the parameter, so a
// failure names the expression and not the bytes of the structure.
void PrintTo(const TChoiceTable& table, std::ostream* out) {
    *out << table.Expression;
}

class ChoiceBitsTest : public testing::TestWithParam<TChoiceTable> {};

// Makes the table once as plain lines on one thread, and takes those as the reference. It then
// makes it again as bits, with one thread and with four, and compares the list's lines, two copies
// and a file in each of the six formats with the reference.
TEST_P(ChoiceBitsTest, LinesCopyAndSaveAreTheCommandLinesBytes) {
    const TChoiceTable& c = GetParam();
    const std::optional<TCompiledTable> compiled =
        TCompiledTable::CompileWithChoices(c.Expression, c.Variables);
    // Without choices the table would be of the one-width kind, and the rest would pass without
    // touching rows of several shapes.
    ASSERT_TRUE(compiled && !compiled->Choices().empty()) << "a table with choices";
    TLines expected;
    TTableOptions plain;
    plain.Threads = 1;
    ProduceTable(c.Expression, c.Variables, plain, [&](TRowBlock&& rows) {
        // The reference must not come from bits itself. A failure here leaves the callback alone,
        // and the missing lines are then caught by the count that follows.
        ASSERT_EQ(rows.Bits(), nullptr);
        std::string scratch;
        for (std::size_t i = 0; i < rows.Count(); ++i) {
            expected.emplace_back(rows.Line(i, scratch));
        }
    });
    ASSERT_EQ(expected.size(), std::size_t{1} << c.Variables.size());
    std::size_t longest = 0;
    std::string joined;
    for (const std::string& line : expected) {
        longest = std::max(longest, line.size());
        joined += line;
        joined += '\n';
    }
    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        TListItems items(nullptr);
        TTableOptions options;
        options.Bits = true;
        options.Threads = threads;
        // Small blocks on several threads: rows cut at words and blocks of every kind.
        options.PendingBytes = threads > 1 ? std::size_t{64} << 10 : options.PendingBytes;
        std::size_t blocks = 0;
        ProduceTable(c.Expression, c.Variables, options, [&](TRowBlock&& rows) {
            EXPECT_NE(rows.Bits(), nullptr) << "held as bits";
            ++blocks;
            items.AddBlock(std::move(rows));
        });
        ASSERT_EQ(items.Count(), expected.size());
        // With no list box behind the items, their width is reckoned at 7 pixels a character. The
        // first check shows that the width divides evenly, so the second can count in characters:
        // the longest line and two more.
        EXPECT_EQ(items.LongestLineWidth(), items.LongestLineWidth() / 7 * 7);
        EXPECT_EQ(static_cast<std::size_t>(items.LongestLineWidth() / 7), longest + 2)
            << "the scroll range is the longest shape's";
        std::string scratch;
        // Differences are counted and reported once, since a mistake in one shape would otherwise
        // give thousands of messages.
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            wrong += items.Line(i, scratch) != expected[i] ? 1 : 0;
        }
        EXPECT_EQ(wrong, 0u) << "lines unlike the command line's";
        const TListSnapshot snapshot = items.Snapshot();
        const std::size_t last = expected.size() - 1;
        // The second pair starts at row 1 and ends at row 70, neither a multiple of 64, so a copy
        // cannot rely on starting or stopping at a whole word of bits. In the table of 16 rows the
        // ranges are 1 to 15 and 10 to 15; they overlap, and the shared rows are expected twice.
        const std::vector<std::vector<TLineRange>> ranges{
            {{0, last}}, {{1, std::min<std::size_t>(last, 70)}, {last - 5, last}}};
        for (const std::vector<TLineRange>& range : ranges) {
            std::string wanted;
            for (const TLineRange& r : range) {
                for (std::size_t i = r.First; i <= r.Last; ++i) {
                    wanted += expected[i] + '\n';
                }
            }
            wanted.pop_back();
            const TClipboardText text =
                MakeClipboardText(snapshot, range, wanted.size(), nullptr, nullptr);
            EXPECT_FALSE(text.Refused);
            EXPECT_TRUE(text.Utf8.toStdString() == wanted)
                << "the copy of lines " << range.front().First << " on differs";
        }
        // Guards the test itself: if a large table came as a single block, the places where blocks
        // meet would go untested without anybody noticing. The table of 16 rows is exempt.
        if (blocks == 1 && threads > 1 && expected.size() >= 4096) {
            ADD_FAILURE() << "one block: the cuts between blocks are not reached";
        }
        QTemporaryDir directory;
        ASSERT_TRUE(directory.isValid());
        for (int f = 0; f < 6; ++f) {
            const auto format = static_cast<TTableFormat>(f);
            SCOPED_TRACE(std::string(TableFormatName(format)));
            const TTableWriter writer(format, c.Variables, c.Expression);
            std::string wanted;
            writer.Begin(wanted);
            for (const std::string& line : expected) {
                writer.Row(line, wanted);
            }
            writer.End(wanted);
            // The file is named by the format's number, with no extension. This writes through the
            // function below the window, where the writer decides the format and the name has no
            // say.
            const QString name = directory.filePath(QString::number(f));
            const TTableFileResult saved =
                WriteTableFile(name, writer, snapshot, {{0, last}}, nullptr, nullptr);
            ASSERT_TRUE(saved.Written) << saved.Failure.toStdString();
            EXPECT_TRUE(ReadFile(name) == wanted) << "the saved file differs";
        }
    }
}

// Tables of 4, 14 and 16 variables, which is 16, 16384 and 65536 rows. The last two are large
// enough for the check on the number of blocks.
INSTANTIATE_TEST_SUITE_P(
    ListItems, ChoiceBitsTest,
    testing::Values(TChoiceTable{"~~(a+b)c d;a+ b", "abcd"},
                    TChoiceTable{"~~a+b c d e;f^g h i j k l m n", "abcdefghijklmn"},
                    TChoiceTable{"a+ b;~~~(c>d)e f g h i j k l m n o p", "abcdefghijklmnop"}));

TEST(ListItems, AChoiceTableHeldAsBitsTakesWhatATableOfOneWidthDoes) {
    // 2^20 rows, as bits of the choice's key beside the digits, against the same table
    // without its leading '~~' (one width) and its lines.
    const std::string variables = "abcdefghijklmnopqrst";
    const std::string compiled = "(a+b)c d e f g h i j k l m n o p q r s t";
    // Makes the table and adds up what its blocks occupy. For bits it counts the capacity of the
    // words, as memory reserved but unused is held too; for lines it counts the text and the
    // offsets of their ends. It also checks that blocks of bits came exactly when they were asked
    // for.
    auto held = [&](const std::string& expression, bool bits) {
        TTableOptions options;
        options.Bits = bits;
        std::uint64_t bytes = 0;
        std::size_t bitBlocks = 0;
        ProduceTable(expression, variables, options, [&](TRowBlock&& rows) {
            if (const TBitRows* b = rows.Bits()) {
                bytes += b->Words.capacity() * sizeof(std::uint64_t);
                ++bitBlocks;
            }
            bytes += rows.Bytes().size() + rows.LineEnds().capacity() * sizeof(std::uint32_t);
        });
        EXPECT_EQ(bitBlocks > 0, bits) << expression;
        return bytes;
    };
    const std::uint64_t oneWidth = held(compiled, true);
    const std::uint64_t choice = held("~~" + compiled, true);
    const std::uint64_t lines = held("~~" + compiled, false);
    std::cout << "2^20 rows held: one width " << oneWidth << " B, choices " << choice
              << " B, their lines " << lines << " B\n";
    // The bits that tell a row's shape may add at most half to the table of one width.
    EXPECT_LE(choice, oneWidth + oneWidth / 2) << "a bit more for the choice's key";
    EXPECT_LT(choice * 8, lines) << "a bit a digit, not a byte a character";
}

TEST(WindowMessages, TheCatalogueLinesForTheWindowsFields) {
    // The catalogue's lines are read in the core's tests; here, that the window's fields
    // state their own length.
    const std::pair<std::string, std::string> cases[] = {
        {PasteTooLongLine(4194307),
         "Wklejony tekst ma 4194307 znaków; pole mieści najwyżej 4194304. Pole pozostało bez "
         "zmian."},
        {LeftOutLine(LeftOut(0, {}, 0, true)),
         "Pole jest pełne: mieści najwyżej 4194304 znaki; dalszych znaków nie dopisano."},
    };
    for (const auto& [line, utf8] : cases) {
        // These overloads take no length, so the number in the text shows which bound the window's
        // fields pass on. The first length is three over that bound.
        EXPECT_EQ(line, Windows1250FromUtf8(utf8).Text);
    }
}

#if !defined(_WIN32)
TEST(Locale, TheCharacterTypeIsUtf8InAnyLocaleAndEveryOtherCategoryStays) {
    const char* const variables[] = {
        "LANG",        "LC_ALL",       "LC_CTYPE",       "LC_COLLATE",       "LC_MESSAGES",
        "LC_MONETARY", "LC_NUMERIC",   "LC_TIME",        "LC_PAPER",         "LC_NAME",
        "LC_ADDRESS",  "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"};
    // An optional keeps an unset variable apart from one set to an empty string, as the two are
    // put back in different ways. The values are copied, because the pointer from getenv need not
    // survive later changes to the environment.
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const char* variable : variables) {
        const char* value = std::getenv(variable);
        saved.emplace_back(variable,
                           value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    // Asks the C library for the locale and gives it back at once. The process's own locale is not
    // touched, so this can be done before the cases.
    auto exists = [](const char* name) {
        locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
        if (locale != nullptr) {
            freelocale(locale);
        }
        return locale != nullptr;
    };
    const bool polish = exists("pl_PL") && exists("pl_PL.UTF-8");
    // A null Lang or All means that the variable is not set, and an empty string that it is set to
    // nothing. CharacterType and Messages are the names of the locales in force afterwards.
    struct TCase {
        const char* Lang;
        const char* All;
        const char* CharacterType;
        const char* Messages;
        bool Polish;
    } const cases[] = {
        // A fresh system's POSIX locale, and the same asked for by name.
        {nullptr, nullptr, "C.UTF-8", "C", false},
        {"", nullptr, "C.UTF-8", "C", false},
        {nullptr, "C", "C.UTF-8", "C", false},
        // A locale the system does not have: the C library stays in the C locale.
        {"xx_YY", nullptr, "C.UTF-8", "C", false},
        {"C.UTF-8", nullptr, "C.UTF-8", "C.UTF-8", false},
        {"pl_PL", nullptr, "pl_PL.UTF-8", "pl_PL", true},
        {"C", "pl_PL", "pl_PL.UTF-8", "pl_PL", true},
        {"pl_PL.UTF-8", nullptr, "pl_PL.UTF-8", "pl_PL.UTF-8", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string("LANG=") + (c.Lang != nullptr ? c.Lang : "(unset)") +
                     " LC_ALL=" + (c.All != nullptr ? c.All : "(unset)"));
        if (c.Polish && !polish) {
            std::cout << "pl_PL and pl_PL.UTF-8 are not both installed: case skipped\n";
            continue;
        }
        // Clears the categories too, so that nothing but the case's own LANG and LC_ALL decides,
        // whatever the machine running the test has set.
        for (const char* variable : variables) {
            unsetenv(variable);
        }
        if (c.Lang != nullptr) {
            setenv("LANG", c.Lang, 1);
        }
        if (c.All != nullptr) {
            setenv("LC_ALL", c.All, 1);
        }
        // LC_ALL outranks LC_CTYPE for as long as it is set. In the case with LC_ALL "pl_PL" the
        // character type must still become "pl_PL.UTF-8" while the messages stay "pl_PL", so the
        // function has to change the environment and not just the locale of the moment.
        EXPECT_EQ(UseUtf8CharacterType(), c.CharacterType);
        // What the application object then does.
        std::setlocale(LC_ALL, "");
        EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
        EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), c.CharacterType);
        EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), c.Messages);
        // Numbers stand here for the other categories and are expected in the same locale as the
        // messages.
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), c.Messages);
    }
    // The environment belongs to the whole process, so the variables are put back before other
    // tests run, and the ones that were not set are removed again.
    for (const auto& [variable, value] : saved) {
        if (value) {
            setenv(variable.c_str(), value->c_str(), 1);
        } else {
            unsetenv(variable.c_str());
        }
    }
    // Repeats the two steps of a start on the restored environment, so later tests run in a locale
    // chosen the same way and not in that of the last case.
    UseUtf8CharacterType();
    std::setlocale(LC_ALL, "");
}
#endif
