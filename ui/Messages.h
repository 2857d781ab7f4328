// The window's own lines from the catalogue (Texts.h), given the window's values: its field's
// limit, what a field left out, a file name as Qt holds it.
#pragma once

#include "analysis/Texts.h"

#include <QString>

#include <cstddef>
#include <string>

// PasteTooLongLine for a field of TEdit::MaxLength characters.
std::string PasteTooLongLine(std::size_t length);

// LeftOutLine for a field of TEdit::MaxLength characters: what typing or a paste left out.
std::string LeftOutLine(const Analizator::TLeftOut& leftOut);

// A file's name as the list shows it: the system's separators, in Windows-1250 (a character
// without a form dropped).
std::string FileNameForList(const QString& fileName);
