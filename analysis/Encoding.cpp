/*
 * Converts text between UTF-8 and single-byte Windows-1250, and words the error when a conversion
 * fails. ASCII bytes pass through unchanged both ways, so only the upper 128 byte values need
 * tables, all derived from Windows1250HighCodePoints, where 0 marks a byte without a character.
 * Towards Windows-1250 the conversion is strict: it stops at the first character without an exact
 * byte and reports where. Towards UTF-8 it cannot fail, since an undefined byte becomes U+FFFD.
 * The encoder fills its table on construction and then only reads it.
 */
#include "analysis/Encoding.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Analizator {

namespace {

// The Windows-1250 byte of each code point below ReverseSize that has one above 0x7F, else 0.
constexpr char32_t ReverseSize = 0x2200;
// The inverse of Windows1250HighCodePoints, built at compile time. Index i there is byte 0x80 + i,
// so the euro sign U+20AC, at index 0, gets 0x80 here. A code point at or past ReverseSize would
// index out of bounds and stop the build.
constexpr std::array<unsigned char, ReverseSize> HighBytesByCodePoint = [] {
    std::array<unsigned char, ReverseSize> bytes{};
    for (std::size_t i = 0; i < Windows1250HighCodePoints.size(); ++i) {
        if (Windows1250HighCodePoints[i] != 0) {
            bytes[Windows1250HighCodePoints[i]] = static_cast<unsigned char>(0x80 + i);
        }
    }
    return bytes;
}();

// Converts UTF-8 to Windows-1250, refusing what has no exact form; on failure returns false
// and `failedAt` is the offset of the first byte not converted.
bool ConvertToWindows1250(std::string_view utf8, std::string& out, std::size_t& failedAt) {
    // Windows-1250 never takes more bytes than UTF-8 for the same text.
    out.assign(utf8.size(), '\0');
    std::size_t written = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        if (static_cast<unsigned char>(utf8[at]) < 0x80) {
            out[written++] = utf8[at++];
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(utf8.substr(at), codePoint);
        // The range test must come before the lookup, as decoded code points can lie far beyond
        // the table. Malformed input and a character without a byte both give 0, which no real
        // entry can be because those start at 0x80.
        const unsigned char byte =
            length != 0 && codePoint < ReverseSize ? HighBytesByCodePoint[codePoint] : 0;
        if (byte == 0) {
            failedAt = at;
            return false;
        }
        out[written++] = static_cast<char>(byte);
        at += length;
    }
    // Drops the unused tail: a two-byte character such as U+0105 leaves one byte. On failure this
    // is skipped, so `out` then holds a partial result padded with zeros.
    out.resize(written);
    return true;
}

} // namespace

bool IsAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        // The mask picks the top bit of each of the eight bytes, so one test covers them all in
        // either byte order.
        if ((word & 0x8080808080808080u) != 0) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return false;
        }
    }
    return true;
}

TConversion Windows1250FromUtf8(std::string_view utf8) {
    TConversion conversion;
    std::string out;
    std::size_t failedAt = 0;
    if (!ConvertToWindows1250(utf8, out, failedAt)) {
        conversion.Offset = failedAt;
        // Position counts characters from 1, while Offset counts bytes from 0. Continuation bytes
        // (10xxxxxx) are not counted: after "a" and U+0105, three bytes, Offset is 3 and Position
        // is 3.
        conversion.Position = 1;
        for (char c : utf8.substr(0, conversion.Offset)) {
            conversion.Position += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        std::string_view rest = utf8.substr(conversion.Offset);
        char32_t codePoint = 0;
        // Decodes the failing place again to tell the two failures apart, since the helper reports
        // only the offset. Length 0 means malformed UTF-8, and then a single raw byte is kept;
        // otherwise the whole character is.
        std::size_t length = DecodeUtf8(rest, codePoint);
        if (length == 0) {
            conversion.InvalidUtf8 = true;
            conversion.Character = std::string(rest.substr(0, 1));
        } else {
            conversion.CodePoint = codePoint;
            conversion.Character = std::string(rest.substr(0, length));
        }
        return conversion;
    }
    conversion.Text = std::move(out);
    conversion.Ok = true;
    return conversion;
}

// Each entry holds up to three UTF-8 bytes and, in its last element, their number. U+0105 gives C4
// 85 with length 2; U+20AC gives E2 82 AC with length 3.
TUtf8Encoder::TUtf8Encoder() {
    // An undefined byte reads as U+FFFD, the mark of a character that has no form.
    for (std::size_t i = 0; i < HighBytes.size(); ++i) {
        const char32_t codePoint =
            Windows1250HighCodePoints[i] != 0 ? Windows1250HighCodePoints[i] : 0xFFFD;
        std::array<char, 4>& entry = HighBytes[i];
        if (codePoint < 0x800) {
            entry = {static_cast<char>(0xC0 | (codePoint >> 6)),
                     static_cast<char>(0x80 | (codePoint & 0x3F)), '\0', 2};
        } else {
            entry = {static_cast<char>(0xE0 | (codePoint >> 12)),
                     static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (codePoint & 0x3F)), 3};
        }
    }
}

// Copies each ASCII run in one append, then translates the high bytes after it one by one. Either
// run may be empty but not both, so every round advances.
void TUtf8Encoder::Append(std::string& out, std::string_view text) const {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) {
            ++end;
        }
        out.append(text.substr(start, end - start));
        while (end < text.size() && static_cast<unsigned char>(text[end]) >= 0x80) {
            const std::array<char, 4>& entry =
                HighBytes[static_cast<unsigned char>(text[end]) - 0x80];
            out.append(entry.data(), static_cast<std::size_t>(entry[3]));
            ++end;
        }
        start = end;
    }
}

// Starts from one byte per character and adds the surplus of each high byte: 61 B9 is 2 + 1 = 3.
// It must agree with what Write produces, as it tells how much room that needs.
std::size_t TUtf8Encoder::Utf8Length(std::string_view text) const {
    std::size_t length = text.size();
    std::size_t i = 0;
    // Eight bytes at a time past what is plain ASCII, as tables mostly are.
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        if ((word & 0x8080808080808080u) == 0) {
            continue;
        }
        for (std::size_t j = i; j < i + 8; ++j) {
            auto byte = static_cast<unsigned char>(text[j]);
            if (byte >= 0x80) {
                length += static_cast<std::size_t>(HighBytes[byte - 0x80][3]) - 1;
            }
        }
    }
    for (; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            length += static_cast<std::size_t>(HighBytes[byte - 0x80][3]) - 1;
        }
    }
    return length;
}

// The caller provides at least Utf8Length(text) bytes at `out`; nothing here checks the room or
// adds a terminating zero. The returned pointer is just past the last byte written, so calls can
// be chained.
char* TUtf8Encoder::Write(char* out, std::string_view text) const {
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            *out++ = c;
        } else {
            const std::array<char, 4>& entry = HighBytes[byte - 0x80];
            for (int i = 0; i < entry[3]; ++i) {
                *out++ = entry[static_cast<std::size_t>(i)];
            }
        }
    }
    return out;
}

// Builds the encoder's table anew on every call, so for many short texts one TUtf8Encoder kept by
// the caller is cheaper.
std::string Utf8FromWindows1250(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    TUtf8Encoder().Append(out, text);
    return out;
}

bool HeldByWindows1250(char32_t codePoint) {
    // No code point of the table is above U+2122.
    static const std::array<bool, 0x2123> held = [] {
        std::array<bool, 0x2123> found{};
        for (char32_t ascii = 0; ascii < 0x80; ++ascii) {
            found[ascii] = true;
        }
        for (char16_t high : Windows1250HighCodePoints) {
            if (high != 0) {
                found[high] = true;
            }
        }
        return found;
    }();
    return codePoint < held.size() && held[codePoint];
}

// Meaningful only for a failed conversion. A malformed byte is shown in hexadecimal, because
// putting it in raw would make the message itself invalid UTF-8.
std::string DescribeConversionFailure(const TConversion& conversion) {
    char buffer[128];
    if (conversion.InvalidUtf8) {
        std::snprintf(
            buffer, sizeof buffer,
            "Tekst nie jest poprawnym zapisem UTF-8: bajt 0x%02X na pozycji %zu.",
            conversion.Character.empty()
                ? 0u
                : static_cast<unsigned>(static_cast<unsigned char>(conversion.Character[0])),
            conversion.Position);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer,
                  " (U+%04X) na pozycji %zu nie ma odpowiednika w kodowaniu Windows-1250.",
                  static_cast<unsigned>(conversion.CodePoint), conversion.Position);
    return "Znak „" + conversion.Character + "”" + buffer;
}

} // namespace Analizator
