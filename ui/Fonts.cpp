/*
 * Turns font requests into Qt fonts and registers the faces that Qt tries, in order, where a
 * requested one is missing.
 */
#include "ui/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

TFontRequest WindowFont() {
    return {"MS Sans Serif", -11};
}

TFontRequest FixedFont() {
    return {"Courier New", -11};
}

void InstallFontFallbacks() {
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Courier New", {"Liberation Mono", "DejaVu Sans Mono"});
}

QFont MakeFont(const TFontRequest& request) {
    QFont font(QString::fromStdString(request.Name));
    // setPixelSize takes a positive size, so -11 and 11 both give 11 pixels.
    font.setPixelSize(request.Height < 0 ? -request.Height : request.Height);
    if (request.Name == "Courier New") {
        font.setStyleHint(QFont::Monospace);
    }
    return font;
}
