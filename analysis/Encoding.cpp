#include "Encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(_WIN32)
#include <windows.h>
#else
#include <iconv.h>
#endif

namespace {

enum class TOutcome { Ok, Failed, NoConverter };

#if !defined(_WIN32)
struct TIconvCloser {
    void operator()(void* handle) const {
        if (handle != nullptr) {
            iconv_close(static_cast<iconv_t>(handle));
        }
    }
};

using TIconv = std::unique_ptr<void, TIconvCloser>;

TIconv OpenIconv(const char* to, const char* from) {
    iconv_t handle = iconv_open(to, from);
    if (handle == reinterpret_cast<iconv_t>(-1)) {
        return TIconv(nullptr);
    }
    return TIconv(handle);
}
#endif

// Length of a well-formed UTF-8 sequence at the start of `text` and its code point; 0 when
// the bytes there are not UTF-8.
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

// Converts UTF-8 to Windows-1250, refusing what has no exact form; on failure `failedAt` is
// the offset of the first byte not converted.
TOutcome ConvertToWindows1250(std::string_view utf8, std::string& out, std::size_t& failedAt) {
    // Windows-1250 never takes more bytes than UTF-8 for the same text.
    out.assign(utf8.size(), '\0');
#if defined(_WIN32)
    // The system's converter, one character at a time, without best-fit substitutes.
    std::size_t written = 0;
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t codePoint = 0;
        std::size_t length = DecodeUtf8(utf8.substr(at), codePoint);
        wchar_t wide[2];
        int wideLength = length == 0
                             ? 0
                             : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data() + at,
                                                   static_cast<int>(length), wide, 2);
        BOOL usedDefault = FALSE;
        char narrow[4];
        int narrowLength = wideLength <= 0
                               ? 0
                               : WideCharToMultiByte(1250, WC_NO_BEST_FIT_CHARS, wide, wideLength,
                                                     narrow, sizeof narrow, nullptr, &usedDefault);
        if (narrowLength != 1 || usedDefault) {
            failedAt = at;
            return TOutcome::Failed;
        }
        out[written++] = narrow[0];
        at += length;
    }
    out.resize(written);
    return TOutcome::Ok;
#else
    TIconv converter = OpenIconv("WINDOWS-1250", "UTF-8");
    if (!converter) {
        return TOutcome::NoConverter;
    }
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    const std::size_t result =
        iconv(static_cast<iconv_t>(converter.get()), &in, &inLeft, &outPtr, &outLeft);
    if (result == static_cast<std::size_t>(-1)) {
        failedAt = utf8.size() - inLeft;
        return TOutcome::Failed;
    }
    if (result != 0) {
        // Some converters (musl's, under the page's WebAssembly) write a stand-in for a
        // character they cannot hold and only count it: find the first such character.
        for (std::size_t at = 0; at < utf8.size();) {
            char32_t codePoint = 0;
            const std::size_t length =
                std::max<std::size_t>(1, DecodeUtf8(utf8.substr(at), codePoint));
            char one[8];
            char* oneIn = const_cast<char*>(utf8.data() + at);
            std::size_t oneInLeft = length;
            char* oneOut = one;
            std::size_t oneOutLeft = sizeof one;
            if (iconv(static_cast<iconv_t>(converter.get()), &oneIn, &oneInLeft, &oneOut,
                      &oneOutLeft) != 0) {
                failedAt = at;
                return TOutcome::Failed;
            }
            at += length;
        }
    }
    out.resize(out.size() - outLeft);
    return TOutcome::Ok;
#endif
}

// The UTF-8 forms of the Windows-1250 bytes 0x80 to 0xFF: each entry holds the bytes and,
// last, their count; a byte that Windows-1250 leaves undefined gets U+FFFD.
void DecodeHighBytes(std::array<std::array<char, 4>, 128>& entries) {
    const std::array<char, 4> replacement{'\xEF', '\xBF', '\xBD', 3};
#if defined(_WIN32)
    for (std::size_t i = 0; i < entries.size(); ++i) {
        char narrow = static_cast<char>(0x80 + i);
        wchar_t wide[2];
        int wideLength = MultiByteToWideChar(1250, MB_ERR_INVALID_CHARS, &narrow, 1, wide, 2);
        int length = wideLength <= 0 ? 0
                                     : WideCharToMultiByte(CP_UTF8, 0, wide, wideLength,
                                                           entries[i].data(), 3, nullptr, nullptr);
        // Windows maps the undefined bytes to the C1 controls of the same value.
        bool undefined = length <= 0 || (wideLength == 1 && wide[0] == 0x80 + i && i < 0x20);
        entries[i][3] = static_cast<char>(length);
        if (undefined) {
            entries[i] = replacement;
        }
    }
#else
    TIconv converter = OpenIconv("UTF-8", "WINDOWS-1250");
    if (!converter) {
        // The Polish letters: byte, then UTF-8.
        static constexpr std::array<std::array<unsigned char, 3>, 18> Polish{{
            {0xA5, 0xC4, 0x84},
            {0xB9, 0xC4, 0x85},
            {0xC6, 0xC4, 0x86},
            {0xE6, 0xC4, 0x87},
            {0xCA, 0xC4, 0x98},
            {0xEA, 0xC4, 0x99},
            {0xA3, 0xC5, 0x81},
            {0xB3, 0xC5, 0x82},
            {0xD1, 0xC5, 0x83},
            {0xF1, 0xC5, 0x84},
            {0xD3, 0xC3, 0x93},
            {0xF3, 0xC3, 0xB3},
            {0x8C, 0xC5, 0x9A},
            {0x9C, 0xC5, 0x9B},
            {0x8F, 0xC5, 0xB9},
            {0x9F, 0xC5, 0xBA},
            {0xAF, 0xC5, 0xBB},
            {0xBF, 0xC5, 0xBC},
        }};
        entries.fill(replacement);
        for (const auto& letter : Polish) {
            entries[letter[0] - 0x80] = {static_cast<char>(letter[1]), static_cast<char>(letter[2]),
                                         '\0', 2};
        }
        return;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        char narrow = static_cast<char>(0x80 + i);
        char* in = &narrow;
        std::size_t inLeft = 1;
        char* outPtr = entries[i].data();
        std::size_t outLeft = entries[i].size() - 1;
        // A converter that writes a stand-in for an undefined byte counts it (see above).
        if (!converter ||
            iconv(static_cast<iconv_t>(converter.get()), &in, &inLeft, &outPtr, &outLeft) != 0) {
            entries[i] = replacement;
        } else {
            entries[i][3] = static_cast<char>(entries[i].size() - 1 - outLeft);
        }
    }
#endif
}

} // namespace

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

bool Windows1250ConverterAvailable() {
    static const bool available = [] {
#if defined(_WIN32)
        return IsValidCodePage(1250) != 0;
#else
        return OpenIconv("WINDOWS-1250", "UTF-8") != nullptr &&
               OpenIconv("UTF-8", "WINDOWS-1250") != nullptr;
#endif
    }();
    return available;
}

TConversion Windows1250FromUtf8(std::string_view utf8) {
    TConversion conversion;
    std::string out;
    std::size_t failedAt = 0;
    TOutcome outcome = ConvertToWindows1250(utf8, out, failedAt);
    if (outcome == TOutcome::NoConverter) {
        conversion.NoConverter = true;
        return conversion;
    }
    if (outcome == TOutcome::Failed) {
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
    DecodeHighBytes(HighBytes);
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
    if (conversion.NoConverter) {
        return "Brak konwertera między UTF-8 a Windows-1250.";
    }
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
