/*
 * Builds pieces of message text from counts, byte sizes and outside strings. Both ways of giving a
 * count come down to its last two digits and a flag for exactly 1, so one rule picks the noun
 * form. The functions keep no state between calls.
 */
#include "analysis/Wording.h"

#include "analysis/Encoding.h"

#include <algorithm>
#include <iterator>

namespace Analizator {

namespace {

// `one` comes separately because 1 and 101 both leave 1 as `lastTwo`, yet 101 takes Many.
TPlural PluralOfLastDigits(unsigned lastTwo, bool one) {
    if (one) {
        return TPlural::One;
    }
    const unsigned last = lastTwo % 10;
    const unsigned tens = lastTwo / 10;
    // The tens digit keeps the teens out: 112 gives 12, so last 2 but tens 1, hence Many; 122
    // gives Few.
    return last >= 2 && last <= 4 && tens != 1 ? TPlural::Few : TPlural::Many;
}

} // namespace

TPlural PluralOf(std::uint64_t count) {
    return PluralOfLastDigits(static_cast<unsigned>(count % 100), count == 1);
}

TPlural PluralOf(std::string_view digits) {
    unsigned lastTwo = 0;
    // Reading at most two characters keeps the sum below 100 however long the number is.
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

std::string ByteSizeText(std::uint64_t bytes) {
    static constexpr const char* Units[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
    std::size_t unit = 0;
    while (unit + 1 < std::size(Units) && bytes >= 1024) {
        // Each shift drops the remainder: 1536 becomes "1 KB".
        bytes >>= 10;
        ++unit;
    }
    return std::to_string(bytes) + " " + Units[unit];
}

std::string EscapeForMessage(std::string_view text) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        char32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(text, codePoint);
        const bool control =
            codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F);
        if (length == 0 || control) {
            // A length of 0 still uses up one byte, so the loop always moves on; U+0085 comes out
            // as "\xC2\x85".
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i) {
                const auto byte = static_cast<unsigned char>(text[i]);
                out += "\\x";
                out += Hex[byte >> 4];
                out += Hex[byte & 0x0F];
            }
            text.remove_prefix(std::max<std::size_t>(length, 1));
        } else {
            out.append(text.substr(0, length));
            text.remove_prefix(length);
        }
    }
    return out;
}

} // namespace Analizator
