// The list box of a form: a view of its lines that costs the same for ten rows as for ten
// million, with selection, copying and its context menu.
#pragma once

#include "ui/Clipboard.h"
#include "ui/Fonts.h"
#include "ui/Form.h"
#include "ui/ListItems.h"

#include <QAbstractItemView>
#include <QRawFont>

#include "analysis/Encoding.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// A one-column, unsorted list box. Its view knows that every row has the same height, so
// placing, scrolling and painting cost the same for ten rows as for ten million (a general
// list view lays all rows out again whenever rows are added). Rows can be selected (click,
// Shift/Ctrl-click, Ctrl+A); Ctrl+C copies the selected lines joined by newlines, and the
// context menu offers "Kopiuj", "Kopiuj wszystko", then the entries its owner adds. Copying
// goes through OnCopy, given the lines to copy; without it through the list's own
// TClipboardCopy (a big copy made off the window's thread; a refused one says so in a line of
// the list).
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
    // An entry of the context menu after the list's own, in the order added. The menu is
    // about a line: the one under the pointer when it comes from the mouse, the current one
    // when it comes from the keyboard, none when there is no line there. The entry is enabled
    // when Enabled says so of that line, and choosing it calls Chosen with it.
    struct TMenuEntry {
        QString Text;
        bool SeparatorBefore = false;
        std::function<bool(std::optional<std::size_t> line)> Enabled;
        std::function<void(std::optional<std::size_t> line)> Chosen;
    };
    void AddMenuEntry(TMenuEntry entry);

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
    std::vector<TMenuEntry> MenuEntries;
    // Draws `shown` one character per cell of `charWidth` pixels from `left`, on `baseline`;
    // `positions` is room that one paint reuses.
    void DrawCells(QPainter& painter, const QString& shown, int left, int baseline, int charWidth,
                   QList<QPointF>& positions);
    int RowCount() const;
    int VisibleRows() const;
    int ContentWidth() const;
    int RowHeight = 14;
    // Room left of the text, as an item view leaves it.
    static constexpr int TextMargin = 3;
    Analizator::TUtf8Encoder Encoder;
    // The list's font as glyphs, made again when the font changes.
    QFont GlyphFont;
    QRawFont Glyphs;
    TClipboardCopy* Copier = nullptr;
};

// Makes `window` a window of its own of copyable lines: deleted once closed, `size` big, `step`
// pixels down and right of its owner, filled by one list in the fixed-pitch font (returned,
// with the focus), and closed by Esc.
TListBox* MakeLinesWindow(TForm* window, QSize size, int step);
