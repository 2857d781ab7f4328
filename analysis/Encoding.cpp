#include "Encoding.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The code points of the Windows-1250 bytes 0x80 to 0xFF, in byte order; 0 marks the five
// bytes the code page leaves undefined (0x81, 0x83, 0x88, 0x90, 0x98).
constexpr std::array<char16_t, 128> HighCodePoints{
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

// The Windows-1250 byte of each code point below ReverseSize that has one above 0x7F, else 0.
constexpr char32_t ReverseSize = 0x2200;
constexpr std::array<unsigned char, ReverseSize> HighBytesByCodePoint = [] {
    std::array<unsigned char, ReverseSize> bytes{};
    for (std::size_t i = 0; i < HighCodePoints.size(); ++i) {
        if (HighCodePoints[i] != 0) {
            bytes[HighCodePoints[i]] = static_cast<unsigned char>(0x80 + i);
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
        const unsigned char byte =
            length != 0 && codePoint < ReverseSize ? HighBytesByCodePoint[codePoint] : 0;
        if (byte == 0) {
            failedAt = at;
            return false;
        }
        out[written++] = static_cast<char>(byte);
        at += length;
    }
    out.resize(written);
    return true;
}

} // namespace

std::size_t DecodeUtf8(std::string_view text, char32_t& codePoint) {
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

bool IsAscii(std::string_view text) {
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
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
        conversion.Position = 1;
        for (char c : utf8.substr(0, conversion.Offset)) {
            conversion.Position += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        }
        std::string_view rest = utf8.substr(conversion.Offset);
        char32_t codePoint = 0;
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

TUtf8Encoder::TUtf8Encoder() {
    // An undefined byte reads as U+FFFD, the mark of a character that has no form.
    for (std::size_t i = 0; i < HighBytes.size(); ++i) {
        const char32_t codePoint = HighCodePoints[i] != 0 ? HighCodePoints[i] : 0xFFFD;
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

std::string Utf8FromWindows1250(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    TUtf8Encoder().Append(out, text);
    return out;
}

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
