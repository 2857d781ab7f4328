// Qt's text and the Windows-1250 bytes of the analysis, and which characters can cross
// between them.
#pragma once

#include <QString>

#include "analysis/Encoding.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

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

// Characters left out for having no Windows-1250 form: how many, and the first kinds of them,
// each once, in the order met.
struct TUnheld {
    static constexpr std::size_t KindsListed = 8;
    std::size_t Count = 0;
    std::vector<char32_t> Kinds;
    // Whether more kinds were met than listed.
    bool MoreKinds = false;
    void Add(char32_t character);
    void Add(const TUnheld& other);
};

// Returns the text without the characters that have no Windows-1250 form. A cursor position
// given is moved to stay after the same kept text; `unheld`, if given, gains what was left.
QString KeepWindows1250(const QString& text, int* position = nullptr, TUnheld* unheld = nullptr);
