// The core's Karnaugh map as a file for a page of exercises: an SVG picture drawn as the page
// draws the map, and a LaTeX picture that needs no package but TikZ.
#pragma once

#include "analysis/Karnaugh.h"

#include <string>

namespace Analizator {

// The map as one SVG document, UTF-8: the corner with the variables of each edge, the edges'
// digits, each cell as a group `<g data-row="R" data-value="V">` (R the table's row number,
// V "0", "1" or "X") holding its square, its value and its row number, each of the map's
// groups as `<g class="group" data-group="I">` of rounded outlines (clipped where a group
// wraps round an edge), and the caption below the map. Empty for a map without cells.
std::string KarnaughSvg(const TFormsMap& map);

// The same map as a `tikzpicture` to put in a LaTeX document that loads TikZ, UTF-8: a
// comment line with the caption, each cell as `\draw ... rectangle` with its value and its row
// number (a comment `% cell R V` above it), the groups as rounded outlines clipped to the
// map, and the caption below, LaTeX's special characters written as commands. Empty for a
// map without cells.
std::string KarnaughTikz(const TFormsMap& map);

} // namespace Analizator
