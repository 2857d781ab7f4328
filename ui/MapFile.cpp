/*
 * One table, Kinds, supplies both the dialog's filters and the choice of format, so a filter's
 * place in the list is also its index in the table.
 */
#include "ui/MapFile.h"

#include "analysis/KarnaughDrawing.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

using namespace Analizator;

namespace {

struct TMapFileKind {
    TMapFileFormat Format;
    const char* Filter;
    const char* Extension;
};

constexpr std::array<TMapFileKind, 2> Kinds{{
    {TMapFileFormat::Svg, "Obraz SVG (*.svg)", "svg"},
    {TMapFileFormat::Tikz, "LaTeX, TikZ (*.tex)", "tex"},
}};

} // namespace

QStringList MapFileFilters() {
    QStringList filters;
    for (const TMapFileKind& kind : Kinds) {
        filters << QString::fromLatin1(kind.Filter);
    }
    return filters;
}

TMapFileFormat ChooseMapFileFormat(QString& fileName, const QString& filter) {
    const QString suffix = QFileInfo(fileName).suffix();
    for (const TMapFileKind& kind : Kinds) {
        if (!suffix.isEmpty() &&
            suffix.compare(QLatin1String(kind.Extension), Qt::CaseInsensitive) == 0) {
            return kind.Format;
        }
    }
    // An unknown filter gives -1 from indexOf, which max raises to 0, keeping the index within
    // Kinds.
    const TMapFileKind& chosen =
        Kinds[static_cast<std::size_t>(std::max<qsizetype>(MapFileFilters().indexOf(filter), 0))];
    // With the SVG filter "map" becomes "map.svg" and "map." gains no second dot, while "map.txt"
    // keeps its name and still takes the filter's format.
    if (suffix.isEmpty()) {
        if (!fileName.endsWith(QLatin1Char('.'))) {
            fileName += QLatin1Char('.');
        }
        fileName += QLatin1String(chosen.Extension);
    }
    return chosen.Format;
}

std::string MapFileText(const TFormsMap& map, TMapFileFormat format) {
    return format == TMapFileFormat::Svg ? KarnaughSvg(map) : KarnaughTikz(map);
}
