#include "Wording.h"

namespace {

TPlural PluralOfLastDigits(unsigned lastTwo, bool one) {
    if (one) {
        return TPlural::One;
    }
    const unsigned last = lastTwo % 10;
    const unsigned tens = lastTwo / 10;
    return last >= 2 && last <= 4 && tens != 1 ? TPlural::Few : TPlural::Many;
}

// The length of the valid UTF-8 character at the start of `text`, 0 when there is none:
// no overlong form, no surrogate, nothing past U+10FFFF.
std::size_t Utf8CharacterLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(0);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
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
        value = value << 6 | (byte(i) & 0x3F);
    }
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    return length;
}

} // namespace

TPlural PluralOf(std::uint64_t count) {
    return PluralOfLastDigits(static_cast<unsigned>(count % 100), count == 1);
}

TPlural PluralOf(std::string_view digits) {
    unsigned lastTwo = 0;
    for (std::size_t i = digits.size() >= 2 ? digits.size() - 2 : 0; i < digits.size(); ++i) {
        lastTwo = lastTwo * 10 + static_cast<unsigned>(digits[i] - '0');
    }
    return PluralOfLastDigits(lastTwo, digits == "1");
}

std::string CountText(std::uint64_t count, std::string_view one, std::string_view few,
                      std::string_view many) {
    return CountText(std::to_string(count), one, few, many);
}

std::string CountText(std::string_view digits, std::string_view one, std::string_view few,
                      std::string_view many) {
    std::string text(digits);
    text += ' ';
    text += Plural(PluralOf(digits), one, few, many);
    return text;
}

std::string EscapeForMessage(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const auto lead = static_cast<unsigned char>(text[0]);
        const std::size_t length = Utf8CharacterLength(text);
        if (length == 0 || lead < 0x20 || lead == 0x7F) {
            out += "\\x";
            out += Hex[lead >> 4];
            out += Hex[lead & 0x0F];
            text.remove_prefix(1);
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}
