// The Karnaugh map as data: every cell of the maps of 2 to 6 variables against the pictures
// drawn by hand, the boxes of groups that do and do not wrap round an edge, and the captions.
#include "analysis/Karnaugh.h"
#include "analysis/KarnaughDrawing.h"

#include "analysis/Encoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace Analizator;

namespace {

std::string Cp1250(const std::string& utf8) {
    const TConversion conversion = Windows1250FromUtf8(utf8);
    EXPECT_TRUE(conversion.Ok) << utf8;
    return conversion.Text;
}

struct TLayoutCase {
    const char* Variables;
    std::vector<std::string> TopLabels;
    std::vector<std::string> SideLabels;
    // The rows as the map shows them, line by line from the top, each left to right.
    std::vector<std::vector<std::uint32_t>> Rows;
};

// Worked out on paper: the first variable is the lowest bit of a row and the leftmost digit
// of its edge's label.
const TLayoutCase LayoutCases[] = {
    {"ab", {"0", "1"}, {"0", "1"}, {{0, 1}, {2, 3}}},
    {"abc", {"00", "01", "11", "10"}, {"0", "1"}, {{0, 2, 3, 1}, {4, 6, 7, 5}}},
    {"abcd",
     {"00", "01", "11", "10"},
     {"00", "01", "11", "10"},
     {{0, 2, 3, 1}, {8, 10, 11, 9}, {12, 14, 15, 13}, {4, 6, 7, 5}}},
    {"abcde",
     {"000", "001", "011", "010", "110", "111", "101", "100"},
     {"00", "01", "11", "10"},
     {{0, 4, 6, 2, 3, 7, 5, 1},
      {16, 20, 22, 18, 19, 23, 21, 17},
      {24, 28, 30, 26, 27, 31, 29, 25},
      {8, 12, 14, 10, 11, 15, 13, 9}}},
    {"abcdef",
     {"000", "001", "011", "010", "110", "111", "101", "100"},
     {"000", "001", "011", "010", "110", "111", "101", "100"},
     {{0, 4, 6, 2, 3, 7, 5, 1},
      {32, 36, 38, 34, 35, 39, 37, 33},
      {48, 52, 54, 50, 51, 55, 53, 49},
      {16, 20, 22, 18, 19, 23, 21, 17},
      {24, 28, 30, 26, 27, 31, 29, 25},
      {56, 60, 62, 58, 59, 63, 61, 57},
      {40, 44, 46, 42, 43, 47, 45, 41},
      {8, 12, 14, 10, 11, 15, 13, 9}}},
};

} // namespace

namespace Analizator {

void PrintTo(const TKarnaughBox& box, std::ostream* out) {
    *out << "columns " << box.Left << "-" << box.Right << ", lines " << box.Top << "-" << box.Bottom
         << (box.OpenLeft ? ", open left" : "") << (box.OpenRight ? ", open right" : "")
         << (box.OpenTop ? ", open top" : "") << (box.OpenBottom ? ", open bottom" : "");
}

} // namespace Analizator

TEST(KarnaughMap, EveryCellHoldsItsRowAndValue) {
    for (const TLayoutCase& layout : LayoutCases) {
        SCOPED_TRACE(layout.Variables);
        const std::string variables = layout.Variables;
        const std::size_t rows = std::size_t{1} << variables.size();
        // Values of all three kinds, scattered so that a cell placed wrongly shows another.
        std::vector<bool> column(rows);
        std::vector<bool> dontCare(rows);
        for (std::uint32_t row = 0; row < rows; ++row) {
            column[row] = row % 3 == 1;
            dontCare[row] = row % 7 == 5;
        }
        const TKarnaughGrid grid = MakeKarnaughGrid(variables, column, dontCare, {});
        ASSERT_TRUE(grid.HasMap());
        EXPECT_EQ(grid.TopVariables, variables.substr(0, (variables.size() + 1) / 2));
        EXPECT_EQ(grid.SideVariables, variables.substr((variables.size() + 1) / 2));
        EXPECT_EQ(grid.TopLabels, layout.TopLabels);
        EXPECT_EQ(grid.SideLabels, layout.SideLabels);
        ASSERT_EQ(grid.Cells.size(), rows);
        const std::size_t lines = layout.Rows.size();
        for (std::size_t i = 0; i < grid.Cells.size(); ++i) {
            const TKarnaughCell& cell = grid.Cells[i];
            // Column by column, each top to bottom.
            ASSERT_EQ(cell.Across, i / lines) << "cell " << i;
            ASSERT_EQ(cell.Down, i % lines) << "cell " << i;
            EXPECT_EQ(cell.Row, layout.Rows[cell.Down][cell.Across])
                << "cell " << cell.Across << "," << cell.Down;
            const TCellValue value = cell.Row % 7 == 5   ? TCellValue::DontCare
                                     : cell.Row % 3 == 1 ? TCellValue::One
                                                         : TCellValue::Zero;
            EXPECT_EQ(cell.Value, value) << "row " << cell.Row;
            EXPECT_EQ(FindKarnaughCell(grid, cell.Row), &cell);
        }
    }
}

TEST(KarnaughMap, NoMapOutsideTwoToSixVariablesOrForAColumnOfAnotherSize) {
    EXPECT_FALSE(MakeKarnaughGrid("a", {false, true}, {}, {}).HasMap());
    EXPECT_FALSE(MakeKarnaughGrid("abcdefg", std::vector<bool>(128), {}, {}).HasMap());
    EXPECT_FALSE(MakeKarnaughGrid("abc", std::vector<bool>(4), {}, {}).HasMap());
    // A don't-care list of another length is none.
    const TKarnaughGrid grid = MakeKarnaughGrid("ab", {true, false, true, true}, {true}, {});
    ASSERT_TRUE(grid.HasMap());
    EXPECT_EQ(FindKarnaughCell(grid, 0)->Value, TCellValue::One);
    EXPECT_EQ(FindKarnaughCell(grid, 4), nullptr);
}

namespace {

struct TGroupCase {
    const char* Name;
    const char* Variables;
    TCube Product;
    std::vector<TKarnaughBox> Boxes;
};

// Boxes: left, right, top, bottom, then open left, right, top, bottom.
const TGroupCase GroupCases[] = {
    {"b inside the map", "abc", {0b010, 0b101}, {{1, 2, 0, 1}}},
    {"~b round the left and right edges",
     "abc",
     {0b000, 0b101},
     {{0, 0, 0, 1, true, false, false, false}, {3, 3, 0, 1, false, true, false, false}}},
    {"the constant 1 fills the map, round no edge", "ab", {0, 0b11}, {{0, 1, 0, 1}}},
    // c is the left edge's leftmost digit: ~c is the top two lines, ~d the top and bottom.
    {"a~c in two lines, round no edge", "abcd", {0b0001, 0b1010}, {{2, 3, 0, 1}}},
    {"a~d round the top and bottom edges",
     "abcd",
     {0b0001, 0b0110},
     {{2, 3, 0, 0, false, false, true, false}, {2, 3, 3, 3, false, false, false, true}}},
    {"~b~d in the four corners",
     "abcd",
     {0b0000, 0b0101},
     {{0, 0, 0, 0, true, false, true, false},
      {0, 0, 3, 3, true, false, false, true},
      {3, 3, 0, 0, false, true, true, false},
      {3, 3, 3, 3, false, true, false, true}}},
    {"one cell", "abcd", {0b1011, 0}, {{2, 2, 1, 1}}},
    {"~c in three columns, the outer two round the edges",
     "abcde",
     {0b00000, 0b11011},
     {{0, 0, 0, 3, true, false, false, false},
      {3, 4, 0, 3},
      {7, 7, 0, 3, false, true, false, false}}},
    // 000 and 010 are neighbours in the function but not on the map: two boxes, no wrap.
    {"~d~f in two lines apart", "abcdef", {0, 0b010111}, {{0, 7, 0, 0}, {0, 7, 3, 3}}},
    {"a~e~f in the right half of the top and bottom lines, round those edges",
     "abcdef",
     {0b000001, 0b001110},
     {{4, 7, 0, 0, false, false, true, false}, {4, 7, 7, 7, false, false, false, true}}},
};

} // namespace

TEST(KarnaughMap, GroupsAreTheBoxesOfTheirCells) {
    for (const TGroupCase& test : GroupCases) {
        SCOPED_TRACE(test.Name);
        const std::string variables = test.Variables;
        const std::size_t rows = std::size_t{1} << variables.size();
        std::vector<bool> column(rows);
        for (std::uint32_t row = 0; row < rows; ++row) {
            column[row] = CubeHolds(test.Product, row);
        }
        const TKarnaughGrid grid = MakeKarnaughGrid(variables, column, {}, {test.Product});
        ASSERT_EQ(grid.Groups.size(), 1u);
        EXPECT_EQ(grid.Groups[0].Product, test.Product);
        EXPECT_EQ(grid.Groups[0].Boxes, test.Boxes);
        // The boxes hold the group's cells and no other.
        for (const TKarnaughCell& cell : grid.Cells) {
            bool inBox = false;
            for (const TKarnaughBox& box : grid.Groups[0].Boxes) {
                inBox = inBox || (cell.Across >= box.Left && cell.Across <= box.Right &&
                                  cell.Down >= box.Top && cell.Down <= box.Bottom);
            }
            EXPECT_EQ(inBox, CubeHolds(test.Product, cell.Row)) << "row " << cell.Row;
        }
    }
}

TEST(KarnaughMap, AFormsGroupsAndCaption) {
    TFormsReport report = MakeForms("ab+~ac+bc;~~a", "abc");
    ASSERT_EQ(report.Expressions.size(), 2u);
    TExpressionForms& forms = report.Expressions[0];
    ASSERT_TRUE(forms.Proven && forms.ProvenProduct);

    const TFormsMap ones = MakeFormsMap(forms, "abc", TMapGroups::Ones);
    EXPECT_EQ(ones.Caption, "Grupy postaci minimalnej: ab+~ac");
    ASSERT_EQ(ones.Grid.Groups.size(), 2u);
    // ab: columns 11 (a and b), both lines; ~ac: columns 00 and 01, the line of c.
    EXPECT_EQ(ones.Grid.Groups[0].Boxes, (std::vector<TKarnaughBox>{{2, 2, 0, 1}}));
    EXPECT_EQ(ones.Grid.Groups[1].Boxes, (std::vector<TKarnaughBox>{{0, 1, 1, 1}}));
    const TFormsMap zeros = MakeFormsMap(forms, "abc", TMapGroups::Zeros);
    EXPECT_EQ(zeros.Caption, "Grupy zer postaci minimalnej koniunkcyjnej: (~a+b)(a+c)");
    ASSERT_EQ(zeros.Grid.Groups.size(), 2u);
    EXPECT_EQ(zeros.Grid.Groups[0].Product, (TCube{0b001, 0b100}));
    EXPECT_EQ(zeros.Grid.Groups[1].Product, (TCube{0b000, 0b010}));
    // The zeros' groups are drawn over the same cells, 0s and 1s as they are.
    EXPECT_EQ(zeros.Grid.Cells, ones.Grid.Cells);

    // The map unchanged by clicks is the forms' own.
    EXPECT_EQ(
        MakeChangedFormsMap(forms, "abc", TMapGroups::Ones, forms.Column, DontCareColumn(forms))
            .Caption,
        ones.Caption);
    // Row 5 made a don't-care: c takes 4 to 7.
    std::vector<bool> dontCare(8, false);
    dontCare[5] = true;
    const TFormsMap changed =
        MakeChangedFormsMap(forms, "abc", TMapGroups::Ones, forms.Column, dontCare);
    EXPECT_EQ(changed.Caption, Cp1250("Grupy siatki zmienionej kliknięciami: ab+c"));
    EXPECT_EQ(FindKarnaughCell(changed.Grid, 5)->Value, TCellValue::DontCare);
    ASSERT_EQ(changed.Grid.Groups.size(), 2u);
    EXPECT_EQ(changed.Grid.Groups[1].Boxes, (std::vector<TKarnaughBox>{{0, 3, 1, 1}}));
    EXPECT_EQ(MakeChangedFormsMap(forms, "abc", TMapGroups::Zeros, forms.Column, dontCare).Caption,
              Cp1250("Grupy zer siatki zmienionej kliknięciami: (a+c)(b+c)"));

    forms.Proven = false;
    forms.ProvenProduct = false;
    EXPECT_EQ(MakeFormsMap(forms, "abc", TMapGroups::Ones).Caption,
              "Grupy postaci uproszczonej: ab+~ac");
    EXPECT_EQ(MakeFormsMap(forms, "abc", TMapGroups::Zeros).Caption,
              "Grupy zer postaci uproszczonej koniunkcyjnej: (~a+b)(a+c)");
}

TEST(KarnaughMap, WhyThereIsNoMap) {
    const TFormsReport faulty = MakeForms("ab+~ac+bc;~~a", "abc");
    ASSERT_EQ(faulty.Expressions.size(), 2u);
    const TFormsReport eight = MakeForms("abcdefgh", "abcdefgh");
    const TFormsReport one = MakeForms("a", "a");
    ASSERT_EQ(eight.Expressions.size(), 1u);
    ASSERT_EQ(one.Expressions.size(), 1u);
    const std::pair<TFormsMap, std::string> cases[] = {
        {MakeFormsMap(faulty.Expressions[1], "abc", TMapGroups::Ones),
         "Brak siatki: kolumna nie ma postaci."},
        {MakeChangedFormsMap(faulty.Expressions[1], "abc", TMapGroups::Zeros,
                             std::vector<bool>(8, true), std::vector<bool>(8, false)),
         "Brak siatki: kolumna nie ma postaci."},
        {MakeFormsMap(eight.Expressions[0], "abcdefgh", TMapGroups::Ones),
         "Siatkę Karnaugha rysuje się dla 2 do 6 zmiennych; tu jest ich 8."},
        {MakeFormsMap(one.Expressions[0], "a", TMapGroups::Zeros),
         "Siatkę Karnaugha rysuje się dla 2 do 6 zmiennych; tu jest ich 1."},
    };
    for (const auto& [map, caption] : cases) {
        SCOPED_TRACE(caption);
        EXPECT_FALSE(map.Grid.HasMap());
        EXPECT_EQ(map.Caption, Cp1250(caption));
    }
}

// The writers of the map's files: the files themselves are read back, as XML and by LaTeX, in
// KarnaughFiles.py; here what they make of a caption and of no map.
TEST(KarnaughDrawing, CaptionsAreEscapedAndNoMapIsNoFile) {
    const TFormsReport report = MakeForms("ab+~ac", "abc");
    ASSERT_EQ(report.Expressions.size(), 1u);
    TFormsMap map = MakeFormsMap(report.Expressions[0], "abc", TMapGroups::Ones);
    map.Caption = Cp1250("a<b & c>\"d\" ~e^f_g%h#i$j{k}\\l|ó");
    const std::string svg = KarnaughSvg(map);
    EXPECT_NE(svg.find(">a&lt;b &amp; c&gt;&quot;d&quot; ~e^f_g%h#i$j{k}\\l|ó</text>"),
              std::string::npos);
    EXPECT_EQ(svg.find("a<b"), std::string::npos);
    const std::string tikz = KarnaughTikz(map);
    EXPECT_NE(tikz.find("{a\\textless{}b \\& c\\textgreater{}\"d\" \\textasciitilde{}e"
                        "\\textasciicircum{}f\\_g\\%h\\#i\\$j\\{k\\}\\textbackslash{}l"
                        "\\textbar{}ó};"),
              std::string::npos);
    // A line break in the caption cannot end the comment that carries it.
    map.Caption = "x\ny";
    EXPECT_NE(KarnaughTikz(map).find("% Siatka Karnaugha. x y\n"), std::string::npos);

    const TFormsMap none = MakeFormsMap(report.Expressions[0], "abcdefgh", TMapGroups::Ones);
    EXPECT_EQ(KarnaughSvg(none), "");
    EXPECT_EQ(KarnaughTikz(none), "");
}
