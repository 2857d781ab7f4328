/*
 * Implements the window and its controls on Qt, among them a list box for very many lines, with
 * the text conversion and clipboard code they need. Lines enter the list model one by one or as
 * whole blocks and stay there as Windows-1250 bytes; painting converts just the columns in view.
 * For a copy the selection is merged into line ranges, and the text is built from a snapshot, so
 * the list can change meanwhile. Buttons, check boxes and lists register with their form when
 * constructed, so the tab order has to be applied after the last of them exists.
 */
#include "Forms.h"

#include "Encoding.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QTimer>
#include <QWindow>

#include <QMimeData>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

void InstallFontFallbacks() {
    // Qt tries the substitutes in the order given when the named face is not installed.
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Courier New", {"Liberation Mono", "DejaVu Sans Mono"});
}

QFont MakeFont(const TFontRequest& request) {
    QFont font(QString::fromStdString(request.Name));
    font.setPixelSize(request.Height < 0 ? -request.Height : request.Height);
    if (request.Name == "Courier New") {
        // The hint steers Qt towards a fixed-pitch face if neither the named one nor a substitute
        // is found; the list box places its characters in equal cells and looks uneven with any
        // other.
        font.setStyleHint(QFont::Monospace);
    }
    return font;
}

QString QStringFromWindows1250(std::string_view text, const TUtf8Encoder& encoder) {
    // Bytes below 0x80 mean the same in Windows-1250, Latin-1 and Unicode, so plain ASCII text
    // skips the encoder and the temporary string. Empty text takes this path too.
    if (std::all_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    }
    std::string utf8;
    // Only a first guess: accented letters take two bytes in UTF-8 and a few signs, such as the
    // euro, take three. The string still grows if half as much again is not enough.
    utf8.reserve(text.size() + text.size() / 2);
    encoder.Append(utf8, text);
    return QString::fromStdString(utf8);
}

QString QStringFromWindows1250(std::string_view text) {
    // Builds an encoder for this single call; code that converts line after line passes its own
    // instead.
    return QStringFromWindows1250(text, TUtf8Encoder());
}

std::string Windows1250FromQString(const QString& text) {
    // Characters without a place in Windows-1250 are dropped first, so the conversion sees only
    // text that fits.
    TConversion conversion = Windows1250FromUtf8(KeepWindows1250(text).toStdString());
    // A member of a local object is not moved on return by itself; without std::move the text
    // would be copied.
    return std::move(conversion.Text);
}

bool FitsWindows1250(const QString& text) {
    bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    // ASCII text, the empty string included, is accepted without a trial conversion.
    return ascii || Windows1250FromUtf8(text.toStdString()).Ok;
}

// Drops the characters that do not fit and moves the position, if one is given, back by the UTF-16
// units dropped before it. If the middle one of three characters does not fit, position 2 becomes
// 1 and two characters remain. Text that fits as a whole comes back unchanged, with the position
// untouched.
QString KeepWindows1250(const QString& text, int* position) {
    if (FitsWindows1250(text)) {
        return text;
    }
    QString kept;
    int keptPosition = 0;
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is one character in two units and has to be tested and kept or dropped
        // as a whole. A high surrogate at the very end has no partner and counts as one unit.
        qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QString character = text.mid(i, length);
        if (FitsWindows1250(character)) {
            kept += character;
            if (position != nullptr && i < *position) {
                keptPosition += static_cast<int>(length);
            }
        }
        i += length;
    }
    if (position != nullptr) {
        *position = keptPosition;
    }
    return kept;
}

TForm::TForm() {
    // Closing only hides the window; the object stays alive for whoever holds it and can be shown
    // again.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::TForm(QWidget* owner) : QWidget(owner, Qt::Window) {
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void TForm::SetCaption(std::string_view caption) {
    setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

void TForm::SetBounds(int left, int top, int width, int height) {
    // The size has to wait here because the client size depends on the frame, which is unknown
    // until the window is on screen. A second call before that replaces the first request.
    FrameBounds = QRect(left, top, width, height);
    move(left, top);
}

void TForm::SetClientSize(int width, int height) {
    resize(width, height);
}

void TForm::SetDefaultButton(TButton* button) {
    // The form does not own the button; null means that Enter is left to Qt.
    DefaultButton = button;
}

void TForm::RegisterTabStop(QWidget* widget, int tabOrder) {
    TabStops.push_back({widget, tabOrder});
}

void TForm::ApplyTabOrder() {
    // Controls may register in any order. Numbers 2, 0, 1 are sorted to 0, 1, 2 and linked as the
    // pairs 0-1 and 1-2; equal numbers keep their order of registration. With fewer than two
    // controls there is nothing to link.
    std::stable_sort(TabStops.begin(), TabStops.end(),
                     [](const TTabStop& a, const TTabStop& b) { return a.TabOrder < b.TabOrder; });
    for (std::size_t i = 1; i < TabStops.size(); ++i) {
        setTabOrder(TabStops[i - 1].Widget, TabStops[i].Widget);
    }
}

void TForm::keyPressEvent(QKeyEvent* event) {
    // Controls pass on the Enter they do not use; it belongs to the default button.
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the keypad arrives with KeypadModifier set, so that flag is masked out. Enter with
    // Shift, Ctrl or Alt, or with a disabled default button, goes on to the base class.
    if (enter && DefaultButton != nullptr && DefaultButton->isEnabled() &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        DefaultButton->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The window system tells the frame's size only some time after the window is on
    // screen, and says nothing when it does: ask again a few times.
    for (int delay : {0, 50, 200, 500, 1000}) {
        // Passing the form as context drops the pending calls if it is destroyed first. After one
        // successful fit the remaining calls find no bounds and return at once.
        QTimer::singleShot(delay, this, [this] { FitFrame(); });
    }
}

void TForm::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitFrame();
}

// Turns the requested outer bounds into a client size. For 300 x 200 with margins of 4 at the
// left, right and bottom and 24 at the top, the client area becomes 292 x 172. Does nothing
// without a pending request or a native window.
void TForm::FitFrame() {
    if (FrameBounds.isNull() || windowHandle() == nullptr) {
        return;
    }
    QMargins frame = windowHandle()->frameMargins();
    // Margins that are all zero are taken as not yet reported, and the request is kept for the
    // next timer or move.
    if (frame.isNull()) {
        return;
    }
    resize(FrameBounds.width() - frame.left() - frame.right(),
           FrameBounds.height() - frame.top() - frame.bottom());
    move(FrameBounds.topLeft());
    // The request is spent; otherwise each later move by the user would snap the window back to
    // these bounds.
    FrameBounds = QRect();
}

TLabel::TLabel(TForm* owner) : QLabel(owner) {
    setFocusPolicy(Qt::NoFocus);
}

void TLabel::SetBounds(int left, int top, int width, int height) {
    // The geometry sets the width anew, so the text is measured again. Because SetCaption measures
    // too, the two can be called in either order.
    setGeometry(left, top, width, height);
    GrowToText();
}

void TLabel::SetCaption(std::string_view caption) {
    setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
    GrowToText();
}

// Only widens, never narrows: a shorter caption keeps the grown width until the next SetBounds.
// The measurement uses the font set at that moment, so the font should be chosen before the
// caption or the bounds.
void TLabel::GrowToText() {
    // A stand-in face may be wider than the one the sizes were made for; never cut the text.
    int needed = fontMetrics().horizontalAdvance(text());
    if (needed > width()) {
        resize(needed, height());
    }
}

TButton::TButton(TForm* owner, int tabOrder) : QPushButton(owner) {
    owner->RegisterTabStop(this, tabOrder);
    // OnClick is looked up at the time of the click, so it can be assigned after construction,
    // replaced later or left empty.
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick) {
            OnClick();
        }
    });
}

void TButton::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void TButton::SetCaption(std::string_view caption) {
    setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

bool TButton::event(QEvent* event) {
    // The access key clicks at once, not after the pressed look that Qt animates first.
    if (event->type() == QEvent::Shortcut && isEnabled()) {
        click();
        // Reporting the event as handled keeps the base class from clicking a second time. A
        // disabled button leaves the shortcut to the base class.
        return true;
    }
    return QPushButton::event(event);
}

void TButton::SetDefault(bool isDefault) {
    // Qt acts on its own default flag in dialogs, and TForm is a plain widget, so the form has to
    // be told as well; it then clicks the button from its keyPressEvent. Passing false clears the
    // form's default button whichever button held it, so clear the old one before setting the new
    // one.
    setDefault(isDefault);
    if (auto* form = dynamic_cast<TForm*>(window())) {
        form->SetDefaultButton(isDefault ? this : nullptr);
    }
}

TCheckBox::TCheckBox(TForm* owner, int tabOrder) : QCheckBox(owner) {
    owner->RegisterTabStop(this, tabOrder);
}

void TCheckBox::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void TCheckBox::SetCaption(std::string_view caption) {
    setText(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
}

namespace {
// Lines added one by one are gathered in blocks of about this many bytes.
constexpr std::size_t OpenBlockBytes = std::size_t{1} << 20;
} // namespace

TListItems::TListItems(QObject* parent) : QAbstractListModel(parent) {}

void TListItems::NoteLongest(std::size_t length) {
    // Lengths are counted in bytes, which equal characters in a single-byte code page.
    LongestLine = std::max(LongestLine, length);
}

// Appends to the last block while it is open and has room for the line and its '\n', and starts a
// new block otherwise. Ends keeps the offset just past each line's text: after "ab" and "c" the
// bytes are "ab\nc\n" and Ends is 2, 4.
void TListItems::Add(std::string_view line) {
    auto row = static_cast<int>(LineCount);
    // Qt wants the new rows announced before the count changes and confirmed afterwards, so
    // LineCount may only grow between the two calls.
    beginInsertRows(QModelIndex(), row, row);
    if (Blocks.empty() || !Blocks.back().Open ||
        Blocks.back().Rows->Bytes.size() + line.size() + 1 > OpenBlockBytes) {
        TStoredBlock block;
        block.FirstLine = LineCount;
        block.Open = true;
        block.Rows = std::make_shared<TRowBlock>();
        // Reserving everything at once means that the text never has to move while the block
        // fills. A line longer than the usual block size gets a block made to its measure, and the
        // next line starts another.
        block.Rows->Bytes.reserve(std::max(OpenBlockBytes, line.size() + 1));
        Blocks.push_back(std::move(block));
    }
    TRowBlock& rows = *Blocks.back().Rows;
    rows.Bytes.append(line);
    rows.Ends.push_back(static_cast<std::uint32_t>(rows.Bytes.size()));
    rows.Bytes += '\n';
    ++LineCount;
    NoteLongest(line.size());
    endInsertRows();
}

// Takes over the text of a finished block without copying it. An empty block is turned away
// because beginInsertRows cannot announce zero rows.
void TListItems::AddBlock(TRowBlock&& block) {
    if (block.Count() == 0) {
        return;
    }
    auto first = static_cast<int>(LineCount);
    // With 100 lines present and 50 arriving, rows 100 to 149 are announced, the block's FirstLine
    // is 100 and LineCount becomes 150.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(block.Count()) - 1);
    if (!Blocks.empty() && Blocks.back().Open) {
        // Lines added one by one stop here; give back what their block reserved.
        Blocks.back().Open = false;
        // Snapshot copies the rows of an open block, so no snapshot notices that this storage
        // moves. The next single line finds the block closed and starts a new one.
        Blocks.back().Rows->Bytes.shrink_to_fit();
        Blocks.back().Rows->Ends.shrink_to_fit();
    }
    // Uniform rows are the rule; the first and last line are enough for the width.
    NoteLongest(block.Line(0).size());
    // The lengths and the count have to be read before the block is moved into storage below.
    NoteLongest(block.Line(block.Count() - 1).size());
    TStoredBlock stored;
    // Taken before LineCount grows; Line relies on FirstLine rising from block to block.
    stored.FirstLine = LineCount;
    LineCount += block.Count();
    stored.Rows = std::make_shared<TRowBlock>(std::move(block));
    Blocks.push_back(std::move(stored));
    endInsertRows();
}

// Existing snapshots share ownership of their blocks, so a copy in progress keeps its text after
// the list is emptied. The reset reaches the list box, which recalculates its scroll bars and
// repaints.
void TListItems::Clear() {
    beginResetModel();
    Blocks.clear();
    Blocks.shrink_to_fit();
    LineCount = 0;
    LongestLine = 0;
    endResetModel();
}

std::string_view TListItems::Line(std::size_t index) const {
    auto block =
        std::upper_bound(Blocks.begin(), Blocks.end(), index,
                         [](std::size_t i, const TStoredBlock& b) { return i < b.FirstLine; }) -
        1;
    return block->Rows->Line(index - block->FirstLine);
}

TListSnapshot TListItems::Snapshot() const {
    TListSnapshot snapshot;
    snapshot.Parts.reserve(Blocks.size());
    for (const TStoredBlock& block : Blocks) {
        // An open block still grows; a closed one never changes again.
        snapshot.Parts.push_back(
            {block.Open ? std::make_shared<const TRowBlock>(*block.Rows) : block.Rows,
             block.FirstLine});
    }
    snapshot.LineCount = LineCount;
    return snapshot;
}

// Searches as TListItems::Line does and needs an index below LineCount.
std::string_view TListSnapshot::Line(std::size_t index) const {
    auto part = std::upper_bound(Parts.begin(), Parts.end(), index,
                                 [](std::size_t i, const TPart& p) { return i < p.FirstLine; }) -
                1;
    return part->Rows->Line(index - part->FirstLine);
}

// Hands over the lines from first to last, both included, as one run of bytes for each block they
// touch, with each line's '\n'. Returns false only when the callback asks to stop; a reversed
// range, or one that reaches past the end, gives true without a call.
bool TListSnapshot::ForEachSpan(
    std::size_t first, std::size_t last,
    const std::function<bool(std::string_view bytes, std::size_t lines)>& span) const {
    if (first > last || last >= LineCount) {
        return true;
    }
    auto part = std::upper_bound(Parts.begin(), Parts.end(), first,
                                 [](std::size_t i, const TPart& p) { return i < p.FirstLine; }) -
                1;
    for (std::size_t line = first; line <= last; ++part) {
        const TRowBlock& rows = *part->Rows;
        std::size_t begin = line - part->FirstLine;
        std::size_t end = std::min(last - part->FirstLine, rows.Count() - 1);
        std::size_t from = begin == 0 ? 0 : rows.Ends[begin - 1] + 1;
        std::size_t to = static_cast<std::size_t>(rows.Ends[end]) + 1;
        if (!span(std::string_view(rows.Bytes).substr(from, to - from), end - begin + 1)) {
            return false;
        }
        // Moves on to the first line of the next block, or past last, which ends the loop.
        line = part->FirstLine + end + 1;
    }
    return true;
}

// Goes over the ranges twice: once to add up the UTF-8 length, once to write into a buffer of that
// size, so no growing buffer is ever copied. A refused or cancelled result carries no text. The
// atomics let another thread cancel the work and watch it; both pointers may be null.
TClipboardText MakeClipboardText(const TListSnapshot& snapshot,
                                 const std::vector<TLineRange>& ranges, std::uint64_t memoryLimit,
                                 const std::atomic<bool>* cancel,
                                 std::atomic<std::uint64_t>* progress) {
    TClipboardText text;
    auto cancelled = [&] { return cancel != nullptr && cancel->load(std::memory_order_relaxed); };
    // Whole runs of lines at a time: the list keeps them with their '\n' already, which is
    // what joins the lines of the copy.
    const TUtf8Encoder encoder;
    std::uint64_t bytes = 0;
    for (const TLineRange& range : ranges) {
        // A range that runs past the end is cut at the last line; one that starts past it adds
        // nothing.
        bool whole = snapshot.ForEachSpan(range.First, std::min(range.Last, snapshot.Count() - 1),
                                          [&](std::string_view span, std::size_t lines) {
                                              bytes += encoder.Utf8Length(span);
                                              text.Lines += lines;
                                              return !cancelled();
                                          });
        if (!whole) {
            text.Cancelled = true;
            return text;
        }
    }
    // No '\n' after the last line.
    const std::uint64_t length = bytes > 0 ? bytes - 1 : 0;
    // The limit applies to the text without its final '\n', but the buffer holds that byte for a
    // while, so the full count has to fit the array's size type. For "ab\nc\n" the two values are
    // 4 and 5.
    if (length > memoryLimit ||
        bytes > static_cast<std::uint64_t>(std::numeric_limits<qsizetype>::max())) {
        text.Refused = true;
        return text;
    }
    try {
        text.Utf8.resize(static_cast<qsizetype>(bytes));
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported like an exceeded limit, so the caller has one case to
        // handle.
        text.Refused = true;
        return text;
    }
    char* out = text.Utf8.data();
    std::uint64_t done = 0;
    for (const TLineRange& range : ranges) {
        bool whole = snapshot.ForEachSpan(range.First, std::min(range.Last, snapshot.Count() - 1),
                                          [&](std::string_view span, std::size_t lines) {
                                              // Equal lengths mean that the run is pure ASCII,
                                              // which can be copied as it stands.
                                              if (encoder.Utf8Length(span) == span.size()) {
                                                  std::memcpy(out, span.data(), span.size());
                                                  out += span.size();
                                              } else {
                                                  out = encoder.Write(out, span);
                                              }
                                              done += lines;
                                              if (progress != nullptr) {
                                                  // Progress counts lines and moves only in this
                                                  // second pass. It guards no other data, so relaxed
                                                  // order is enough.
                                                  progress->store(done, std::memory_order_relaxed);
                                              }
                                              return !cancelled();
                                          });
        if (!whole) {
            text.Utf8.clear();
            text.Cancelled = true;
            return text;
        }
    }
    // Cuts off the '\n' after the last line, which the runs brought along.
    text.Utf8.resize(static_cast<qsizetype>(length));
    return text;
}

void SetClipboardText(QByteArray utf8) {
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/plain;charset=utf-8"), utf8);
    data->setData(QStringLiteral("text/plain"), utf8);
    // The clipboard takes ownership of the data object. Both formats share the same UTF-8 bytes,
    // so offering two does not double the memory.
    QApplication::clipboard()->setMimeData(data);
}

void TListItems::SetItemHeight(int height) {
    ItemHeight = height;
}

void TListItems::SetCharWidth(int width) {
    CharWidth = width;
}

int TListItems::LongestLineWidth() const {
    // Leaves the width of one character spare on each side: 40 characters of 7 pixels give 280 +
    // 14 = 294.
    return static_cast<int>(LongestLine) * CharWidth + 2 * CharWidth;
}

int TListItems::rowCount(const QModelIndex& parent) const {
    // The list is flat: rows exist only under the invalid root index, and no line has children.
    return parent.isValid() ? 0 : static_cast<int>(LineCount);
}

QVariant TListItems::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<std::size_t>(index.row()) >= LineCount) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return QStringFromWindows1250(Line(static_cast<std::size_t>(index.row())), Encoder);
    }
    if (role == Qt::SizeHintRole) {
        // Fixed-pitch font: the longest line decides the width of every item.
        return QSize(LongestLineWidth(), ItemHeight);
    }
    return {};
}

// The model is a child of the list box, so Qt deletes it together with the box and the reference
// stays valid for the box's lifetime.
TListBox::TListBox(TForm* owner, int tabOrder)
    : QAbstractItemView(owner), Items(*new TListItems(this)) {
    setModel(&Items);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    owner->RegisterTabStop(this, tabOrder);
}

void TListBox::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void TListBox::SetFont(const TFontRequest& request) {
    setFont(MakeFont(request));
    // Content width and horizontal scroll range are multiples of this width, so both have to be
    // refreshed with the font.
    Items.SetCharWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')));
    updateGeometries();
}

void TListBox::SetItemHeight(int height) {
    // RowHeight is a divisor throughout the class and must not become zero.
    RowHeight = std::max(1, height);
    Items.SetItemHeight(RowHeight);
    updateGeometries();
}

int TListBox::RowCount() const {
    return Items.rowCount();
}

int TListBox::VisibleRows() const {
    // Counts whole rows only: a height of 205 with rows of 20 gives 10. At least one is reported,
    // so that paging still moves in a tiny window.
    return std::max(1, viewport()->height() / RowHeight);
}

int TListBox::ContentWidth() const {
    return Items.LongestLineWidth();
}

QRect TListBox::visualRect(const QModelIndex& index) const {
    if (!index.isValid() || index.row() >= RowCount()) {
        return {};
    }
    // Rows far outside the viewport still get a place; 64-bit arithmetic keeps it in range.
    qint64 top = (static_cast<qint64>(index.row()) - verticalScrollBar()->value()) * RowHeight;
    // Two rows beyond either edge is far enough to be out of view. With rows of 16 and a viewport
    // 300 high, a row millions of lines below is placed at 332.
    top = std::clamp<qint64>(top, -RowHeight * 2, viewport()->height() + RowHeight * 2);
    return {-horizontalOffset(), static_cast<int>(top),
            std::max(viewport()->width(), ContentWidth()), RowHeight};
}

void TListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) {
        return;
    }
    int row = index.row();
    // The vertical bar counts rows, not pixels, so its value is the first row in view. setValue
    // keeps to the bar's range, so targets below zero or past the end need no check here.
    int first = verticalScrollBar()->value();
    int visible = VisibleRows();
    switch (hint) {
    case PositionAtTop:
        verticalScrollBar()->setValue(row);
        break;
    case PositionAtBottom:
        verticalScrollBar()->setValue(row - visible + 1);
        break;
    case PositionAtCenter:
        verticalScrollBar()->setValue(row - visible / 2);
        break;
    case EnsureVisible:
        if (row < first) {
            verticalScrollBar()->setValue(row);
        } else if (row >= first + visible) {
            // Scrolls just far enough: with 20 rows visible from row 10, row 35 gives 16, and rows
            // 16 to 35 are shown.
            verticalScrollBar()->setValue(row - visible + 1);
        }
        break;
    }
}

QModelIndex TListBox::indexAt(const QPoint& point) const {
    // Integer division rounds towards zero, so without this test a point slightly above the
    // viewport would hit the first visible row.
    if (point.y() < 0) {
        return {};
    }
    qint64 row = verticalScrollBar()->value() + point.y() / RowHeight;
    return row < RowCount() ? Items.index(static_cast<int>(row), 0) : QModelIndex();
}

QModelIndex TListBox::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
    int rows = RowCount();
    if (rows == 0) {
        return {};
    }
    // Without a current line the row is -1: Down then leads to row 0, and Page Down counts from
    // the top.
    int row = currentIndex().isValid() ? currentIndex().row() : -1;
    // A page is one row less than fits, so one line of the old page stays in view.
    int page = std::max(1, VisibleRows() - 1);
    switch (action) {
    case MoveUp:
    case MovePrevious:
        row = row < 0 ? 0 : row - 1;
        break;
    case MoveDown:
    case MoveNext:
        row = row + 1;
        break;
    case MovePageUp:
        row = row - page;
        break;
    case MovePageDown:
        row = row < 0 ? page : row + page;
        break;
    case MoveHome:
        row = 0;
        break;
    case MoveEnd:
        row = rows - 1;
        break;
    case MoveLeft:
    case MoveRight:
        return currentIndex();
    }
    // Steps beyond either end stop at the first or last row: Page Up by 19 from row 5 gives -14
    // and lands on 0.
    return Items.index(std::clamp(row, 0, rows - 1), 0);
}

int TListBox::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int TListBox::verticalOffset() const {
    return verticalScrollBar()->value() * RowHeight;
}

bool TListBox::isIndexHidden(const QModelIndex&) const {
    return false;
}

void TListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    int rows = RowCount();
    if (rows == 0) {
        return;
    }
    QRect normal = rect.normalized();
    qint64 first = verticalScrollBar()->value() +
                   static_cast<qint64>(std::floor(static_cast<double>(normal.top()) / RowHeight));
    qint64 last = verticalScrollBar()->value() +
                  static_cast<qint64>(std::floor(static_cast<double>(normal.bottom()) / RowHeight));
    // Dragging outside the list selects up to its first or last row.
    first = std::clamp<qint64>(first, 0, rows - 1);
    last = std::clamp<qint64>(last, 0, rows - 1);
    QItemSelection selection(Items.index(static_cast<int>(first), 0),
                             Items.index(static_cast<int>(last), 0));
    selectionModel()->select(selection, command);
}

QRegion TListBox::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    int first = verticalScrollBar()->value();
    // One row more than fits completely, so that a partly visible row at the bottom is included.
    int last = first + VisibleRows();
    for (const QItemSelectionRange& range : selection) {
        int top = std::max(range.top(), first);
        int bottom = std::min(range.bottom(), last);
        if (top <= bottom) {
            QRect from = visualRect(Items.index(top, 0));
            QRect to = visualRect(Items.index(bottom, 0));
            region += from.united(to);
        }
    }
    return region;
}

// Sets the scroll ranges from the row count, row height, font and viewport, and has to run after a
// change to any of them. With 100 rows and 20 visible the vertical range is 0 to 80, in rows; the
// horizontal one is in pixels.
void TListBox::updateGeometries() {
    int rows = RowCount();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(VisibleRows());
    verticalScrollBar()->setRange(0, std::max(0, rows - VisibleRows()));
    horizontalScrollBar()->setSingleStep(std::max(1, RowHeight / 2));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, ContentWidth() - viewport()->width()));
    QAbstractItemView::updateGeometries();
}

void TListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    // Lines appended below the view change only the scroll range, so a fast-growing list does not
    // repaint for each of them.
    if (start <= verticalScrollBar()->value() + VisibleRows()) {
        viewport()->update();
    }
}

void TListBox::reset() {
    QAbstractItemView::reset();
    updateGeometries();
    viewport()->update();
}

void TListBox::scrollContentsBy(int, int) {
    // The vertical distance arrives in rows, not pixels, so the old picture cannot simply be
    // shifted; everything in view is drawn again.
    viewport()->update();
}

void TListBox::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void TListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    // Only rows touched by the update rectangle are drawn. Scrolled to row 100 with rows of 16, a
    // rectangle from 32 to 79 covers rows 102 to 104.
    const int first = verticalScrollBar()->value() + event->rect().top() / RowHeight;
    const int last =
        std::min(RowCount() - 1, verticalScrollBar()->value() + event->rect().bottom() / RowHeight);
    const QModelIndex current = currentIndex();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QFontMetrics metrics = fontMetrics();
    const int charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    // Only the columns in view are drawn, so a row of megabytes costs what a short one does.
    const int offset = std::max(0, horizontalOffset() - TextMargin);
    const auto firstColumn = static_cast<std::size_t>(offset / charWidth);
    // The two extra columns cover the cells cut off at the left and right edges.
    const auto columns = static_cast<std::size_t>(viewport()->width() / charWidth + 2);
    // Puts the first drawn column where it would stand if the whole line were drawn. With a margin
    // of 2, cells of 7 and a scroll offset of 50, column 6 starts at 2 - 50 + 42 = -6.
    const int textLeft =
        TextMargin - horizontalOffset() + static_cast<int>(firstColumn) * charWidth;
    for (int row = std::max(first, 0); row <= last; ++row) {
        QModelIndex index = Items.index(row, 0);
        QRect rect = visualRect(index);
        bool selected = selectionModel()->isSelected(index);
        if (selected) {
            painter.fillRect(rect, palette().brush(group, QPalette::Highlight));
        }
        painter.setPen(
            palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        std::string_view line = Items.Line(static_cast<std::size_t>(row));
        // A line that ends left of the view has nothing to draw, and substr would throw for a
        // start beyond its end.
        if (firstColumn < line.size()) {
            // Cutting by bytes is possible because each Windows-1250 byte is one character; after
            // conversion the index still counts columns.
            QString shown = QStringFromWindows1250(line.substr(firstColumn, columns), Encoder);
            int baseline =
                rect.top() + (rect.height() - metrics.height() + 1) / 2 + metrics.ascent();
            // One character per cell, as in the edit boxes.
            for (qsizetype i = 0; i < shown.size(); ++i) {
                painter.drawText(QPoint(textLeft + static_cast<int>(i) * charWidth, baseline),
                                 QString(shown.at(i)));
            }
        }
        if (hasFocus() && index == current) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The row may be wider than the viewport; clipping the frame keeps its side edges
            // visible.
            focus.rect = rect.intersected(viewport()->rect());
            focus.backgroundColor =
                palette().color(group, selected ? QPalette::Highlight : QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

std::vector<TLineRange> TListBox::SelectedRanges() const {
    std::vector<std::pair<int, int>> selected;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        selected.emplace_back(range.top(), range.bottom());
    }
    // Qt keeps the selected ranges in no useful order. Sorted, they merge in one pass: 5-9, 0-2
    // and 3-4 become 0-9, since ranges that touch are joined as well. A copy therefore follows the
    // list's order and takes no line twice.
    std::sort(selected.begin(), selected.end());
    std::vector<TLineRange> ranges;
    for (auto [top, bottom] : selected) {
        if (!ranges.empty() && static_cast<std::size_t>(top) <= ranges.back().Last + 1) {
            ranges.back().Last = std::max(ranges.back().Last, static_cast<std::size_t>(bottom));
        } else {
            ranges.push_back({static_cast<std::size_t>(top), static_cast<std::size_t>(bottom)});
        }
    }
    return ranges;
}

void TListBox::Copy(std::vector<TLineRange> ranges) {
    // A handler takes over the whole copy. Without one the text is built at once on the calling
    // thread, with no limit, cancelling or progress.
    if (OnCopy) {
        OnCopy(std::move(ranges));
        return;
    }
    TClipboardText text = MakeClipboardText(
        Items.Snapshot(), ranges, std::numeric_limits<std::uint64_t>::max(), nullptr, nullptr);
    SetClipboardText(std::move(text.Utf8));
}

void TListBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy(SelectedRanges());
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void TListBox::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the pointer may be anywhere: the menu is about the current line, and
    // opens beside it when it is in view.
    const bool fromMouse = event->reason() == QContextMenuEvent::Mouse;
    // A click below the last line gives an invalid index, which later disables the entry that
    // needs a line.
    const QModelIndex line =
        fromMouse ? indexAt(viewport()->mapFromGlobal(event->globalPos())) : currentIndex();
    QPoint place = event->globalPos();
    if (!fromMouse && line.isValid() && viewport()->rect().intersects(visualRect(line))) {
        place = viewport()->mapToGlobal(visualRect(line).bottomLeft());
    }
    QMenu menu(this);
    QAction* copy = menu.addAction(QStringLiteral("Kopiuj"));
    copy->setEnabled(selectionModel()->hasSelection());
    QAction* copyAll = menu.addAction(QStringLiteral("Kopiuj wszystko"));
    copyAll->setEnabled(Items.Count() > 0);
    QAction* saveAs = nullptr;
    QAction* showSteps = nullptr;
    // An optional entry appears only when both its action and its test are set; the test then
    // decides whether it is enabled.
    if (OnSaveAs && CanSaveAs) {
        menu.addSeparator();
        saveAs = menu.addAction(QStringLiteral("Zapisz jako…"));
        saveAs->setEnabled(CanSaveAs());
    }
    if (OnShowSteps && CanShowSteps) {
        menu.addSeparator();
        showSteps = menu.addAction(QStringLiteral("Pokaż kroki"));
        // Refers to the line found when the menu was requested, not to the selection.
        showSteps->setEnabled(line.isValid() && CanShowSteps(static_cast<std::size_t>(line.row())));
    }
    QAction* showForms = nullptr;
    if (OnShowForms && CanShowForms) {
        showForms = menu.addAction(QStringLiteral("Postaci kanoniczne i siatka Karnaugha"));
        showForms->setEnabled(CanShowForms());
    }
    QAction* chosen = menu.exec(place);
    // The menu was closed without a choice.
    if (chosen == nullptr) {
        return;
    }
    if (chosen == copy) {
        Copy(SelectedRanges());
    } else if (chosen == copyAll) {
        Copy({{0, Items.Count() - 1}});
    } else if (chosen == saveAs) {
        OnSaveAs();
    } else if (chosen == showSteps) {
        OnShowSteps(static_cast<std::size_t>(line.row()));
    } else if (chosen == showForms) {
        OnShowForms();
    }
}
