// Qt's text and the Windows-1250 bytes of the analysis, and which characters can cross
// between them.
#pragma once

#include <QString>

#include "analysis/Encoding.h"
#include "analysis/Texts.h"

#include <cstddef>
#include <string>
#include <string_view>

// The program's own texts (captions, hints, menus, messages) are UTF-8, held as char8_t so
// that they cannot be taken for the Windows-1250 bytes of the analysis, nor these for them.
QString QStringFromUtf8(std::u8string_view text);

// Converts between the Windows-1250 bytes of the analysis and Qt's text, one way each;
// characters without a Windows-1250 form are dropped on the way in. `encoder`, if given,
// spares building one for every call.
QString QStringFromWindows1250(std::string_view text,
                               const Analizator::TUtf8Encoder* encoder = nullptr);
std::string Windows1250FromQString(const QString& text);

// Whether every character of the text has a Windows-1250 form.
bool FitsWindows1250(const QString& text);

// The analysis' own: what a field left out, counted by the rule every front end shares.
using TUnheld = Analizator::TUnheld;

// Returns the text without the characters that have no Windows-1250 form (HeldByWindows1250;
// both halves of a pair, and a half alone). A cursor position given is moved to stay after
// the same kept text.
QString KeepWindows1250(const QString& text, int* position = nullptr);

// The text's UTF-16 as it stands, for the analysis to count what a field leaves out of it
// (LeftOutOf); valid while the text is.
std::u16string_view Utf16Of(const QString& text);
