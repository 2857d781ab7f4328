#include "Encoding.h"

#include <cerrno>
#include <cstdio>
#include <iconv.h>
#include <memory>

namespace {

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

} // namespace

TConversion Windows1250FromUtf8(std::string_view utf8) {
    TConversion conversion;
    TIconv converter = OpenIconv("WINDOWS-1250", "UTF-8");
    if (!converter) {
        conversion.NoConverter = true;
        return conversion;
    }
    // Windows-1250 never takes more bytes than UTF-8 for the same text.
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    if (iconv(static_cast<iconv_t>(converter.get()), &in, &inLeft, &outPtr, &outLeft) ==
        static_cast<std::size_t>(-1)) {
        conversion.Offset = utf8.size() - inLeft;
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
    out.resize(out.size() - outLeft);
    conversion.Text = std::move(out);
    conversion.Ok = true;
    return conversion;
}

TUtf8Encoder::TUtf8Encoder() {
    TIconv converter = OpenIconv("UTF-8", "WINDOWS-1250");
    for (std::size_t i = 0; i < HighBytes.size(); ++i) {
        char byte = static_cast<char>(0x80 + i);
        char* in = &byte;
        std::size_t inLeft = 1;
        std::array<char, 4>& entry = HighBytes[i];
        char* outPtr = entry.data();
        std::size_t outLeft = entry.size() - 1;
        if (!converter || iconv(static_cast<iconv_t>(converter.get()), &in, &inLeft, &outPtr,
                                &outLeft) == static_cast<std::size_t>(-1)) {
            entry = {'\xEF', '\xBF', '\xBD', 3};
        } else {
            entry[3] = static_cast<char>(entry.size() - 1 - outLeft);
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

std::string Utf8FromWindows1250(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    TUtf8Encoder().Append(out, text);
    return out;
}

std::string DescribeConversionFailure(const TConversion& conversion) {
    char buffer[128];
    if (conversion.NoConverter) {
        return "Brak konwertera iconv między UTF-8 a Windows-1250.";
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
