// A small forms layer over Qt Widgets: a form and the five kinds of control that the main
// window uses, with the members it needs and no more.
#pragma once

#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QBasicTimer>
#include <QByteArray>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "Encoding.h"
#include "Table.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Positions and sizes are in device-independent pixels (96 per inch). Texts that a run reads
// or writes (TEdit::Text, TListBox::Items) are Windows-1250 bytes; captions and hints, set
// only by the program, are UTF-8.

// Character sets that a font may ask for. Qt fonts cover Unicode, so the set is kept only as
// the control's setting; it selects no glyphs.
enum class TFontCharset { Default, EastEurope };

// A font request: face name, height as the negative character height in pixels (-11 is 8
// points at 96 per inch), character set.
struct TFontRequest {
    std::string Name;
    int Height = -11;
    TFontCharset Charset = TFontCharset::Default;
};

// Makes the faces that the program names resolve on systems that lack them: "MS Sans Serif"
// to Liberation Sans (then DejaVu Sans), "Courier New" to Liberation Mono. Call once after
// the application object exists.
void InstallFontFallbacks();

// Returns the Qt font for a request.
QFont MakeFont(const TFontRequest& request);

// Converts between the Windows-1250 bytes of the analysis and Qt's text; characters without
// a Windows-1250 form are dropped on the way in.
QString QStringFromWindows1250(std::string_view text);
QString QStringFromWindows1250(std::string_view text, const TUtf8Encoder& encoder);
std::string Windows1250FromQString(const QString& text);

// Whether every character of the text has a Windows-1250 form.
bool FitsWindows1250(const QString& text);

// Returns the text without the characters that have no Windows-1250 form. A cursor position
// given is moved to stay after the same kept text.
QString KeepWindows1250(const QString& text, int* position = nullptr);

// The top-level window. Closing it ends the message loop like any last window.
class TForm : public QWidget {
public:
    TForm();
    // A window of its own that `owner` owns: deleted with it, kept above it.
    explicit TForm(QWidget* owner);

    // The caption in the title bar.
    void SetCaption(std::string_view caption);
    // Places the window with its frame: left, top, width, height. Where the window system
    // reports no frame, the client area keeps the size that SetClientSize gave it.
    void SetBounds(int left, int top, int width, int height);
    void SetClientSize(int width, int height);
    // The button whose click Enter starts, whichever control has the focus.
    void SetDefaultButton(class TButton* button);
    // Records a focusable control's place in the tab order; controls register as they are
    // created.
    void RegisterTabStop(QWidget* widget, int tabOrder);
    // Links the registered controls in the order of their tab order numbers.
    void ApplyTabOrder();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // Once the frame is known, gives the window with its frame the bounds asked for.
    void FitFrame();
    struct TTabStop {
        QWidget* Widget;
        int TabOrder;
    };
    std::vector<TTabStop> TabStops;
    TButton* DefaultButton = nullptr;
    QRect FrameBounds;
};

// A static text. Like an auto-sized label it widens to its text when the font's face makes
// the text wider than the width given; it never narrows.
class TLabel : public QLabel {
public:
    explicit TLabel(TForm* owner);
    void SetBounds(int left, int top, int width, int height);
    void SetCaption(std::string_view caption);

private:
    void GrowToText();
};

// A one-line edit box, drawn and edited by itself so that a text of megabytes costs no
// more to show, move through or change than a short one: only the visible characters are
// laid out, in the box's fixed-pitch font. It takes only characters that Windows-1250 can
// hold (typing another does nothing, a paste drops them), keeps of an inserted text what
// comes before its first line break, and refuses whole a change that would make the text
// longer than MaxLength, telling OnTooLong the length it would have had. Editing is what a
// person expects of such a box: the keyboard's usual moves, selection with Shift and the
// mouse, double-click for a word, cut, copy and paste, undo and redo, a context menu, input
// methods, and Tab selecting everything on the way in.
class TEdit : public QWidget {
public:
    static constexpr int MaxLength = 1 << 22;
    TEdit(TForm* owner, int tabOrder);
    std::function<void(std::size_t length)> OnTooLong;
    void SetBounds(int left, int top, int width, int height);
    void SetFont(const TFontRequest& request);
    // The text as Windows-1250 bytes, and setting it (the cursor goes to its end).
    std::string Text() const;
    void SetText(std::string_view text);
    // The hint shown while the pointer rests on the box; lines are separated by CR LF.
    const std::string& Hint() const { return HintText; }
    void SetHint(std::string_view hint);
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
    // Replaces the selection by `text` as typed or pasted, by the rules above.
    void insert(const QString& text);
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

    QString Content;
    int Cursor = 0;
    int Anchor = 0;
    int FirstShown = 0;
    bool Dragging = false;
    bool CursorShown = true;
    QBasicTimer Blink;
    std::vector<TStep> UndoSteps;
    std::vector<TStep> RedoSteps;
    std::string HintText;
    bool ShowHint = false;
    bool ParentShowHint = true;
};

// A push button; the ampersand in the caption marks its access key (Alt and the letter).
class TButton : public QPushButton {
public:
    TButton(TForm* owner, int tabOrder);
    void SetBounds(int left, int top, int width, int height);
    void SetCaption(std::string_view caption);
    // Makes this the owner's default button.
    void SetDefault(bool isDefault);
    std::function<void()> OnClick;

protected:
    bool event(QEvent* event) override;
};

// A check box with its caption to the right.
class TCheckBox : public QCheckBox {
public:
    TCheckBox(TForm* owner, int tabOrder);
    void SetBounds(int left, int top, int width, int height);
    void SetCaption(std::string_view caption);
    bool Checked() const { return isChecked(); }
};

// Lines First to Last of a list, both included.
struct TLineRange {
    std::size_t First = 0;
    std::size_t Last = 0;
};

// The lines of a list as they stood at one moment, readable from any thread while the list
// goes on changing or is cleared: the blocks are shared, never copied.
class TListSnapshot {
public:
    std::size_t Count() const { return LineCount; }
    std::string_view Line(std::size_t index) const;
    // Hands the lines `first` to `last` (both included, within Count) to `span` in order, as
    // runs of whole lines, each line followed by '\n', and how many lines a run holds; stops,
    // returning false, when `span` returns false.
    bool
    ForEachSpan(std::size_t first, std::size_t last,
                const std::function<bool(std::string_view bytes, std::size_t lines)>& span) const;

private:
    friend class TListItems;
    struct TPart {
        std::shared_ptr<const TRowBlock> Rows;
        std::size_t FirstLine = 0;
    };
    std::vector<TPart> Parts;
    std::size_t LineCount = 0;
};

// Text for the clipboard: lines joined by '\n', as UTF-8.
struct TClipboardText {
    QByteArray Utf8;
    std::uint64_t Lines = 0;
    // The text would not fit in the memory allowed, or could not be had.
    bool Refused = false;
    bool Cancelled = false;
};

// Makes the clipboard text of the ranges of a snapshot, in order. Refuses, before taking the
// memory, a text longer than `memoryLimit` bytes. Looks at `cancel` and counts the lines done
// in `progress` as it goes; both may be null.
TClipboardText MakeClipboardText(const TListSnapshot& snapshot,
                                 const std::vector<TLineRange>& ranges, std::uint64_t memoryLimit,
                                 const std::atomic<bool>* cancel,
                                 std::atomic<std::uint64_t>* progress);

// Hands UTF-8 text to the clipboard without converting it again: a program that pastes gets
// these bytes as they are.
void SetClipboardText(QByteArray utf8);

// The lines of a list box, stored compactly as Windows-1250 bytes: blocks of lines, each
// line followed by '\n', with one 32-bit end offset per line, so that a table of millions of
// rows costs memory in proportion to its text. Shown through Qt's model/view with uniform
// item sizes.
class TListItems : public QAbstractListModel {
public:
    explicit TListItems(QObject* parent);
    // Appends one line.
    void Add(std::string_view line);
    // Appends a block of lines whole, with one view update.
    void AddBlock(TRowBlock&& block);
    void Clear();
    std::size_t Count() const { return LineCount; }
    // The line at index, as Windows-1250 bytes.
    std::string_view Line(std::size_t index) const;
    // Sets the height of every item, and the width of one character of the list's
    // fixed-pitch font, in pixels.
    void SetItemHeight(int height);
    void SetCharWidth(int width);
    // Width in pixels of the longest line.
    int LongestLineWidth() const;
    // The lines as they stand now.
    TListSnapshot Snapshot() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct TStoredBlock {
        std::shared_ptr<TRowBlock> Rows;
        std::size_t FirstLine = 0;
        // Lines added one by one go on into an open block.
        bool Open = false;
    };
    void NoteLongest(std::size_t length);
    std::vector<TStoredBlock> Blocks;
    std::size_t LineCount = 0;
    std::size_t LongestLine = 0;
    int ItemHeight = 14;
    int CharWidth = 7;
    TUtf8Encoder Encoder;
};

// A one-column, unsorted list box. Its view knows that every row has the same height, so
// placing, scrolling and painting cost the same for ten rows as for ten million (a general
// list view lays all rows out again whenever rows are added). Rows can be selected (click,
// Shift/Ctrl-click, Ctrl+A); Ctrl+C copies the selected lines joined by newlines, and the
// context menu offers "Kopiuj", "Kopiuj wszystko", then "Zapisz jako…" and "Pokaż kroki"
// where the list has them. Copying goes through OnCopy, given the lines to copy; without it
// the copy is made at once.
class TListBox : public QAbstractItemView {
public:
    TListBox(TForm* owner, int tabOrder);
    void SetBounds(int left, int top, int width, int height);
    void SetFont(const TFontRequest& request);
    void SetItemHeight(int height);
    TListItems& Items;

    // The selected lines, as ranges in list order that neither overlap nor touch.
    std::vector<TLineRange> SelectedRanges() const;
    std::function<void(std::vector<TLineRange> ranges)> OnCopy;
    // "Zapisz jako…" is enabled when CanSaveAs says so, and choosing it calls OnSaveAs; without
    // both the menu leaves it out.
    std::function<bool()> CanSaveAs;
    std::function<void()> OnSaveAs;
    // "Pokaż kroki" is about the line under the pointer when the menu comes from the mouse, the
    // current line when it comes from the keyboard: enabled when CanShowSteps says so of that
    // line, and choosing it calls OnShowSteps with it. Without both the menu leaves it out.
    std::function<bool(std::size_t line)> CanShowSteps;
    std::function<void(std::size_t line)> OnShowSteps;
    // "Postaci kanoniczne i siatka Karnaugha" is enabled when CanShowForms says so, and
    // choosing it calls OnShowForms; without both the menu leaves it out.
    std::function<bool()> CanShowForms;
    std::function<void()> OnShowForms;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Copy(std::vector<TLineRange> ranges);
    int RowCount() const;
    int VisibleRows() const;
    int ContentWidth() const;
    int RowHeight = 14;
    // Room left of the text, as an item view leaves it.
    static constexpr int TextMargin = 3;
    TUtf8Encoder Encoder;
};
