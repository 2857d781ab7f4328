// The one-line edit box of a form, drawn and edited by itself.
#pragma once

#include "ui/Fonts.h"
#include "ui/Form.h"
#include "ui/QtText.h"

#include <QBasicTimer>
#include <QString>
#include <QWidget>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What typing or a paste left out of the text it brought, as the analysis counts it.
using TLeftOut = Analizator::TLeftOut;

// A one-line edit box, drawn and edited by itself so that a text of megabytes costs no
// more to show, move through or change than a short one: only the visible characters are
// laid out, in the box's fixed-pitch font. It takes only characters that Windows-1250 can
// hold, keeps of an inserted text what comes before its first line break, and refuses whole
// a paste that would make the text longer than MaxLength, telling OnTooLong the length it
// would have had. What it leaves out it tells OnLeftOut: a paste's at once, typing's once
// the keys have rested for BurstGap milliseconds, one report for the whole burst (so a key
// held down on a full field is told once). Editing is what a
// person expects of such a box: the keyboard's usual moves, selection with Shift and the
// mouse, double-click for a word, cut, copy and paste, undo and redo, a context menu, input
// methods, and Tab selecting everything on the way in.
class TEdit : public QWidget {
public:
    static constexpr int MaxLength = 1 << 22;
    static constexpr int BurstGap = 400;
    TEdit(TForm* owner, int tabOrder);
    std::function<void(std::size_t length)> OnTooLong;
    std::function<void(const TLeftOut& leftOut)> OnLeftOut;
    void SetBounds(int left, int top, int width, int height);
    void SetFont(const TFontRequest& request);
    // The text as Windows-1250 bytes, and setting it (the cursor goes to its end).
    std::string Windows1250Text() const;
    void SetWindows1250Text(std::string_view text);
    // The hint shown while the pointer rests on the box; lines are separated by CR LF.
    const std::u8string& Hint() const { return HintText; }
    void SetHint(std::u8string_view hint);
    // Whether the hint is shown; with ParentShowHint false the box decides by itself.
    void SetShowHint(bool show);
    void SetParentShowHint(bool parent);

    // The text as shown, the cursor, the selection (from the anchor to the cursor), and
    // editing as a person does it.
    const QString& text() const { return Content; }
    int cursorPosition() const { return Cursor; }
    void setCursorPosition(int position);
    bool hasSelectedText() const { return Anchor != Cursor; }
    QString selectedText() const;
    void selectAll();
    // Replaces the selection by `text` as pasted, by the rules above.
    void insert(const QString& text);
    // Tells OnLeftOut at once what typing has left out and not yet told.
    void TellLeftOut();
    void copy() const;
    void cut();
    void paste();
    void undo();
    void redo();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // Replaces the selection by `text`, typed or pasted.
    void Insert(const QString& text, bool typed);
    struct TStep {
        int Position = 0;
        QString Removed;
        QString Inserted;
        int CursorBefore = 0;
        int AnchorBefore = 0;
    };
    // Replaces `length` characters at `position` by `text`, as one step that undo reverts;
    // typing one character after another makes one step.
    void Replace(int position, int length, const QString& text, bool typing);
    void Apply(const TStep& step, bool forward);
    // Undoes (or, forward, redoes) the last step of `from`, which then goes to `to`.
    void Retrace(std::vector<TStep>& from, std::vector<TStep>& to, bool forward);
    void MoveCursor(int position, bool select);
    void RemoveSelection();
    int SelectionStart() const { return std::min(Anchor, Cursor); }
    int SelectionLength() const { return std::abs(Anchor - Cursor); }
    QRect TextArea() const;
    int CharWidth() const;
    int VisibleChars() const;
    int IndexAt(int x) const;
    void KeepCursorVisible();
    void RestartBlink();
    void OfferSelection() const;
    void UpdateToolTip();
    // Tells assistive technology, where one listens, of a new text or cursor.
    void Announce(bool textChanged);
    friend class TEditAccessible;

    QString Content;
    int Cursor = 0;
    int Anchor = 0;
    int FirstShown = 0;
    bool Dragging = false;
    bool CursorShown = true;
    QBasicTimer Blink;
    // What the keys typed lately left out, told when they rest.
    TLeftOut TypedLeftOut;
    QBasicTimer Burst;
    std::vector<TStep> UndoSteps;
    std::vector<TStep> RedoSteps;
    std::u8string HintText;
    bool ShowHint = false;
    bool ParentShowHint = true;
};
