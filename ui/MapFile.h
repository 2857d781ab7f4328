// The Karnaugh map saved to a file: the file dialog's filters, the format that a chosen name
// asks for, and the file's text.
#pragma once

#include "analysis/Karnaugh.h"

#include <QString>
#include <QStringList>

#include <string>

enum class TMapFileFormat { Svg, Tikz };

// The file dialog's name filters, in the order of TMapFileFormat: "Obraz SVG (*.svg)",
// "LaTeX, TikZ (*.tex)".
QStringList MapFileFilters();

// The format to save `fileName` in when `filter` was chosen in the dialog, as
// ChooseTableFileFormat chooses a table's: the extension typed (".svg", ".tex", in any letter
// case), else the filter's, and then a name without an extension gains the filter's. A
// filter that is not one of MapFileFilters counts as the first.
TMapFileFormat ChooseMapFileFormat(QString& fileName, const QString& filter);

// What the file holds: KarnaughSvg or KarnaughTikz of `map`; empty for a map without cells.
std::string MapFileText(const Analizator::TFormsMap& map, TMapFileFormat format);
