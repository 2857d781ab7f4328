// UTF-8 to and from the Windows-1250 bytes the analysis works on, by a fixed table of the code
// page: alike on every system and never missing, as a system's converter can be (tested on iconv).
// The program's own literals are converted by the same table while compiling (AsWindows1250).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace Analizator {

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

// The code points of the Windows-1250 bytes 0x80 to 0xFF, in byte order; 0 marks the five
// bytes the code page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98).
inline constexpr std::array<char16_t, 128> Windows1250HighCodePoints{
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 0x98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // 0xA0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // 0xA8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // 0xB0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // 0xB8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // 0xC0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // 0xC8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // 0xD0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // 0xD8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // 0xE0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // 0xE8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // 0xF0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // 0xF8
};

// Whether Windows-1250 holds the character: ASCII, and the code points of the table above.
// The one rule of what a field may hold, for every front end; a look-up, cheap for every
// character of a paste.
bool HeldByWindows1250(char32_t codePoint);

// The length of the well-formed UTF-8 character at the start of `text`, with its code point
// in `codePoint`; 0 when the bytes there are not UTF-8 (an overlong form, a surrogate,
// anything past U+10FFFF, a cut sequence) or `text` is empty.
constexpr std::size_t DecodeUtf8(std::string_view text, char32_t& codePoint) {
    if (text.empty()) {
        return 0;
    }
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF ||
        (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return 0;
    }
    return length;
}

// A string literal, UTF-8 as every source file is, taken as a template argument.
template <std::size_t N> struct TUtf8Literal {
    char Bytes[N]{};
    consteval TUtf8Literal(const char (&text)[N]) {
        for (std::size_t i = 0; i < N; ++i) {
            Bytes[i] = text[i];
        }
    }
};

// Converts a literal while compiling, its bytes followed by zeros: a character that
// Windows-1250 cannot hold, or bytes that are not UTF-8, stop the build here instead of
// reaching a user.
template <std::size_t N> consteval std::array<char, N> ConvertLiteral(const TUtf8Literal<N>& text) {
    std::array<char, N> out{};
    std::size_t size = 0;
    std::string_view rest(text.Bytes, N - 1);
    while (!rest.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(rest, codePoint);
        if (length == 0) {
            throw "not UTF-8";
        }
        char byte = static_cast<char>(codePoint);
        if (codePoint >= 0x80) {
            std::size_t i = 0;
            while (i < Windows1250HighCodePoints.size() &&
                   Windows1250HighCodePoints[i] != codePoint) {
                ++i;
            }
            if (i == Windows1250HighCodePoints.size()) {
                throw "no Windows-1250 form";
            }
            byte = static_cast<char>(0x80 + i);
        }
        out[size++] = byte;
        rest.remove_prefix(length);
    }
    return out;
}

template <TUtf8Literal Text> inline constexpr auto Windows1250LiteralOf = ConvertLiteral(Text);

// The Windows-1250 form of a UTF-8 literal, converted once, while compiling, and ended by a
// zero byte: AsWindows1250<"Zabrakło pamięci."> is a literal as the list holds it.
template <TUtf8Literal Text>
inline constexpr const char* AsWindows1250 = Windows1250LiteralOf<Text>.data();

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

} // namespace Analizator
