// The character set of the C library's locale, which the window system's text properties
// (the window's title among them) are converted through: UTF-8 in any locale.
#pragma once

#include <string>

// To be called before the application object, which applies the environment's locale.
// Where the environment's locale has a character set other than UTF-8 (the POSIX locale of a
// fresh system, or an 8-bit one), switches the character type category alone to the UTF-8
// form of the same locale, or to C.UTF-8, so that the application keeps it; the language and
// every other category stay. Returns the name of the character type locale then in force
// (unchanged where no UTF-8 locale exists, or on Windows, whose window titles are UTF-16).
std::string UseUtf8CharacterType();
