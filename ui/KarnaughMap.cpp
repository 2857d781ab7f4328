/*
 * Draws a finished Karnaugh grid at fixed pixel positions and turns left clicks on it into row
 * numbers. SetGrid replaces the grid held here; painting, hit testing and the rectangles given to
 * callers place its cells through CellBox, so they agree on where a cell lies. paintEvent works in
 * layers whose order matters: edge texts, cell fills, grid lines, group outlines, and the row
 * numbers on top.
 */
#include "ui/KarnaughMap.h"

#include "ui/Forms.h"

#include <QMouseEvent>
#include <QPainter>

#include <array>

using namespace Analizator;

namespace {

// Room for the digits of the edges and the variables' names in the corner.
constexpr int Left = 64;
constexpr int Top = 48;
constexpr int PenWidth = 2;

} // namespace

TKarnaughMap::TKarnaughMap(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void TKarnaughMap::SetGrid(TKarnaughGrid grid) {
    Grid = std::move(grid);
    // sizeHint depends on the number of labels, so the layout must ask for it again; the repaint
    // is requested separately because a new grid may have the same size.
    updateGeometry();
    update();
}

QRect TKarnaughMap::CellBox(const TKarnaughCell& cell) const {
    return {Left + static_cast<int>(cell.Across) * CellSize,
            Top + static_cast<int>(cell.Down) * CellSize, CellSize, CellSize};
}

QRect TKarnaughMap::CellRect(std::uint32_t row) const {
    const TKarnaughCell* cell = FindKarnaughCell(Grid, row);
    return cell != nullptr ? CellBox(*cell) : QRect();
}

QFont TKarnaughMap::NumberFont() const {
    QFont small = font();
    small.setPixelSize(9);
    return small;
}

QRect TKarnaughMap::NumberRect(std::uint32_t row) const {
    const QRect cell = CellRect(row);
    if (cell.isNull()) {
        return {};
    }
    const QFontMetrics metrics(NumberFont());
    // A pixel of the cell's own colour on either side keeps an outline off the digits.
    const int width = metrics.horizontalAdvance(QString::number(row)) + 2;
    const int height = metrics.height();
    // For a cell at 144, 88 the right edge is 183 and the bottom 127, so the box covers x up to
    // 180 and y up to 126, clear of the grid lines at 184 and 128.
    return {cell.right() - 2 - width, cell.bottom() - height, width, height};
}

QColor TKarnaughMap::ValueColor(bool one) {
    return one ? QColor(255, 236, 160) : QColor(255, 255, 255);
}

QColor TKarnaughMap::DontCareColor() {
    return {222, 222, 222};
}

QColor TKarnaughMap::CellColor(TCellValue value) {
    return value == TCellValue::DontCare ? DontCareColor() : ValueColor(value == TCellValue::One);
}

QColor TKarnaughMap::CellColor(std::uint32_t row) const {
    const TKarnaughCell* cell = FindKarnaughCell(Grid, row);
    return CellColor(cell != nullptr ? cell->Value : TCellValue::Zero);
}

void TKarnaughMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !HasMap() || !OnCellClicked) {
        return QWidget::mousePressEvent(event);
    }
    for (const TKarnaughCell& cell : Grid.Cells) {
        if (CellBox(cell).contains(event->position().toPoint())) {
            // The handler may call SetGrid, which replaces the cells this loop walks, so nothing
            // of them is touched after the call.
            OnCellClicked(cell.Row);
            return;
        }
    }
}

QColor TKarnaughMap::GroupColor(std::size_t group) {
    static constexpr std::array<QRgb, 8> Colors{0xd01c1c, 0x1c5fd0, 0x1f9d2e, 0xb01cc0,
                                                0xe07800, 0x0097a7, 0x7a4a10, 0x5a5a5a};
    // fromRgb ignores the alpha byte, which is 0 in these numbers, and gives opaque colours. Index
    // 8 starts the colours again.
    return QColor::fromRgb(Colors[group % Colors.size()]);
}

QSize TKarnaughMap::sizeHint() const {
    if (!HasMap()) {
        return {Left + 2 * CellSize, Top + 2 * CellSize};
    }
    // The 8 spare pixels hold the closing grid lines, drawn just past the last cells: four columns
    // and four lines give 232 by 216.
    return {Left + CellSize * static_cast<int>(Grid.TopLabels.size()) + 8,
            Top + CellSize * static_cast<int>(Grid.SideLabels.size()) + 8};
}

void TKarnaughMap::paintEvent(QPaintEvent*) {
    if (!HasMap()) {
        return;
    }
    QPainter painter(this);
    const int columns = static_cast<int>(Grid.TopLabels.size());
    const int lines = static_cast<int>(Grid.SideLabels.size());
    const QRect grid(Left, Top, columns * CellSize, lines * CellSize);
    QFont digits = font();
    digits.setPixelSize(16);
    QFont names = font();
    names.setPixelSize(13);
    names.setItalic(true);

    // The corner: the top edge's variables above the diagonal, the left edge's below.
    painter.setPen(Qt::black);
    painter.drawLine(QPoint(Left - 56, Top - 44), QPoint(Left, Top));
    painter.setFont(names);
    painter.drawText(QRect(Left - 40, Top - 46, 40, 20), Qt::AlignRight | Qt::AlignVCenter,
                     QStringFromWindows1250(Grid.TopVariables));
    painter.drawText(QRect(Left - 62, Top - 24, 40, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringFromWindows1250(Grid.SideVariables));
    painter.setFont(digits);
    for (int k = 0; k < columns; ++k) {
        painter.drawText(QRect(Left + k * CellSize, Top - 24, CellSize, 22), Qt::AlignCenter,
                         QString::fromStdString(Grid.TopLabels[static_cast<std::size_t>(k)]));
    }
    for (int k = 0; k < lines; ++k) {
        painter.drawText(QRect(Left - 56, Top + k * CellSize, 52, CellSize),
                         Qt::AlignRight | Qt::AlignVCenter,
                         QString::fromStdString(Grid.SideLabels[static_cast<std::size_t>(k)]));
    }

    // Fills come before the grid lines because a cell's box includes the lines on its left and
    // top, which a later fill would wipe out.
    for (const TKarnaughCell& cell : Grid.Cells) {
        const QRect box = CellBox(cell);
        painter.fillRect(box, CellColor(cell.Value));
        const std::string_view value = CellValueText(cell.Value);
        painter.drawText(box, Qt::AlignCenter,
                         QString::fromLatin1(value.data(), static_cast<qsizetype>(value.size())));
    }
    // QRect's right and bottom are the last pixels inside, so + 1 reaches the closing line: with
    // four columns 223 + 1 = 224.
    for (int k = 0; k <= columns; ++k) {
        const int x = Left + k * CellSize;
        painter.drawLine(x, Top, x, grid.bottom() + 1);
    }
    for (int k = 0; k <= lines; ++k) {
        const int y = Top + k * CellSize;
        painter.drawLine(Left, y, grid.right() + 1, y);
    }

    // Groups as outlines, each inset a little more than the one before so that groups over the
    // same cells stay apart; sharp edges keep their colours exact.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The grid's first pixel column and row carry its left and top border lines; leaving them out
    // of the clip keeps the outlines of open groups off them.
    painter.setClipRect(grid.adjusted(1, 1, 0, 0));
    for (std::size_t i = 0; i < Grid.Groups.size(); ++i) {
        // Insets run 4, 7, 10, 13 and start again at the fifth group, which still differs from the
        // first by its colour.
        const int inset = 4 + 3 * static_cast<int>(i % 4);
        painter.setPen(QPen(GroupColor(i), PenWidth));
        painter.setBrush(Qt::NoBrush);
        for (const TKarnaughBox& run : Grid.Groups[i].Boxes) {
            // Right and Bottom are inclusive, hence the + 1: columns 1 to 2 at inset 4 start at
            // 108 and are 72 wide.
            QRect box(Left + static_cast<int>(run.Left) * CellSize + inset,
                      Top + static_cast<int>(run.Top) * CellSize + inset,
                      static_cast<int>(run.Right - run.Left + 1) * CellSize - 2 * inset,
                      static_cast<int>(run.Bottom - run.Top + 1) * CellSize - 2 * inset);
            // An open side runs past the edge, where the clip cuts it off.
            box.adjust(run.OpenLeft ? -CellSize : 0, run.OpenTop ? -CellSize : 0,
                       run.OpenRight ? CellSize : 0, run.OpenBottom ? CellSize : 0);
            // An open side has moved 40 pixels, more than the greatest inset of 13 and the corner
            // radius of 6 together, so its rounded corners fall outside the grid and the lines
            // meet the edge straight.
            painter.drawRoundedRect(box, 6, 6);
        }
    }

    // The row numbers last, each on its cell's colour, over whatever outline passes there.
    painter.setClipping(false);
    painter.setPen(QColor(120, 120, 120));
    painter.setFont(NumberFont());
    for (const TKarnaughCell& cell : Grid.Cells) {
        const QRect number = NumberRect(cell.Row);
        painter.fillRect(number, CellColor(cell.Value));
        painter.drawText(number, Qt::AlignCenter, QString::number(cell.Row));
    }
}
