// The Karnaugh map that the analysis made (TKarnaughGrid), drawn: the cells with their values
// and row numbers, the variables and digits on its edges, the groups as coloured outlines.
#pragma once

#include "analysis/Karnaugh.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>

class TKarnaughMap : public QWidget {
public:
    static constexpr int CellSize = 40;

    explicit TKarnaughMap(QWidget* parent);

    // Shows `grid` as it stands; a grid without cells draws nothing.
    void SetGrid(Analizator::TKarnaughGrid grid);
    bool HasMap() const { return Grid.HasMap(); }
    const Analizator::TKarnaughGrid& Shown() const { return Grid; }
    // Called with the row of a cell clicked with the left button.
    std::function<void(std::uint32_t row)> OnCellClicked;

    // Where the cell of row r is drawn, in the widget's pixels.
    QRect CellRect(std::uint32_t row) const;
    // Where the number of row r stands, in the bottom right corner of its cell: drawn over the
    // groups' outlines, so that none of them hides it.
    QRect NumberRect(std::uint32_t row) const;
    // The fill of a cell holding 1, of one holding 0 and of a don't-care; of a cell by its
    // value, and of row r's cell as shown; the outline of the i-th group.
    static QColor ValueColor(bool one);
    static QColor DontCareColor();
    static QColor CellColor(Analizator::TCellValue value);
    QColor CellColor(std::uint32_t row) const;
    static QColor GroupColor(std::size_t group);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFont NumberFont() const;
    QRect CellBox(const Analizator::TKarnaughCell& cell) const;
    Analizator::TKarnaughGrid Grid;
};
