// UTF-8 to and from the Windows-1250 bytes the analysis works on, by a fixed table of the code
// page: alike on every system and never missing, as a system's converter can be (tested on iconv).
#pragma once

#include <array>
#include <string>
#include <string_view>

// The outcome of converting UTF-8 to Windows-1250.
struct TConversion {
    // The converted text; complete only when Ok.
    std::string Text;
    bool Ok = false;
    // When not Ok: true if the input is not valid UTF-8 at Offset, false if the character
    // at Offset is valid but has no Windows-1250 form.
    bool InvalidUtf8 = false;
    // Byte offset of the first offending byte in the UTF-8 input.
    std::size_t Offset = 0;
    // The same place counted in characters, from 1.
    std::size_t Position = 0;
    // When not Ok: the offending character (its UTF-8 bytes), or the single bad byte.
    std::string Character;
    // When the character is valid UTF-8, its code point.
    char32_t CodePoint = 0;
};

// The length of the well-formed UTF-8 character at the start of `text`, with its code point
// in `codePoint`; 0 when the bytes there are not UTF-8 (an overlong form, a surrogate,
// anything past U+10FFFF, a cut sequence) or `text` is empty.
std::size_t DecodeUtf8(std::string_view text, char32_t& codePoint);

// Whether every byte of the text is ASCII (below 0x80), which reads the same in Windows-1250
// and in UTF-8.
bool IsAscii(std::string_view text);

// Converts UTF-8 text to Windows-1250, refusing (not transliterating) any character that
// Windows-1250 cannot hold, and any byte sequence that is not UTF-8.
TConversion Windows1250FromUtf8(std::string_view utf8);

// Turns Windows-1250 text into UTF-8, cheap enough for every row of a large table. The five
// byte values that Windows-1250 leaves undefined become U+FFFD.
class TUtf8Encoder {
public:
    TUtf8Encoder();
    // Appends the UTF-8 form of `text` to `out`.
    void Append(std::string& out, std::string_view text) const;
    // The length of the UTF-8 form of `text`.
    std::size_t Utf8Length(std::string_view text) const;
    // Writes the UTF-8 form of `text` at `out`, which has Utf8Length(text) bytes of room;
    // returns the end of what was written.
    char* Write(char* out, std::string_view text) const;

private:
    std::array<std::array<char, 4>, 128> HighBytes{};
};

// Returns the UTF-8 form of Windows-1250 text (see TUtf8Encoder).
std::string Utf8FromWindows1250(std::string_view text);

// Returns a Polish, UTF-8 sentence that names what a failed conversion stumbled on.
std::string DescribeConversionFailure(const TConversion& conversion);
