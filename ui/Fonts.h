// The fonts the window asks for by name, and the faces that stand in where a system lacks
// them.
#pragma once

#include <QFont>

#include <string>

// A font request: face name, and height as the negative character height in pixels (-11 is
// 8 points at 96 per inch). Qt's fonts cover Unicode, so a request names no character set:
// the Central European texts are converted from Windows-1250 on their way to the screen.
struct TFontRequest {
    std::string Name;
    int Height = -11;
};

// The window's own font, "MS Sans Serif" at -11.
TFontRequest WindowFont();
// The fixed-pitch font of the edit boxes and lists, "Courier New" at -11, which keeps the
// digits of the table rows in columns.
TFontRequest FixedFont();

// Makes the faces that the program names resolve on systems that lack them: "MS Sans Serif"
// to Liberation Sans (then DejaVu Sans), "Courier New" to Liberation Mono. Call once after
// the application object exists.
void InstallFontFallbacks();

// Returns the Qt font for a request.
QFont MakeFont(const TFontRequest& request);
