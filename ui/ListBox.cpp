/*
 * Shows the Windows-1250 lines of its own item model in rows of one height, one character per cell
 * of equal width. The vertical scroll bar counts rows and the horizontal one pixels; positions,
 * hit tests, selection and painting are worked out from those two values and RowHeight, without
 * storing anything per row. updateGeometries has to follow a change of font, row height, row count
 * or viewport size, since it sets the ranges of both bars. The copy key and the menu's copy
 * entries meet in Copy, which hands the line ranges to OnCopy or to a clipboard copier.
 * MakeLinesWindow puts such a list into a window of its own.
 */
#include "ui/ListBox.h"

#include "analysis/Texts.h"
#include "ui/Accessible.h"
#include "ui/QtText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGlyphRun>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace Analizator;

TListBox::TListBox(TForm* owner, int tabOrder)
    : QAbstractItemView(owner), Items(*new TListItems(this)) {
    setModel(&Items);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    owner->RegisterTabStop(this, tabOrder);
    InstallAccessibleControls();
}

void TListBox::SetBounds(int left, int top, int width, int height) {
    setGeometry(left, top, width, height);
}

void TListBox::SetFont(const TFontRequest& request) {
    setFont(MakeFont(request));
    // The width of "0" stands for every character's cell, so the font should be of fixed pitch.
    // Items gets it before updateGeometries, which takes the content width from Items for the
    // horizontal range.
    Items.SetCharWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')));
    updateGeometries();
}

void TListBox::SetItemHeight(int height) {
    // RowHeight divides pixel positions throughout, so it must never be 0.
    RowHeight = std::max(1, height);
    Items.SetItemHeight(RowHeight);
    updateGeometries();
}

int TListBox::RowCount() const {
    return Items.rowCount();
}

int TListBox::VisibleRows() const {
    // Counts whole rows only: a viewport of 100 pixels with rows of 14 gives 7, and the 2 pixels
    // left show the top of an eighth. At least 1 even when the viewport is lower than a row.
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
    // Row 200,000,000 at 14 pixels would lie at 2.8 billion, beyond an int. The limits are two
    // rows above and two below the viewport, so a row out of view stays out of view.
    top = std::clamp<qint64>(top, -RowHeight * 2, viewport()->height() + RowHeight * 2);
    return {-horizontalOffset(), static_cast<int>(top),
            std::max(viewport()->width(), ContentWidth()), RowHeight};
}

// Moves the vertical bar only. Targets before the first or past the last position, such as a
// negative row - visible + 1, are brought into range by setValue.
void TListBox::scrollTo(const QModelIndex& index, ScrollHint hint) {
    if (!index.isValid()) {
        return;
    }
    int row = index.row();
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
            // Puts the row last among the whole ones: row 20 with 10 visible scrolls to 11,
            // showing 11 to 20. A row cut off at the bottom edge counts as out of view and is
            // brought in fully.
            verticalScrollBar()->setValue(row - visible + 1);
        }
        break;
    }
}

QModelIndex TListBox::indexAt(const QPoint& point) const {
    // Division rounds towards zero, so without this test a point 5 pixels above the viewport would
    // hit the first row shown. The x coordinate is ignored: a click beside a short text still
    // finds its line.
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
    // -1 stands for no current line; moving down from it lands on row 0, and the clamp at the end
    // keeps the other moves within the list.
    int row = currentIndex().isValid() ? currentIndex().row() : -1;
    // A page is one row less than the view holds, so that one line stays in sight as a link: 10
    // visible rows move by 9.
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
    return Items.index(std::clamp(row, 0, rows - 1), 0);
}

int TListBox::horizontalOffset() const {
    return horizontalScrollBar()->value();
}

int TListBox::verticalOffset() const {
    // Qt's base class works with offsets in pixels, while the bar holds a row number.
    return verticalScrollBar()->value() * RowHeight;
}

bool TListBox::isIndexHidden(const QModelIndex&) const {
    return false;
}

// Turns a rectangle in viewport pixels into one block of whole rows, whatever its horizontal
// extent. The clamp means that a rectangle wholly below the last line selects the last line.
void TListBox::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
    int rows = RowCount();
    if (rows == 0) {
        return;
    }
    // A drag may leave the viewport upwards, where the division has to round down: -5 / 14 must
    // give the row before the first one shown, not that row itself.
    QRect normal = rect.normalized();
    qint64 first = verticalScrollBar()->value() +
                   static_cast<qint64>(std::floor(static_cast<double>(normal.top()) / RowHeight));
    qint64 last = verticalScrollBar()->value() +
                  static_cast<qint64>(std::floor(static_cast<double>(normal.bottom()) / RowHeight));
    first = std::clamp<qint64>(first, 0, rows - 1);
    last = std::clamp<qint64>(last, 0, rows - 1);
    QItemSelection selection(Items.index(static_cast<int>(first), 0),
                             Items.index(static_cast<int>(last), 0));
    selectionModel()->select(selection, command);
}

QRegion TListBox::visualRegionForSelection(const QItemSelection& selection) const {
    QRegion region;
    int first = verticalScrollBar()->value();
    // One row past the whole visible ones, for the row cut off at the bottom. Cutting ranges to
    // these limits keeps the cost independent of how many rows are selected.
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

void TListBox::updateGeometries() {
    int rows = RowCount();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(VisibleRows());
    // The last position shows the last rows in full: 100 rows with 7 visible give 0 to 93. If the
    // list shrinks, setRange also pulls the current value back into range.
    verticalScrollBar()->setRange(0, std::max(0, rows - VisibleRows()));
    horizontalScrollBar()->setSingleStep(std::max(1, RowHeight / 2));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setRange(0, std::max(0, ContentWidth() - viewport()->width()));
    QAbstractItemView::updateGeometries();
}

void TListBox::rowsInserted(const QModelIndex& parent, int start, int end) {
    QAbstractItemView::rowsInserted(parent, start, end);
    updateGeometries();
    // The rows above the first one added stay as they are drawn.
    const qint64 top = (static_cast<qint64>(start) - verticalScrollBar()->value()) * RowHeight;
    // Rows added below the view change only the scroll range: with the bar at 40 and rows of 14, a
    // first new row 50 lies at 140, so a viewport 100 high is not redrawn.
    if (top < viewport()->height()) {
        viewport()->update(QRect(0, static_cast<int>(std::max<qint64>(0, top)), viewport()->width(),
                                 viewport()->height()));
    }
}

void TListBox::reset() {
    // The base class drops the selection and the current line; the row count may be different
    // afterwards, so ranges and picture are both renewed.
    QAbstractItemView::reset();
    updateGeometries();
    viewport()->update();
}

// dx arrives in pixels but dy in rows, the units of the bars: going three rows down gives dy = -3,
// a shift of -42 pixels at a height of 14.
void TListBox::scrollContentsBy(int dx, int dy) {
    // The pixels still in view move; only what comes into view is drawn.
    const qint64 pixels = static_cast<qint64>(dy) * RowHeight;
    if (std::abs(dx) < viewport()->width() && std::abs(pixels) < viewport()->height()) {
        viewport()->scroll(dx, static_cast<int>(pixels));
    } else {
        viewport()->update();
    }
}

void TListBox::resizeEvent(QResizeEvent* event) {
    QAbstractItemView::resizeEvent(event);
    updateGeometries();
}

void TListBox::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int first = verticalScrollBar()->value() + area.top() / RowHeight;
    const int last =
        std::min(RowCount() - 1, verticalScrollBar()->value() + area.bottom() / RowHeight);
    const QModelIndex current = currentIndex();
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QFontMetrics metrics = fontMetrics();
    const int charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
    // Only the columns in the area to draw are drawn, so a row of megabytes costs what a
    // short one does, and a strip what its own width does.
    const int offset = std::max(0, horizontalOffset() - TextMargin + std::max(0, area.left()));
    // At 7 pixels a character an offset of 205 skips 29 columns. The 2 extra columns make up for
    // the rounded division and for a first column cut by the area's edge: 100 pixels take 14 + 2.
    const auto firstColumn = static_cast<std::size_t>(offset / charWidth);
    const auto columns = static_cast<std::size_t>(area.width() / charWidth + 2);
    // The viewport position of firstColumn, on the same character grid whatever strip is painted,
    // so that text drawn in separate strips joins up.
    const int textLeft =
        TextMargin - horizontalOffset() + static_cast<int>(firstColumn) * charWidth;
    // The raw font is made anew only when the list's font has changed, not at every paint.
    if (GlyphFont != font()) {
        GlyphFont = font();
        Glyphs = QRawFont::fromFont(GlyphFont);
    }
    std::string scratch;
    QList<QPointF> positions;
    for (int row = std::max(first, 0); row <= last; ++row) {
        QModelIndex index = Items.index(row, 0);
        QRect rect = visualRect(index);
        bool selected = selectionModel()->isSelected(index);
        if (selected) {
            painter.fillRect(rect, palette().brush(group, QPalette::Highlight));
        }
        painter.setPen(
            palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
        std::string_view line = Items.Line(static_cast<std::size_t>(row), scratch);
        // In Windows-1250 a byte is a character, so columns index the bytes directly. The test
        // also guards substr, which throws for a start past the end; a line scrolled out to the
        // left gets only its highlight.
        if (firstColumn < line.size()) {
            QString shown = QStringFromWindows1250(line.substr(firstColumn, columns), &Encoder);
            // Centres the text, an odd spare pixel going above it: a row of 14 with metrics of
            // height 13 and ascent 10 puts the baseline 11 below the row's top.
            int baseline =
                rect.top() + (rect.height() - metrics.height() + 1) / 2 + metrics.ascent();
            DrawCells(painter, shown, textLeft, baseline, charWidth, positions);
        }
        if (hasFocus() && index == current) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // A row may be wider than the viewport; cutting the frame to it keeps the sides of the
            // focus frame in sight.
            focus.rect = rect.intersected(viewport()->rect());
            focus.backgroundColor =
                palette().color(group, selected ? QPalette::Highlight : QPalette::Base);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

void TListBox::DrawCells(QPainter& painter, const QString& shown, int left, int baseline,
                         int charWidth, QList<QPointF>& positions) {
    // One character per cell, as in the edit boxes: the glyphs that the list's font has are
    // placed in one run; any other character is drawn alone, by whatever font stands in.
    const QList<quint32> indexes =
        Glyphs.isValid() ? Glyphs.glyphIndexesForString(shown) : QList<quint32>();
    auto cell = [&](qsizetype i) {
        return QPointF(left + static_cast<qreal>(i) * charWidth, baseline);
    };
    QList<quint32> run;
    positions.clear();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        // Glyph 0 means that the font lacks the character. Without a valid raw font the index list
        // is empty, and the whole text goes character by character through drawText.
        if (i < indexes.size() && indexes[i] != 0) {
            run.push_back(indexes[i]);
            positions.push_back(cell(i));
        } else if (!shown.at(i).isSpace()) {
            painter.drawText(cell(i), QString(shown.at(i)));
        }
    }
    if (!run.isEmpty()) {
        QGlyphRun glyphs;
        glyphs.setRawFont(Glyphs);
        glyphs.setGlyphIndexes(run);
        glyphs.setPositions(positions);
        // The positions are already viewport coordinates, hence the origin at 0, 0.
        painter.drawGlyphRun(QPointF(0, 0), glyphs);
    }
}

// The selection model may hold ranges in any order; this returns them sorted and joined, with both
// ends inclusive. Ranges 5-7, 0-2 and 3-4 become the single range 0-7.
std::vector<TLineRange> TListBox::SelectedRanges() const {
    std::vector<std::pair<int, int>> selected;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        selected.emplace_back(range.top(), range.bottom());
    }
    std::sort(selected.begin(), selected.end());
    std::vector<TLineRange> ranges;
    for (auto [top, bottom] : selected) {
        // The + 1 joins ranges that merely touch. Sorting by the top row is what makes comparing
        // with the last result enough, and max keeps a range nested in a longer one from
        // shortening it.
        if (!ranges.empty() && static_cast<std::size_t>(top) <= ranges.back().Last + 1) {
            ranges.back().Last = std::max(ranges.back().Last, static_cast<std::size_t>(bottom));
        } else {
            ranges.push_back({static_cast<std::size_t>(top), static_cast<std::size_t>(bottom)});
        }
    }
    return ranges;
}

// A handler in OnCopy takes over the whole job. Otherwise the list's own copier is made at the
// first copy and kept, and a refusal is reported as a line added to this same list.
void TListBox::Copy(std::vector<TLineRange> ranges) {
    if (OnCopy) {
        OnCopy(std::move(ranges));
        return;
    }
    if (Copier == nullptr) {
        Copier = new TClipboardCopy(this);
        Copier->OnRefused = [this](std::uint64_t lines) { Items.Add(CopyRefusedLine(lines)); };
    }
    Copier->Start(Items.Snapshot(), std::move(ranges), std::numeric_limits<std::uint64_t>::max());
}

void TListBox::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy(SelectedRanges());
        // The base class must not see this key: its own handling would put just the current line
        // on the clipboard.
        event->accept();
        return;
    }
    QAbstractItemView::keyPressEvent(event);
}

void TListBox::AddMenuEntry(TMenuEntry entry) {
    MenuEntries.push_back(std::move(entry));
}

void TListBox::contextMenuEvent(QContextMenuEvent* event) {
    // From the keyboard the pointer may be anywhere: the menu is about the current line, and
    // opens beside it when it is in view.
    const bool fromMouse = event->reason() == QContextMenuEvent::Mouse;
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
    // Stays empty when the menu is about no line, such as a click below the last one; the added
    // entries get it both for Enabled and for Chosen.
    const std::optional<std::size_t> about =
        line.isValid() ? std::optional<std::size_t>(static_cast<std::size_t>(line.row()))
                       : std::nullopt;
    // Holds one action for each of MenuEntries in the same order, separators left out, so that an
    // index here finds the entry to run.
    std::vector<QAction*> entries;
    for (const TMenuEntry& entry : MenuEntries) {
        if (entry.SeparatorBefore) {
            menu.addSeparator();
        }
        entries.push_back(menu.addAction(entry.Text));
        entries.back()->setEnabled(entry.Enabled(about));
    }
    QAction* chosen = menu.exec(place);
    if (chosen == nullptr) {
        return;
    }
    if (chosen == copy) {
        Copy(SelectedRanges());
    } else if (chosen == copyAll) {
        Copy({{0, Items.Count() - 1}});
    } else {
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (chosen == entries[i]) {
                MenuEntries[i].Chosen(about);
            }
        }
    }
}

// The window deletes itself on closing and takes the list with it, so the returned pointer is good
// only until then. Without an owner the window is left where the system places it.
TListBox* MakeLinesWindow(TForm* window, QSize size, int step) {
    window->setAttribute(Qt::WA_DeleteOnClose, true);
    window->resize(size);
    if (QWidget* owner = window->parentWidget(); owner != nullptr) {
        window->move(owner->geometry().topLeft() + QPoint(step, step));
    }
    auto* list = new TListBox(window, 0);
    list->SetFont(FixedFont());
    list->SetItemHeight(14);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    list->setFocus();
    // A shortcut of the window rather than a key handler of the list, so Escape closes it
    // whichever child has the focus.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    QObject::connect(escape, &QShortcut::activated, window, &QWidget::close);
    return list;
}
