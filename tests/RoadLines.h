// A rule's line of a row's road as the lists show it, spelt out once for the tests of the core
// and of the window.
#pragma once

#include "analysis/Encoding.h"

#include <cstddef>
#include <string>

// "etap STAGE (NAME): „PATTERN” zastąpione przez „REPLACEMENT” od pozycji POSITION: TEXT",
// in Windows-1250.
inline std::string RuleLine(int stage, const char* name, const char* pattern,
                            const char* replacement, std::size_t position,
                            const std::string& text) {
    return Analizator::Windows1250FromUtf8(("etap " + std::to_string(stage) + " (" + name + "): „" +
                                            pattern + "” zastąpione przez „" + replacement +
                                            "” od pozycji " + std::to_string(position) + ": " +
                                            text)
                                               .c_str())
        .Text;
}
