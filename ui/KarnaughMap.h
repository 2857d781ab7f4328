// The Karnaugh map of a function of 2 to 6 variables, drawn: cells in Gray-code order with
// their values (X for a don't-care), the variables on its edges, the products of a sum (or
// the complement's products that a product of sums negates) drawn as coloured groups.
#pragma once

#include "analysis/Minimal.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TKarnaughMap : public QWidget {
public:
    static constexpr std::size_t FewestVariables = 2;
    static constexpr std::size_t MostVariables = 6;
    static constexpr int CellSize = 40;

    explicit TKarnaughMap(QWidget* parent);

    // Shows the function over `variables` (Windows-1250, one character each) whose value on
    // row r is column[r], with one group per product. The first half of the variables, rounded
    // up, runs along the top edge and the rest down the left edge; along each edge the
    // combinations go in Gray-code order, the edge's first variable the leftmost digit. With
    // fewer than FewestVariables or more than MostVariables variables nothing is drawn. Rows
    // set in `dontCare` (empty, or one value per row) show X whatever the column holds.
    void SetFunction(std::string variables, std::vector<bool> column,
                     std::vector<Analizator::TCube> products, std::vector<bool> dontCare = {});
    bool HasMap() const;
    const std::vector<Analizator::TCube>& Groups() const { return Products; }
    // Called with the row of a cell clicked with the left button.
    std::function<void(std::uint32_t row)> OnCellClicked;

    // Where the cell of row r is drawn, in the widget's pixels.
    QRect CellRect(std::uint32_t row) const;
    // Where the number of row r stands, in the bottom right corner of its cell: drawn over the
    // groups' outlines, so that none of them hides it.
    QRect NumberRect(std::uint32_t row) const;
    // The fill of a cell holding 1, of one holding 0 and of a don't-care; the fill of row r's
    // cell as shown; the outline of the i-th group.
    static QColor ValueColor(bool one);
    static QColor DontCareColor();
    QColor CellColor(std::uint32_t row) const;
    static QColor GroupColor(std::size_t group);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QFont NumberFont() const;
    // The variables along the top edge; the rest go down the left edge.
    std::size_t TopCount() const;
    // The part of a row number that the combination at `position` along an edge of `count`
    // variables, starting at variable `first`, stands for.
    static std::uint32_t EdgeBits(std::size_t position, std::size_t count, std::size_t first);
    std::string Variables;
    std::vector<bool> Column;
    std::vector<Analizator::TCube> Products;
    std::vector<bool> DontCare;
};
