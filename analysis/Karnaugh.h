// The Karnaugh map of a function of 2 to 6 variables as a value that a front end only draws:
// its edges and their digits, its cells with their rows and values, the groups of a form as
// rectangles of cells, and the caption that goes with it.
#pragma once

#include "analysis/Minimal.h"
#include "analysis/NormalForms.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Analizator {

// The fewest and the most variables a map is made for.
inline constexpr std::size_t KarnaughFewestVariables = 2;
inline constexpr std::size_t KarnaughMostVariables = 6;

enum class TCellValue { Zero, One, DontCare };

// One cell: the row of the table it stands for (bit i the value of variable i) and its place,
// counted in cells from the top left corner.
struct TKarnaughCell {
    std::uint32_t Row = 0;
    std::size_t Across = 0;
    std::size_t Down = 0;
    TCellValue Value = TCellValue::Zero;
    friend bool operator==(const TKarnaughCell&, const TKarnaughCell&) = default;
};

// A rectangle of cells, columns Left to Right and lines Top to Bottom (both included). A side
// marked open lies on the map's edge where the group wraps round to the opposite edge: it is
// drawn open, running on past that edge.
struct TKarnaughBox {
    std::size_t Left = 0;
    std::size_t Right = 0;
    std::size_t Top = 0;
    std::size_t Bottom = 0;
    bool OpenLeft = false;
    bool OpenRight = false;
    bool OpenTop = false;
    bool OpenBottom = false;
    friend bool operator==(const TKarnaughBox&, const TKarnaughBox&) = default;
};

// One product of a form and the rectangles that together cover exactly its cells.
struct TKarnaughGroup {
    TCube Product;
    std::vector<TKarnaughBox> Boxes;
};

// The map, or no map at all (no cells). The first half of the variables, rounded up, runs
// along the top edge and the rest down the left edge; along each edge the combinations go in
// Gray-code order, the edge's first variable the leftmost digit of its label.
struct TKarnaughGrid {
    // The names along the top edge and down the left one, as given (Windows-1250).
    std::string TopVariables;
    std::string SideVariables;
    // The digits of each column, left to right, and of each line, top to bottom: "00", "01",
    // "11", "10".
    std::vector<std::string> TopLabels;
    std::vector<std::string> SideLabels;
    // One per row of the table, column by column from the left, each column top to bottom.
    std::vector<TKarnaughCell> Cells;
    // In the order of the products given.
    std::vector<TKarnaughGroup> Groups;
    bool HasMap() const { return !Cells.empty(); }
};

// The map of the function over `variables` (one character each) whose value on row r is
// column[r], with one group per product. Rows set in `dontCare` (empty, or one value per row)
// are DontCare whatever the column holds. With fewer than KarnaughFewestVariables or more
// than KarnaughMostVariables variables, or a column that is not 2^n values long, no map.
// A group's boxes are the runs of consecutive columns it covers times the runs of lines, the
// columns' runs outer; where one run ends at the last column (line) and another starts at the
// first, both are open towards that edge.
TKarnaughGrid MakeKarnaughGrid(std::string_view variables, const std::vector<bool>& column,
                               const std::vector<bool>& dontCare,
                               const std::vector<TCube>& products);

// The cell of `row`, or nullptr where the map has none.
const TKarnaughCell* FindKarnaughCell(const TKarnaughGrid& grid, std::uint32_t row);

// What a cell shows: "0", "1" or "X".
std::string_view CellValueText(TCellValue value);

// Which groups a map of forms shows: the minimal sum's products around the 1s, or the
// minimal product's sums, each as the product of the complement that it negates, around
// the 0s.
enum class TMapGroups { Ones, Zeros };

struct TFormsMap {
    TKarnaughGrid Grid;
    // The line above the map, Windows-1250: why there is none, or which form its groups are.
    std::string Caption;
};

// The don't-care rows of `forms` as a column: one value per row of forms.Column.
std::vector<bool> DontCareColumn(const TExpressionForms& forms);

// The map of one expression's forms over `variables`, the run's. Without forms: no map,
// "Brak siatki: kolumna nie ma postaci."; with too few or too many variables: no map,
// "Siatkę Karnaugha rysuje się dla 2 do 6 zmiennych; tu jest ich 8."; otherwise the column
// with its don't-cares and the groups of the minimal form, "Grupy postaci minimalnej: " and
// that form ("uproszczonej" where it is not proven; for the 0s "Grupy zer postaci minimalnej
// koniunkcyjnej: ", "Grupy zer postaci uproszczonej koniunkcyjnej: ").
TFormsMap MakeFormsMap(const TExpressionForms& forms, std::string_view variables,
                       TMapGroups groups);

// The same map once clicks have changed its cells: `column` and `dontCare`, one value per row,
// are the map's own function. Where they are the forms' own, MakeFormsMap's map; otherwise
// the groups of that function's minimal form, made at once on the calling thread, under
// "Grupy siatki zmienionej kliknięciami: " ("Grupy zer siatki zmienionej kliknięciami: ").
TFormsMap MakeChangedFormsMap(const TExpressionForms& forms, std::string_view variables,
                              TMapGroups groups, const std::vector<bool>& column,
                              const std::vector<bool>& dontCare);

} // namespace Analizator
