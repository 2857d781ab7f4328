// Qt's text and the Windows-1250 bytes of the analysis, and which characters can cross
// between them.
#pragma once

#include <QString>

#include "Encoding.h"

#include <string>
#include <string_view>

// Converts between the Windows-1250 bytes of the analysis and Qt's text; characters without
// a Windows-1250 form are dropped on the way in.
QString QStringFromWindows1250(std::string_view text);
QString QStringFromWindows1250(std::string_view text, const TUtf8Encoder& encoder);
std::string Windows1250FromQString(const QString& text);

// Whether every character of the text has a Windows-1250 form.
bool FitsWindows1250(const QString& text);

// Returns the text without the characters that have no Windows-1250 form. A cursor position
// given is moved to stay after the same kept text.
QString KeepWindows1250(const QString& text, int* position = nullptr);
