/*
 * Keeps one function and draws it as a grid of cells with its products outlined in colour.
 * SetFunction stores the data and asks for a repaint; HasMap then guards the drawing, the geometry
 * and the clicks, so a column of the wrong length leaves the widget blank. EdgeBits turns a
 * position on an edge into bits of a row number, and CellRect searches it backwards to place a
 * row. Painting, clicks and row numbers go through CellRect, so they agree on where a cell is.
 * Cells are painted first, then grid lines, outlines and row numbers, later layers over earlier
 * ones.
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

// The runs of consecutive positions along an edge that a group covers. Where one run ends
// at the last position and another starts at the first, the group wraps round the edge:
// both are drawn open towards it.
struct TRun {
    std::size_t First;
    std::size_t Last;
    bool OpenBefore = false;
    bool OpenAfter = false;
};

// One pass joins neighbouring positions into runs. Of eight positions, 0, 3, 4 and 7 covered give
// the runs 0-0, 3-4 and 7-7: the first is open before, the last open after, and the middle one
// closed.
std::vector<TRun> RunsOf(const std::vector<bool>& covered) {
    std::vector<TRun> runs;
    for (std::size_t k = 0; k < covered.size(); ++k) {
        if (!covered[k]) {
            continue;
        }
        if (!runs.empty() && runs.back().Last + 1 == k) {
            runs.back().Last = k;
        } else {
            runs.push_back({k, k});
        }
    }
    // A single run over the whole edge touches both ends too, but has no other part to join, so it
    // stays closed.
    if (runs.size() > 1 && runs.front().First == 0 && runs.back().Last + 1 == covered.size()) {
        runs.front().OpenBefore = true;
        runs.back().OpenAfter = true;
    }
    return runs;
}

} // namespace

TKarnaughMap::TKarnaughMap(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
}

void TKarnaughMap::SetFunction(std::string variables, std::vector<bool> column,
                               std::vector<TCube> products, std::vector<bool> dontCare) {
    Variables = std::move(variables);
    Column = std::move(column);
    Products = std::move(products);
    DontCare = std::move(dontCare);
    // From here on DontCare is either empty or as long as Column, so CellColor and paintEvent
    // index it after testing only for empty.
    if (DontCare.size() != Column.size()) {
        DontCare.clear();
    }
    // The size hint depends on the number of variables, so the layout has to ask for it again.
    updateGeometry();
    update();
}

bool TKarnaughMap::HasMap() const {
    // The count is checked before the shift, which would be undefined for a string as long as the
    // word has bits.
    return Variables.size() >= FewestVariables && Variables.size() <= MostVariables &&
           Column.size() == (std::size_t{1} << Variables.size());
}

std::size_t TKarnaughMap::TopCount() const {
    return (Variables.size() + 1) / 2;
}

// The edge's first variable is the leftmost digit but the lowest bit. With two variables from bit
// 0, positions 0 to 3 show 00, 01, 11, 10 and give 0, 2, 3, 1.
std::uint32_t TKarnaughMap::EdgeBits(std::size_t position, std::size_t count, std::size_t first) {
    const std::size_t gray = position ^ (position >> 1);
    std::uint32_t bits = 0;
    for (std::size_t j = 0; j < count; ++j) {
        if (((gray >> (count - 1 - j)) & 1) != 0) {
            bits |= 1u << (first + j);
        }
    }
    return bits;
}

// The low TopCount bits of the row choose the column and the higher bits the line. With four
// variables, row 6 has low part 2, at position 1, and high part 4, at position 3, so its cell
// starts at (64 + 40, 48 + 120) = (104, 168). The row must be below Column.size().
QRect TKarnaughMap::CellRect(std::uint32_t row) const {
    if (!HasMap()) {
        return {};
    }
    const std::size_t top = TopCount();
    const std::size_t side = Variables.size() - top;
    std::size_t x = 0;
    std::size_t y = 0;
    for (std::size_t k = 0; k < (std::size_t{1} << top); ++k) {
        if (EdgeBits(k, top, 0) == (row & ((1u << top) - 1))) {
            x = k;
        }
    }
    for (std::size_t k = 0; k < (std::size_t{1} << side); ++k) {
        if (EdgeBits(k, side, top) == (row & ~((1u << top) - 1))) {
            y = k;
        }
    }
    return {Left + static_cast<int>(x) * CellSize, Top + static_cast<int>(y) * CellSize, CellSize,
            CellSize};
}

// NumberRect measures with this font and paintEvent draws with it; they must share it for the
// digits to fit their box.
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
    // QRect's right and bottom are the last pixels inside, so the box ends a few pixels short of
    // the right grid line and one pixel above the cell's last row.
    return {cell.right() - 2 - width, cell.bottom() - height, width, height};
}

QColor TKarnaughMap::ValueColor(bool one) {
    return one ? QColor(255, 236, 160) : QColor(255, 255, 255);
}

QColor TKarnaughMap::DontCareColor() {
    return {222, 222, 222};
}

QColor TKarnaughMap::CellColor(std::uint32_t row) const {
    return !DontCare.empty() && DontCare[row] ? DontCareColor() : ValueColor(Column[row]);
}

void TKarnaughMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !HasMap() || !OnCellClicked) {
        return QWidget::mousePressEvent(event);
    }
    // The hit test asks CellRect for every row, at most 64 of them. It returns straight after the
    // callback, which may call SetFunction and replace the Column this loop runs over.
    for (std::uint32_t row = 0; row < Column.size(); ++row) {
        if (CellRect(row).contains(event->position().toPoint())) {
            OnCellClicked(row);
            return;
        }
    }
}

// Colours repeat after eight groups and insets in paintEvent after four, so groups 0 and 4 share
// an inset but differ in colour.
QColor TKarnaughMap::GroupColor(std::size_t group) {
    static constexpr std::array<QRgb, 8> Colors{0xd01c1c, 0x1c5fd0, 0x1f9d2e, 0xb01cc0,
                                                0xe07800, 0x0097a7, 0x7a4a10, 0x5a5a5a};
    return QColor::fromRgb(Colors[group % Colors.size()]);
}

QSize TKarnaughMap::sizeHint() const {
    if (!HasMap()) {
        return {Left + 2 * CellSize, Top + 2 * CellSize};
    }
    const std::size_t top = TopCount();
    const std::size_t side = Variables.size() - top;
    // For four variables this is 64 + 160 + 8 by 48 + 160 + 8, or 232 by 216.
    return {Left + (CellSize << top) + 8, Top + (CellSize << side) + 8};
}

void TKarnaughMap::paintEvent(QPaintEvent*) {
    if (!HasMap()) {
        return;
    }
    QPainter painter(this);
    const std::size_t top = TopCount();
    const std::size_t side = Variables.size() - top;
    const std::size_t columns = std::size_t{1} << top;
    const std::size_t rows = std::size_t{1} << side;
    const QRect grid(Left, Top, static_cast<int>(columns) * CellSize,
                     static_cast<int>(rows) * CellSize);
    QFont digits = font();
    digits.setPixelSize(16);
    QFont names = font();
    names.setPixelSize(13);
    names.setItalic(true);

    // The corner: the top edge's variables above the diagonal, the left edge's below.
    painter.setPen(Qt::black);
    painter.drawLine(QPoint(Left - 56, Top - 44), QPoint(Left, Top));
    painter.setFont(names);
    const QString topNames = QStringFromWindows1250(std::string_view(Variables).substr(0, top));
    const QString sideNames = QStringFromWindows1250(std::string_view(Variables).substr(top));
    painter.drawText(QRect(Left - 40, Top - 46, 40, 20), Qt::AlignRight | Qt::AlignVCenter,
                     topNames);
    painter.drawText(QRect(Left - 62, Top - 24, 40, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     sideNames);
    // The same Gray code as in EdgeBits, written as digits; the two must change together or the
    // labels would no longer match the cells.
    auto edgeDigits = [](std::size_t position, std::size_t count) {
        const std::size_t gray = position ^ (position >> 1);
        QString text;
        for (std::size_t j = 0; j < count; ++j) {
            text += ((gray >> (count - 1 - j)) & 1) != 0 ? QLatin1Char('1') : QLatin1Char('0');
        }
        return text;
    };
    painter.setFont(digits);
    for (std::size_t k = 0; k < columns; ++k) {
        painter.drawText(QRect(Left + static_cast<int>(k) * CellSize, Top - 24, CellSize, 22),
                         Qt::AlignCenter, edgeDigits(k, top));
    }
    for (std::size_t k = 0; k < rows; ++k) {
        painter.drawText(QRect(Left - 56, Top + static_cast<int>(k) * CellSize, 52, CellSize),
                         Qt::AlignRight | Qt::AlignVCenter, edgeDigits(k, side));
    }

    for (std::uint32_t row = 0; row < Column.size(); ++row) {
        const QRect cell = CellRect(row);
        const bool free = !DontCare.empty() && DontCare[row];
        painter.fillRect(cell, CellColor(row));
        painter.setPen(Qt::black);
        painter.setFont(digits);
        painter.drawText(cell, Qt::AlignCenter,
                         free          ? QStringLiteral("X")
                         : Column[row] ? QStringLiteral("1")
                                       : QStringLiteral("0"));
    }
    // The lines come after the fills because a cell's rectangle includes the pixels of its left
    // and top lines. The last line of each direction lies just outside the grid, hence the <= and
    // the + 1.
    painter.setPen(Qt::black);
    for (std::size_t k = 0; k <= columns; ++k) {
        const int x = Left + static_cast<int>(k) * CellSize;
        painter.drawLine(x, Top, x, grid.bottom() + 1);
    }
    for (std::size_t k = 0; k <= rows; ++k) {
        const int y = Top + static_cast<int>(k) * CellSize;
        painter.drawLine(Left, y, grid.right() + 1, y);
    }

    // Groups as outlines, each inset a little more than the one before so that groups over the
    // same cells stay apart; sharp edges keep their colours exact.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The clip leaves out the outer grid lines, so an open outline stops beside the border and
    // does not paint over it.
    painter.setClipRect(grid.adjusted(1, 1, 0, 0));
    for (std::size_t i = 0; i < Products.size(); ++i) {
        const TCube& product = Products[i];
        std::vector<bool> across(columns);
        std::vector<bool> down(rows);
        // A position is covered when its bits, without the product's free ones, equal the
        // product's fixed bits on this edge. With two variables on top, Free = 1 and Value = 2,
        // the columns 0, 2, 3, 1 become 0, 2, 2, 0, so columns 1 and 2 are covered. This relies on
        // Value having no bit set where Free has one.
        for (std::size_t k = 0; k < columns; ++k) {
            across[k] =
                (EdgeBits(k, top, 0) & ~product.Free) == (product.Value & ((1u << top) - 1));
        }
        for (std::size_t k = 0; k < rows; ++k) {
            down[k] =
                (EdgeBits(k, side, top) & ~product.Free) == (product.Value & ~((1u << top) - 1));
        }
        // The insets are 4, 7, 10 and 13 pixels. The largest leaves 14 of a single cell's 40, so a
        // bigger step or a smaller cell could leave no box to draw.
        const int inset = 4 + 3 * static_cast<int>(i % 4);
        painter.setPen(QPen(GroupColor(i), PenWidth));
        painter.setBrush(Qt::NoBrush);
        // The covered cells are all crossings of across and down, so each pair of runs is one box.
        // A group of the four corners gives two runs each way and four boxes, each open towards
        // two edges.
        for (const TRun& x : RunsOf(across)) {
            for (const TRun& y : RunsOf(down)) {
                QRect box(Left + static_cast<int>(x.First) * CellSize + inset,
                          Top + static_cast<int>(y.First) * CellSize + inset,
                          static_cast<int>(x.Last - x.First + 1) * CellSize - 2 * inset,
                          static_cast<int>(y.Last - y.First + 1) * CellSize - 2 * inset);
                // An open side runs past the edge, where the clip cuts it off.
                box.adjust(x.OpenBefore ? -CellSize : 0, y.OpenBefore ? -CellSize : 0,
                           x.OpenAfter ? CellSize : 0, y.OpenAfter ? CellSize : 0);
                painter.drawRoundedRect(box, 6, 6);
            }
        }
    }

    // The row numbers last, each on its cell's colour, over whatever outline passes there.
    painter.setClipping(false);
    painter.setPen(QColor(120, 120, 120));
    painter.setFont(NumberFont());
    for (std::uint32_t row = 0; row < Column.size(); ++row) {
        const QRect number = NumberRect(row);
        painter.fillRect(number, CellColor(row));
        painter.drawText(number, Qt::AlignCenter, QString::number(row));
    }
}
