/*
 * Writes a finished map out as text, either an SVG document or a TikZ picture, and computes
 * nothing about the function. Both writers go through the corner with the variable names, the edge
 * labels, the cells, the groups and the caption. That order matters: later shapes are painted over
 * earlier ones, so cells drawn after the groups would hide the outlines under their fills. The
 * drawn names, labels and captions are Windows-1250 and pass through an escaping helper that
 * converts them to UTF-8 as its last step. A map without cells gives an empty string.
 */
#include "analysis/KarnaughDrawing.h"

#include "analysis/Encoding.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace Analizator {

namespace {

// The page's colours, so that a saved map looks like the one on the screen.
constexpr std::array<std::string_view, 8> SvgGroupColors{
    "#d01c1c", "#1c5fd0", "#1f9d2e", "#b01cc0", "#e07800", "#0097a7", "#7a4a10", "#5a5a5a"};
// The hues follow the order of SvgGroupColors, so a group has a like colour in both outputs;
// change the two lists together.
constexpr std::array<std::string_view, 8> TikzGroupColors{
    "red!80!black",    "blue!80!black", "green!60!black", "violet",
    "orange!90!black", "cyan!60!black", "brown",          "gray"};

// Zero leaves the switch and shares the final return, so a value outside the enumeration is drawn
// white as well.
std::string_view SvgCellFill(TCellValue value) {
    switch (value) {
    case TCellValue::One:
        return "#ffeca0";
    case TCellValue::DontCare:
        return "#dedede";
    case TCellValue::Zero:
        break;
    }
    return "#ffffff";
}

std::string_view TikzCellFill(TCellValue value) {
    switch (value) {
    case TCellValue::One:
        return "yellow!30";
    case TCellValue::DontCare:
        return "gray!25";
    case TCellValue::Zero:
        break;
    }
    return "white";
}

// Windows-1250 text as UTF-8 character data or an attribute's value.
std::string XmlText(std::string_view text) {
    // Escaping goes byte by byte while one byte is still one character; the inserted entities are
    // ASCII and come through the conversion unchanged. Tabs and line breaks become '?' too. An
    // apostrophe is left as it is, so an attribute holding this text needs double quotes.
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            // XML 1.0 holds no control character but tab, line feed and carriage return.
            escaped += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        }
    }
    return Utf8FromWindows1250(escaped);
}

// Windows-1250 text as UTF-8 LaTeX text, its special characters as commands.
std::string LatexText(std::string_view text) {
    // One pass over the input, so the backslashes added here are not escaped again: a_b becomes
    // a\_b. '~' and '^' cannot just take a backslash, since that makes an accent command in LaTeX.
    // The {} after a command's name keeps a following letter or space from being read with it.
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '#':
        case '$':
        case '%':
        case '&':
        case '_':
        case '{':
        case '}':
            escaped += '\\';
            escaped += c;
            break;
        case '~':
            escaped += "\\textasciitilde{}";
            break;
        case '^':
            escaped += "\\textasciicircum{}";
            break;
        case '\\':
            escaped += "\\textbackslash{}";
            break;
        case '<':
            escaped += "\\textless{}";
            break;
        case '>':
            escaped += "\\textgreater{}";
            break;
        case '|':
            escaped += "\\textbar{}";
            break;
        default:
            escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return Utf8FromWindows1250(escaped);
}

// A length in centimetres, as TikZ reads it.
std::string Cm(double value) {
    char text[32];
    // Three decimals are printed every time, so trimming zeros stops at the point and cannot eat
    // into the whole part: 10.000 becomes 10, and 0.250 becomes 0.25.
    std::snprintf(text, sizeof text, "%.3f", value);
    std::string out(text);
    while (out.back() == '0') {
        out.pop_back();
    }
    if (out.back() == '.') {
        out.pop_back();
    }
    // A tiny negative value rounds to -0.000, which the trimming leaves as -0.
    return out == "-0" ? "0" : out;
}

std::string Point(double x, double y) {
    std::string point(1, '(');
    point.append(Cm(x)).append(1, ',').append(Cm(y)).append(1, ')');
    return point;
}

} // namespace

std::string KarnaughSvg(const TFormsMap& map) {
    const TKarnaughGrid& grid = map.Grid;
    if (!grid.HasMap()) {
        return {};
    }
    // Pixels: the side of a cell, then the margins left of and above the grid that hold the names
    // and labels.
    constexpr int Cell = 40;
    constexpr int Left = 64;
    constexpr int Top = 48;
    const int columns = static_cast<int>(grid.TopLabels.size());
    const int lines = static_cast<int>(grid.SideLabels.size());
    // A caption's characters at 13 pixels take about 7 pixels each.
    const int captionWidth = 16 + 7 * static_cast<int>(map.Caption.size());
    // The caption is still Windows-1250 here, so its size in bytes is its number of characters.
    // Four columns need 64 + 160 + 8 = 232 pixels, while a caption of 50 characters needs 16 + 350
    // = 366 and widens the picture.
    const int width = std::max(Left + Cell * columns + 8, captionWidth);
    const int height = Top + Cell * lines + (map.Caption.empty() ? 8 : 32);
    const auto number = [](int value) { return std::to_string(value); };
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + number(width) + "\" height=\"" +
           number(height) + "\" viewBox=\"0 0 " + number(width) + " " + number(height) +
           "\" font-family=\"sans-serif\" role=\"img\" aria-label=\"Siatka Karnaugha\">\n";
    out += "<title>Siatka Karnaugha</title>\n";
    out += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    // The diagonal runs from (8, 4) to the grid's corner at (64, 48). The top variables end above
    // it and the side variables start below it, each name next to its own edge.
    out += "<line x1=\"" + number(Left - 56) + "\" y1=\"" + number(Top - 44) + "\" x2=\"" +
           number(Left) + "\" y2=\"" + number(Top) + "\" stroke=\"black\"/>\n";
    out += "<text x=\"" + number(Left - 2) + "\" y=\"" + number(Top - 32) +
           "\" text-anchor=\"end\" font-style=\"italic\" font-size=\"13\">" +
           XmlText(grid.TopVariables) + "</text>\n";
    out += "<text x=\"" + number(Left - 60) + "\" y=\"" + number(Top - 8) +
           "\" font-style=\"italic\" font-size=\"13\">" + XmlText(grid.SideVariables) + "</text>\n";
    for (int k = 0; k < columns; ++k) {
        out += "<text x=\"" + number(Left + k * Cell + Cell / 2) + "\" y=\"" + number(Top - 8) +
               "\" text-anchor=\"middle\" font-size=\"16\">" +
               XmlText(grid.TopLabels[static_cast<std::size_t>(k)]) + "</text>\n";
    }
    for (int k = 0; k < lines; ++k) {
        // An SVG text is placed by its baseline, so 6 pixels below the middle of the line centres
        // the 16-pixel digits by eye.
        out += "<text x=\"" + number(Left - 6) + "\" y=\"" + number(Top + k * Cell + Cell / 2 + 6) +
               "\" text-anchor=\"end\" font-size=\"16\">" +
               XmlText(grid.SideLabels[static_cast<std::size_t>(k)]) + "</text>\n";
    }
    for (const TKarnaughCell& cell : grid.Cells) {
        const int x = Left + static_cast<int>(cell.Across) * Cell;
        const int y = Top + static_cast<int>(cell.Down) * Cell;
        const std::string value(CellValueText(cell.Value));
        // Row and value are repeated as data attributes, so a cell can be found without reading
        // its position. Both are plain digits or X and need no escaping.
        out += "<g data-row=\"" + std::to_string(cell.Row) + "\" data-value=\"" + value + "\">";
        out += "<rect x=\"" + number(x) + "\" y=\"" + number(y) + "\" width=\"" + number(Cell) +
               "\" height=\"" + number(Cell) + "\" fill=\"" + std::string(SvgCellFill(cell.Value)) +
               "\" stroke=\"black\"/>";
        out += "<text x=\"" + number(x + Cell / 2) + "\" y=\"" + number(y + Cell / 2 + 6) +
               "\" text-anchor=\"middle\" font-size=\"16\">" + value + "</text>";
        out += "<text x=\"" + number(x + Cell - 3) + "\" y=\"" + number(y + Cell - 2) +
               "\" text-anchor=\"end\" font-size=\"9\" fill=\"#787878\">" +
               std::to_string(cell.Row) + "</text></g>\n";
    }
    // The clip starts one pixel inside the grid's left and top lines and ends on its right and
    // bottom ones: for four columns, from 65 to 224. The groups refer to it by this id.
    out += "<clipPath id=\"MapGrid\"><rect x=\"" + number(Left + 1) + "\" y=\"" + number(Top + 1) +
           "\" width=\"" + number(Cell * columns - 1) + "\" height=\"" + number(Cell * lines - 1) +
           "\"/></clipPath>\n";
    for (std::size_t i = 0; i < grid.Groups.size(); ++i) {
        // Insets go 4, 7, 10, 13 and start again, so that outlines of overlapping groups do not
        // coincide. Even the largest leaves 14 pixels inside a single cell. Groups i and i + 4
        // share an inset but differ in colour; i and i + 8 share both.
        const int inset = 4 + 3 * static_cast<int>(i % 4);
        out += "<g class=\"group\" data-group=\"" + std::to_string(i) +
               "\" clip-path=\"url(#MapGrid)\">";
        for (const TKarnaughBox& box : grid.Groups[i].Boxes) {
            // An open side runs past the edge, where the clip cuts it off.
            const int left =
                Left + static_cast<int>(box.Left) * Cell + inset - (box.OpenLeft ? Cell : 0);
            const int top =
                Top + static_cast<int>(box.Top) * Cell + inset - (box.OpenTop ? Cell : 0);
            // Right is included in the box, hence the + 1. A box on column 0 alone, open to the
            // left with inset 4, goes from 64 + 4 - 40 = 28 to 100; the clip at 65 removes its
            // left side and rounded corners, leaving two strokes that run off the edge.
            const int right =
                Left + static_cast<int>(box.Right + 1) * Cell - inset + (box.OpenRight ? Cell : 0);
            const int bottom =
                Top + static_cast<int>(box.Bottom + 1) * Cell - inset + (box.OpenBottom ? Cell : 0);
            out += "<rect x=\"" + number(left) + "\" y=\"" + number(top) + "\" width=\"" +
                   number(right - left) + "\" height=\"" + number(bottom - top) +
                   "\" rx=\"6\" ry=\"6\" fill=\"none\" stroke=\"" +
                   std::string(SvgGroupColors[i % SvgGroupColors.size()]) +
                   "\" stroke-width=\"2\"/>";
        }
        out += "</g>\n";
    }
    if (!map.Caption.empty()) {
        // The baseline is 22 pixels below the grid, within the 32 that the height keeps for a
        // caption.
        out += "<text x=\"8\" y=\"" + number(Top + Cell * lines + 22) + "\" font-size=\"13\">" +
               XmlText(map.Caption) + "</text>\n";
    }
    return out + "</svg>\n";
}

std::string KarnaughTikz(const TFormsMap& map) {
    const TKarnaughGrid& grid = map.Grid;
    if (!grid.HasMap()) {
        return {};
    }
    const double columns = static_cast<double>(grid.TopLabels.size());
    const double lines = static_cast<double>(grid.SideLabels.size());
    std::string out;
    if (!map.Caption.empty()) {
        // A line break in a comment would end it: the caption holds none, but the map is a value.
        std::string caption = Utf8FromWindows1250(map.Caption);
        std::replace(caption.begin(), caption.end(), '\n', ' ');
        std::replace(caption.begin(), caption.end(), '\r', ' ');
        out += "% Siatka Karnaugha. " + caption + "\n";
    }
    // Lines run down the page: y grows downwards, one cell a centimetre.
    out += "\\begin{tikzpicture}[x=1cm,y=-1cm]\n";
    // The origin is the grid's top left corner, so negative coordinates lie above it or to its
    // left, where the names and labels go.
    out += "\\draw " + Point(-1.4, -1.1) + " -- (0,0);\n";
    out += "\\node[anchor=east] at " + Point(-0.05, -0.85) + " {\\textit{" +
           LatexText(grid.TopVariables) + "}};\n";
    out += "\\node[anchor=west] at " + Point(-1.5, -0.2) + " {\\textit{" +
           LatexText(grid.SideVariables) + "}};\n";
    // Cells are one unit wide, so k + 0.5 is the middle of column k, and likewise of line k below.
    for (std::size_t k = 0; k < grid.TopLabels.size(); ++k) {
        out += "\\node at " + Point(static_cast<double>(k) + 0.5, -0.25) + " {" +
               LatexText(grid.TopLabels[k]) + "};\n";
    }
    for (std::size_t k = 0; k < grid.SideLabels.size(); ++k) {
        out += "\\node[anchor=east] at " + Point(-0.05, static_cast<double>(k) + 0.5) + " {" +
               LatexText(grid.SideLabels[k]) + "};\n";
    }
    for (const TKarnaughCell& cell : grid.Cells) {
        const double x = static_cast<double>(cell.Across);
        const double y = static_cast<double>(cell.Down);
        const std::string value(CellValueText(cell.Value));
        // A TeX comment that marks the cell in the source, as the data attributes do in the SVG.
        // Its line break is needed: without it the \draw that follows would be part of the
        // comment.
        out += "% cell " + std::to_string(cell.Row) + " " + value + "\n";
        // The filled rectangle comes before the value and the row number, which it would otherwise
        // cover.
        out += "\\draw[fill=" + std::string(TikzCellFill(cell.Value)) + "] " + Point(x, y) +
               " rectangle " + Point(x + 1, y + 1) + ";\n";
        out += "\\node at " + Point(x + 0.5, y + 0.5) + " {" + value + "};\n";
        out += "\\node[anchor=south east, inner sep=1pt, text=gray, font=\\tiny] at " +
               Point(x + 1, y + 1) + " {" + std::to_string(cell.Row) + "};\n";
    }
    if (!grid.Groups.empty()) {
        // A \clip holds until its scope ends, so the groups get a scope of their own and the
        // caption, placed outside the grid afterwards, is not cut off.
        out += "\\begin{scope}\n\\clip " + Point(0.02, 0.02) + " rectangle " +
               Point(columns - 0.02, lines - 0.02) + ";\n";
        for (std::size_t i = 0; i < grid.Groups.size(); ++i) {
            // The same proportions as in the SVG, where 4 and 3 pixels of a 40-pixel cell are 0.1
            // and 0.075; the largest inset is 0.325, under half a cell.
            const double inset = 0.1 + 0.075 * static_cast<double>(i % 4);
            out += "% group " + std::to_string(i) + "\n";
            for (const TKarnaughBox& box : grid.Groups[i].Boxes) {
                const double left =
                    static_cast<double>(box.Left) + inset - (box.OpenLeft ? 1.0 : 0.0);
                const double top = static_cast<double>(box.Top) + inset - (box.OpenTop ? 1.0 : 0.0);
                // With four columns, a box open to the right with inset 0.1 reaches 3 + 1 - 0.1 +
                // 1 = 4.9, well past the clip's end at 3.98.
                const double right =
                    static_cast<double>(box.Right + 1) - inset + (box.OpenRight ? 1.0 : 0.0);
                const double bottom =
                    static_cast<double>(box.Bottom + 1) - inset + (box.OpenBottom ? 1.0 : 0.0);
                out += "\\draw[" + std::string(TikzGroupColors[i % TikzGroupColors.size()]) +
                       ", line width=1pt, rounded corners=1.5mm] " + Point(left, top) +
                       " rectangle " + Point(right, bottom) + ";\n";
            }
        }
        out += "\\end{scope}\n";
    }
    if (!map.Caption.empty()) {
        // A fixed text width makes a long caption wrap under the grid, where the SVG grows wider
        // instead: four columns give 5.2 cm, starting 1.5 cm left of the grid.
        out += "\\node[anchor=north west, align=left, text width=" + Cm(columns + 1.2) + "cm] at " +
               Point(-1.5, lines + 0.2) + " {" + LatexText(map.Caption) + "};\n";
    }
    return out + "\\end{tikzpicture}\n";
}

} // namespace Analizator
