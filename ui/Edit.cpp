/*
 * Draws and edits one line of Windows-1250 text in a widget of its own, one character to a cell of
 * fixed width. Typed keys, pastes and input method commits meet in Insert, which drops what the
 * code page or the single line can't hold and checks the length; Replace then changes Content and
 * records an undo step, and undo and redo replay steps through Apply. Cursor and Anchor are the
 * two ends of the selection, equal when nothing is selected, and FirstShown is the first column in
 * view. Code that moves them or changes Content must then call KeepCursorVisible, which sets
 * FirstShown for painting and the mouse, as well as Announce for screen readers and update for the
 * repaint. Characters left out while typing are tallied and told together after a pause, those of
 * a paste at once.
 */
#include "ui/Edit.h"

#include "ui/QtText.h"

#include "ui/Accessible.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

using namespace Analizator;

namespace {

// Room between the frame and the text, as a standard edit box leaves it.
constexpr int HorizontalMargin = 2;
// Undo keeps at most this many steps, holding at most this many characters together.
constexpr std::size_t UndoStepLimit = 100;
// Twice MaxLength, because a step that replaces a full box with another full text holds both
// texts, MaxLength characters each, and must still fit to be undone.
constexpr qsizetype UndoCharacterLimit = qsizetype{TEdit::MaxLength} * 2;
// What input methods are shown of the text around the cursor.
constexpr int SurroundingChars = 512;

// The rule for where words end, shared by the word moves, the word deletions and the double click.
// Letters with Polish marks count as letters; a hyphen or a dot ends a word.
bool IsWordCharacter(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Whether a key's text begins with a printable character; one beyond the 16-bit range (an
// emoji) comes as two halves, neither printable alone.
bool StartsPrintable(const QString& text) {
    // The UCS-4 conversion joins the two halves before the test, so a typed emoji gets as far as
    // Insert and is reported as left out instead of vanishing without a word. The texts of Enter,
    // Esc and Backspace are control characters and fail here.
    return !text.isEmpty() && QChar::isPrint(text.toUcs4().value(0));
}

} // namespace

// The owner must not be null: the box registers its place in the tab order there. Without
// WA_InputMethodEnabled Qt would send no input method events, and text composed by an input method
// would never arrive.
TEdit::TEdit(TForm* owner, int tabOrder) : QWidget(owner) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setCursor(Qt::IBeamCursor);
    setBackgroundRole(QPalette::Base);
    owner->RegisterTabStop(this, tabOrder);
    InstallAccessibleControls();
}

void TEdit::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void TEdit::SetFont(const TFontRequest& request) {
    setFont(MakeFont(request));
}

std::string TEdit::Windows1250Text() const {
    return Windows1250FromQString(Content);
}

// Replaces the text from the program's side, not as an edit: undo steps hold positions in the old
// text and would cut the new one in the wrong places, so both histories are dropped. The cursor
// goes to the end with nothing selected.
void TEdit::SetWindows1250Text(std::string_view text) {
    Content = QStringFromWindows1250(text);
    UndoSteps.clear();
    RedoSteps.clear();
    Cursor = Anchor = static_cast<int>(Content.size());
    FirstShown = 0;
    KeepCursorVisible();
    Announce(true);
    update();
}

void TEdit::SetHint(std::u8string_view hint) {
    HintText = std::u8string(hint);
    UpdateToolTip();
}

void TEdit::SetShowHint(bool show) {
    ShowHint = show;
    UpdateToolTip();
}

void TEdit::SetParentShowHint(bool parent) {
    ParentShowHint = parent;
    UpdateToolTip();
}

// ShowHint counts only while ParentShowHint is off; otherwise the tool tip is set to an empty
// string, which removes it. The three setters each call this, so they may be called in any order.
void TEdit::UpdateToolTip() {
    // Qt breaks tool tip lines at LF alone.
    QString shown = QStringFromUtf8(HintText);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    setToolTip(!ParentShowHint && ShowHint ? shown : QString());
}

void TEdit::setCursorPosition(int position) {
    MoveCursor(position, false);
}

QString TEdit::selectedText() const {
    return Content.mid(SelectionStart(), SelectionLength());
}

void TEdit::selectAll() {
    Anchor = 0;
    Cursor = static_cast<int>(Content.size());
    KeepCursorVisible();
    OfferSelection();
    Announce(false);
    update();
}

void TEdit::insert(const QString& text) {
    Insert(text, false);
}

// Takes text in place of the selection. `typed` decides how trouble is told: typed characters are
// added to a tally reported after a pause, while a paste is reported at once and refused whole
// when too long. The text is cut at its first line break, so "ab\ncd" leaves "ab" to insert.
void TEdit::Insert(const QString& text, bool typed) {
    TLeftOut leftOut;
    QString kept = text;
    qsizetype lineBreak = -1;
    for (qsizetype i = 0; i < kept.size() && lineBreak < 0; ++i) {
        if (kept.at(i) == QLatin1Char('\n') || kept.at(i) == QLatin1Char('\r')) {
            lineBreak = i;
        }
    }
    if (lineBreak >= 0) {
        kept.truncate(lineBreak);
    }
    if (lineBreak >= 0 || !FitsWindows1250(kept)) {
        // Counted by the rule the page shares, so that both say the same.
        leftOut = LeftOutOf(Utf16Of(text));
        kept = KeepWindows1250(kept);
    }
    // Measured after the filtering and without the selection that is about to go, so dropped
    // characters use up no room, and in a full box one character can still be typed over a
    // selected one.
    qsizetype length = Content.size() - SelectionLength() + kept.size();
    if (length > MaxLength) {
        if (typed) {
            leftOut.Full = true;
        } else {
            // The refusal says it all: nothing of the paste was taken.
            TellLeftOut();
            if (OnTooLong) {
                OnTooLong(static_cast<std::size_t>(length));
            }
            return;
        }
    } else if (!kept.isEmpty() || hasSelectedText()) {
        // An empty `kept` still goes through when something is selected: an input method that
        // replaces text with nothing relies on this to delete it. Only a single character put in
        // with no selection may join the undo step before it.
        bool typing = text.size() == 1 && !hasSelectedText();
        Replace(SelectionStart(), SelectionLength(), kept, typing);
    }
    if (leftOut.Empty()) {
        return;
    }
    if (typed) {
        TypedLeftOut.Add(leftOut);
        // Starting a running timer again begins its wait anew, so the report comes one BurstGap
        // after the last typed character that lost something, not once for each.
        Burst.start(BurstGap, this);
        return;
    }
    // Told in the order it happened.
    TellLeftOut();
    if (OnLeftOut) {
        OnLeftOut(leftOut);
    }
}

// Reports the tally of typed characters, if there is one, and ends the wait. Stopping the timer
// matters because it would otherwise fire again and again.
void TEdit::TellLeftOut() {
    Burst.stop();
    if (TypedLeftOut.Empty()) {
        return;
    }
    // The tally is emptied before the handler runs. If the handler shows a message and events go
    // on meanwhile, new losses start a tally of their own and these are not told twice.
    const TLeftOut leftOut = std::move(TypedLeftOut);
    TypedLeftOut = TLeftOut();
    if (OnLeftOut) {
        OnLeftOut(leftOut);
    }
}

void TEdit::copy() const {
    if (hasSelectedText()) {
        QApplication::clipboard()->setText(selectedText());
    }
}

void TEdit::cut() {
    if (hasSelectedText()) {
        copy();
        RemoveSelection();
    }
}

void TEdit::paste() {
    insert(QApplication::clipboard()->text());
}

void TEdit::undo() {
    Retrace(UndoSteps, RedoSteps, false);
}

void TEdit::redo() {
    Retrace(RedoSteps, UndoSteps, true);
}

// Takes the newest step off one history, applies it and puts it on the other. Positions in a step
// hold only for the text as it stood at that point, so steps must be replayed strictly last in,
// first out.
void TEdit::Retrace(std::vector<TStep>& from, std::vector<TStep>& to, bool forward) {
    if (from.empty()) {
        return;
    }
    TStep step = std::move(from.back());
    from.pop_back();
    Apply(step, forward);
    to.push_back(std::move(step));
}

// The one place where an edit changes Content and is recorded. `position` and `length` must lie
// within the text; the cursor ends after the inserted text with nothing selected.
void TEdit::Replace(int position, int length, const QString& text, bool typing) {
    TStep* last = UndoSteps.empty() ? nullptr : &UndoSteps.back();
    // Typing that goes on where the last step ended joins it, so one undo takes back the run. With
    // "abc" typed at 5, the step has Position 5 and three characters, and the next one at 8
    // matches 5 + 3. A step that removed something is not joined, so typing over a selection stays
    // apart from what follows.
    if (typing && last != nullptr && last->Removed.isEmpty() && !last->Inserted.isEmpty() &&
        last->Position + last->Inserted.size() == position && length == 0) {
        last->Inserted += text;
    } else {
        TStep step;
        step.Position = position;
        step.Removed = Content.mid(position, length);
        step.Inserted = text;
        step.CursorBefore = Cursor;
        step.AnchorBefore = Anchor;
        UndoSteps.push_back(std::move(step));
    }
    // The undone steps describe a text that this edit has just left behind, so they can't be
    // replayed any more.
    RedoSteps.clear();
    qsizetype kept = 0;
    std::size_t steps = 0;
    // Counts from the newest step back. The first step to pass a limit goes together with all
    // older ones: base() of a reverse iterator points just after its element, so the erased range
    // includes it. With 101 steps, `steps` reaches 100 at the oldest and that one alone is erased.
    for (auto step = UndoSteps.rbegin(); step != UndoSteps.rend(); ++step, ++steps) {
        kept += step->Removed.size() + step->Inserted.size();
        if (steps >= UndoStepLimit || kept > UndoCharacterLimit) {
            UndoSteps.erase(UndoSteps.begin(), step.base());
            break;
        }
    }
    Content.replace(position, length, text);
    Cursor = Anchor = position + static_cast<int>(text.size());
    KeepCursorVisible();
    RestartBlink();
    Announce(true);
    update();
}

// Replays a step without recording it. Forward puts Inserted where Removed was; backward does the
// opposite and brings back the cursor and selection from before the edit, so text deleted from a
// selection returns selected.
void TEdit::Apply(const TStep& step, bool forward) {
    const QString& from = forward ? step.Removed : step.Inserted;
    const QString& to = forward ? step.Inserted : step.Removed;
    Content.replace(step.Position, from.size(), to);
    if (forward) {
        Cursor = Anchor = step.Position + static_cast<int>(to.size());
    } else {
        Cursor = step.CursorBefore;
        Anchor = step.AnchorBefore;
    }
    KeepCursorVisible();
    Announce(true);
    update();
}

// Clamps the position, so callers may pass one step beyond either end, such as -1 from the left
// arrow at the start. With `select` the Anchor stays and the selection stretches from it; without,
// the selection is dropped.
void TEdit::MoveCursor(int position, bool select) {
    Cursor = std::clamp(position, 0, static_cast<int>(Content.size()));
    if (!select) {
        Anchor = Cursor;
    }
    KeepCursorVisible();
    RestartBlink();
    Announce(false);
    update();
}

void TEdit::RemoveSelection() {
    if (hasSelectedText()) {
        Replace(SelectionStart(), SelectionLength(), QString(), false);
    }
}

QRect TEdit::TextArea() const {
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return area.adjusted(HorizontalMargin, 0, -HorizontalMargin, 0);
}

// The digit's width stands for the whole fixed pitch. At least 1, since the width is a divisor in
// VisibleChars and IndexAt.
int TEdit::CharWidth() const {
    return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

int TEdit::VisibleChars() const {
    return std::max(1, TextArea().width() / CharWidth());
}

// Finds the gap between characters nearest to x, which is where the cursor goes. With cells 8
// wide, 3 pixels into a cell gives (3 + 4) / 8 = 0, the gap before it, and 4 pixels gives 1, the
// gap after it.
int TEdit::IndexAt(int x) const {
    int column = (x - TextArea().left() + CharWidth() / 2) / CharWidth();
    // Left of the text the column is -1 however far out the mouse is, so each mouse move of a drag
    // scrolls the text by one character. The division alone would round small negative distances
    // to 0 and not scroll at all.
    if (x < TextArea().left()) {
        column = -1;
    }
    return std::clamp(FirstShown + column, 0, static_cast<int>(Content.size()));
}

// Scrolls as little as needed. The cursor may stand at FirstShown + visible, the right edge after
// the last full cell. With 20 columns, FirstShown 0 and the cursor at 25, FirstShown becomes 5; if
// the text then shrinks to 22 characters, it falls back to 2.
void TEdit::KeepCursorVisible() {
    const int visible = VisibleChars();
    const int size = static_cast<int>(Content.size());
    if (Cursor < FirstShown) {
        FirstShown = Cursor;
    } else if (Cursor > FirstShown + visible) {
        FirstShown = Cursor - visible;
    }
    // No empty room on the right while text is hidden on the left.
    FirstShown = std::clamp(FirstShown, 0, std::max(0, size - visible));
    FirstShown = std::min(FirstShown, Cursor);
}

// Tells assistive technology of a change, after Content, Cursor and Anchor have their new values,
// since the events carry them. The early return spares the work when no such program is listening.
void TEdit::Announce(bool textChanged) {
    if (!QAccessible::isActive()) {
        return;
    }
    if (textChanged) {
        QAccessibleValueChangeEvent value(this, Content);
        QAccessible::updateAccessibility(&value);
    }
    if (hasSelectedText()) {
        QAccessibleTextSelectionEvent selection(this, SelectionStart(),
                                                SelectionStart() + SelectionLength());
        // The event would otherwise take the end of the range for the cursor. In a selection made
        // backwards, from 8 to 3, the cursor is at 3.
        selection.setCursorPosition(Cursor);
        QAccessible::updateAccessibility(&selection);
    } else {
        QAccessibleTextCursorEvent cursor(this, Cursor);
        QAccessible::updateAccessibility(&cursor);
    }
}

// Shows the cursor at once after a move or an edit, so that it can't be in its dark half while the
// user looks for it. The flash time covers a whole cycle, shown and hidden, hence the half; a time
// of 0 or less means a steady cursor.
void TEdit::RestartBlink() {
    CursorShown = true;
    if (hasFocus() && QApplication::cursorFlashTime() > 0) {
        Blink.start(QApplication::cursorFlashTime() / 2, this);
    }
}

// Hands the selected text to the selection clipboard, from which a middle click pastes on X11.
// Platforms without one are passed over. A drag calls this only on release, not for each move.
void TEdit::OfferSelection() const {
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && hasSelectedText()) {
        clipboard->setText(selectedText(), QClipboard::Selection);
    }
}

void TEdit::timerEvent(QTimerEvent* event) {
    if (event->timerId() == Blink.timerId()) {
        CursorShown = !CursorShown;
        update();
        return;
    }
    if (event->timerId() == Burst.timerId()) {
        TellLeftOut();
        return;
    }
    QWidget::timerEvent(event);
}

void TEdit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    option.rect = rect();
    option.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    option.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);

    const QRect area = TextArea();
    const int width = CharWidth();
    const QFontMetrics metrics = fontMetrics();
    // Centres the line of text in the area: with a height of 20, a font height of 17 and an ascent
    // of 13, the baseline lies (20 - 17 + 1) / 2 + 13 = 15 below the top.
    const int baseline = area.top() + (area.height() - metrics.height() + 1) / 2 + metrics.ascent();
    // The clip reaches into the margins so that a cursor at the right edge is still drawn. One
    // character more than fits is painted below, and the clip cuts it where the frame begins.
    painter.setClipRect(area.adjusted(-HorizontalMargin, 0, HorizontalMargin, 0));
    const int last = std::min(static_cast<int>(Content.size()), FirstShown + VisibleChars() + 1);
    const int selectionStart = SelectionStart();
    const int selectionEnd = selectionStart + SelectionLength();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    // One character per cell of the fixed pitch: the cursor and the mouse find each by its
    // column, whichever face draws it.
    for (int i = FirstShown; i < last; ++i) {
        QRect cell(area.left() + (i - FirstShown) * width, area.top(), width, area.height());
        bool selected = i >= selectionStart && i < selectionEnd;
        if (selected) {
            painter.fillRect(cell, palette().brush(group, QPalette::Highlight));
        }
        painter.setPen(palette().color(isEnabled() ? group : QPalette::Disabled,
                                       selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(QPoint(cell.left(), baseline), QString(Content.at(i)));
    }
    if (hasFocus() && CursorShown) {
        int x = area.left() + (Cursor - FirstShown) * width;
        painter.fillRect(QRect(x, area.top() + 1, 1, area.height() - 2),
                         palette().color(QPalette::Text));
    }
}

// Qt asks with ShortcutOverride before it looks for a shortcut. Accepting makes the key arrive in
// keyPressEvent as an ordinary press; without this, a window action on Ctrl+C or on a plain letter
// would take it from the box.
bool TEdit::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // Keys the box uses itself are not the window's shortcuts; Esc, Enter and Alt with a
        // letter stay the window's.
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        bool editing = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut) ||
                       key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll) ||
                       key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
        bool typing = StartsPrintable(key->text()) &&
                      (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) ==
                          Qt::NoModifier;
        if (editing || typing) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void TEdit::keyPressEvent(QKeyEvent* event) {
    struct TMove {
        QKeySequence::StandardKey Key;
        bool Select;
        int (*Target)(const TEdit&);
    };
    // Passes over what is not a word, then over the word, and stops at its start. In "ala ma kota"
    // with the cursor at 7, the space takes it to 6 and "ma" to 4.
    static const auto wordLeft = [](const TEdit& edit) {
        int i = edit.Cursor;
        while (i > 0 && !IsWordCharacter(edit.Content.at(i - 1))) {
            --i;
        }
        while (i > 0 && IsWordCharacter(edit.Content.at(i - 1))) {
            --i;
        }
        return i;
    };
    // The other way about: first the rest of the word, then the gap, so it stops where the next
    // word starts. In "ala ma kota" it goes from 0 past "ala" to 3 and past the space to 4.
    static const auto wordRight = [](const TEdit& edit) {
        int i = edit.Cursor;
        const int size = static_cast<int>(edit.Content.size());
        while (i < size && IsWordCharacter(edit.Content.at(i))) {
            ++i;
        }
        while (i < size && !IsWordCharacter(edit.Content.at(i))) {
            ++i;
        }
        return i;
    };
    // With a selection, a plain left arrow goes to its start and a plain right arrow to its end,
    // rather than one character from the cursor. The results may lie outside the text; MoveCursor
    // clamps them.
    static const auto left = [](const TEdit& edit) {
        return edit.hasSelectedText() ? edit.SelectionStart() : edit.Cursor - 1;
    };
    static const auto right = [](const TEdit& edit) {
        return edit.hasSelectedText() ? edit.SelectionStart() + edit.SelectionLength()
                                      : edit.Cursor + 1;
    };
    static const auto start = [](const TEdit&) { return 0; };
    static const auto end = [](const TEdit& edit) { return static_cast<int>(edit.Content.size()); };
    // The first match wins. Line, block and document lead to the same two places in a box of one
    // line, but platforms bind their keys to different ones of them, so all are listed.
    static const TMove moves[] = {
        {QKeySequence::MoveToPreviousChar, false, left},
        {QKeySequence::MoveToNextChar, false, right},
        {QKeySequence::SelectPreviousChar, true, [](const TEdit& e) { return e.Cursor - 1; }},
        {QKeySequence::SelectNextChar, true, [](const TEdit& e) { return e.Cursor + 1; }},
        {QKeySequence::MoveToPreviousWord, false, wordLeft},
        {QKeySequence::MoveToNextWord, false, wordRight},
        {QKeySequence::SelectPreviousWord, true, wordLeft},
        {QKeySequence::SelectNextWord, true, wordRight},
        {QKeySequence::MoveToStartOfLine, false, start},
        {QKeySequence::MoveToEndOfLine, false, end},
        {QKeySequence::MoveToStartOfBlock, false, start},
        {QKeySequence::MoveToEndOfBlock, false, end},
        {QKeySequence::MoveToStartOfDocument, false, start},
        {QKeySequence::MoveToEndOfDocument, false, end},
        {QKeySequence::SelectStartOfLine, true, start},
        {QKeySequence::SelectEndOfLine, true, end},
        {QKeySequence::SelectStartOfBlock, true, start},
        {QKeySequence::SelectEndOfBlock, true, end},
        {QKeySequence::SelectStartOfDocument, true, start},
        {QKeySequence::SelectEndOfDocument, true, end},
    };
    for (const TMove& move : moves) {
        if (event->matches(move.Key)) {
            MoveCursor(move.Target(*this), move.Select);
            if (move.Select) {
                OfferSelection();
            }
            return;
        }
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->matches(QKeySequence::Cut)) {
        cut();
    } else if (event->matches(QKeySequence::Paste)) {
        paste();
    } else if (event->matches(QKeySequence::Undo)) {
        undo();
    } else if (event->matches(QKeySequence::Redo)) {
        redo();
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        // The deletions work by stretching the selection over what is to go and removing that;
        // when something is selected already, only that goes. At the start of the text Anchor
        // equals Cursor and nothing happens. Undo shows the deleted text selected, as Replace
        // records this Anchor.
        if (!hasSelectedText()) {
            Anchor = wordLeft(*this);
        }
        RemoveSelection();
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        if (!hasSelectedText()) {
            Anchor = wordRight(*this);
        }
        // Must come after the word deletion above, or Ctrl+Backspace would end here and delete a
        // single character. Testing the key itself lets Backspace work with Shift held too.
        RemoveSelection();
    } else if (event->key() == Qt::Key_Backspace && (event->modifiers() & Qt::AltModifier) == 0) {
        if (!hasSelectedText() && Cursor > 0) {
            Anchor = Cursor - 1;
        }
        RemoveSelection();
    } else if (event->matches(QKeySequence::Delete)) {
        if (!hasSelectedText() && Cursor < Content.size()) {
            Anchor = Cursor + 1;
        }
        RemoveSelection();
    } else {
        // Text typed: not with Ctrl or Alt alone, which make shortcuts (Ctrl with Alt is
        // AltGr on some systems).
        const Qt::KeyboardModifiers modifiers = event->modifiers();
        bool control = (modifiers & Qt::ControlModifier) != 0;
        bool alt = (modifiers & Qt::AltModifier) != 0;
        const QString text = event->text();
        if (StartsPrintable(text) && control == alt && (modifiers & Qt::MetaModifier) == 0) {
            Insert(text, true);
        } else {
            // Enter, Esc and the rest belong to the window.
            event->ignore();
        }
    }
}

// An input method may ask to replace text near the cursor, counted from the cursor. That stretch
// is made the selection, and Insert puts the new text in its place: with Cursor 10, a start of -3
// and a length of 3, characters 7 to 9 go. Both ends are clamped to the text.
void TEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (event->replacementLength() > 0) {
        int from =
            std::clamp(Cursor + event->replacementStart(), 0, static_cast<int>(Content.size()));
        Anchor = from;
        Cursor = std::min(from + event->replacementLength(), static_cast<int>(Content.size()));
    }
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        Insert(event->commitString(), true);
    }
    event->accept();
}

QVariant TEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
    // Input methods see the text near the cursor only.
    const int windowStart = std::max(0, Cursor - SurroundingChars);
    // Cursor, anchor and surrounding text must be given from the same windowStart, or the input
    // method would look at the wrong characters. With the cursor at 2000 the window starts at 1488
    // and the cursor is reported as 512; an anchor outside the window is reported at its nearer
    // edge.
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle: {
        QRect area = TextArea();
        return QRect(area.left() + (Cursor - FirstShown) * CharWidth(), area.top(), 1,
                     area.height());
    }
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return Cursor - windowStart;
    case Qt::ImAnchorPosition:
        return std::clamp(Anchor - windowStart, 0, 2 * SurroundingChars);
    case Qt::ImSurroundingText:
        return Content.mid(windowStart, 2 * SurroundingChars);
    case Qt::ImCurrentSelection:
        return selectedText().left(2 * SurroundingChars);
    case Qt::ImMaximumTextLength:
        return MaxLength;
    default:
        return QWidget::inputMethodQuery(query);
    }
}

void TEdit::mousePressEvent(QMouseEvent* event) {
    const int x = static_cast<int>(event->position().x());
    if (event->button() == Qt::LeftButton) {
        MoveCursor(IndexAt(x), (event->modifiers() & Qt::ShiftModifier) != 0);
        Dragging = true;
    } else if (event->button() == Qt::MiddleButton &&
               QApplication::clipboard()->supportsSelection()) {
        // Drops the selection first, so the middle click inserts at the mouse instead of replacing
        // what is selected.
        MoveCursor(IndexAt(x), false);
        insert(QApplication::clipboard()->text(QClipboard::Selection));
    }
}

void TEdit::mouseMoveEvent(QMouseEvent* event) {
    if (Dragging) {
        MoveCursor(IndexAt(static_cast<int>(event->position().x())), true);
    }
}

void TEdit::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && Dragging) {
        Dragging = false;
        OfferSelection();
    }
}

// Selects the word under the mouse, or the one character there when it is not part of a word. In
// "ala ma" a hit at 5 gives 4 to 6.
void TEdit::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || Content.isEmpty()) {
        return;
    }
    // A click past the end gives the text's length, which is no character's index, so it is
    // brought back to the last character. The early return for an empty text keeps this from
    // becoming -1.
    int at = std::min(IndexAt(static_cast<int>(event->position().x())),
                      static_cast<int>(Content.size()) - 1);
    int from = at;
    int to = at + 1;
    if (IsWordCharacter(Content.at(at))) {
        while (from > 0 && IsWordCharacter(Content.at(from - 1))) {
            --from;
        }
        while (to < Content.size() && IsWordCharacter(Content.at(to))) {
            ++to;
        }
    }
    // Anchor is set first because MoveCursor with `select` leaves it alone. The selection is
    // offered here, since Dragging is not set by a double click and the release will not do it.
    Anchor = from;
    MoveCursor(to, true);
    OfferSelection();
}

// Reached by Tab, the box selects its text so that typing replaces it; a click keeps the place
// that the mouse chose.
void TEdit::focusInEvent(QFocusEvent* event) {
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        selectAll();
    }
    RestartBlink();
    update();
    QWidget::focusInEvent(event);
}

void TEdit::focusOutEvent(QFocusEvent* event) {
    Blink.stop();
    // The release may go to another widget once the focus is lost, and a drag left on would let
    // later mouse moves change the selection. The Burst timer runs on, so characters left out just
    // before are still reported.
    Dragging = false;
    update();
    QWidget::focusOutEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    auto add = [&](std::u8string_view caption, QKeySequence::StandardKey key, bool enabled,
                   void (TEdit::*action)()) {
        QAction* item = menu.addAction(QStringFromUtf8(caption), this, action);
        item->setShortcut(key);
        item->setEnabled(enabled);
    };
    const bool selected = hasSelectedText();
    add(u8"&Cofnij", QKeySequence::Undo, !UndoSteps.empty(), &TEdit::undo);
    add(u8"&Ponów", QKeySequence::Redo, !RedoSteps.empty(), &TEdit::redo);
    menu.addSeparator();
    add(u8"Wy&tnij", QKeySequence::Cut, selected, &TEdit::cut);
    // Added apart from the others because copy() is const, and its address does not convert to the
    // non-const member pointer that `add` takes.
    QAction* copyItem = menu.addAction(QStringLiteral("&Kopiuj"), this, [this] { copy(); });
    copyItem->setShortcut(QKeySequence::Copy);
    copyItem->setEnabled(selected);
    // The clipboard may have no data to give, so the pointer is tested before it is asked for
    // text.
    const QMimeData* offered = QApplication::clipboard()->mimeData();
    add(u8"&Wklej", QKeySequence::Paste, offered != nullptr && offered->hasText(), &TEdit::paste);
    add(u8"&Usuń", QKeySequence::Delete, selected, &TEdit::RemoveSelection);
    menu.addSeparator();
    add(u8"Zaznacz &wszystko", QKeySequence::SelectAll, !Content.isEmpty(), &TEdit::selectAll);
    menu.exec(event->globalPos());
}
