// The words of the program's messages: the Polish form of a noun after a number, and text
// from outside made safe to show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Analizator {

// Which of its three forms a Polish noun takes after a number. The case of each form (the
// nominative "2 wiersze", the accusative "1 cyfrę", the genitive "z 1 wiersza") is the
// sentence's; the rule that picks one of the three is the same.
enum class TPlural { One, Few, Many };

// One for 1; Few when the last digit is 2, 3 or 4 and the last two are not 12, 13 or 14
// (2, 3, 4, 22, 104, ...); Many for every other number, 0 included.
TPlural PluralOf(std::uint64_t count);

// The same for a count written as decimal digits without leading zeros, which may be beyond
// 64 bits (PowerOfTwoText's).
TPlural PluralOf(std::string_view digits);

// Returns the form that `plural` picks: Plural(PluralOf(n), "cyfrę", "cyfry", "cyfr").
template <class TText> TText Plural(TPlural plural, TText one, TText few, TText many) {
    return plural == TPlural::One ? one : plural == TPlural::Few ? few : many;
}

// "N form": the count in digits, a space and the form that follows it.
std::string CountText(std::uint64_t count, std::string_view one, std::string_view few,
                      std::string_view many);
std::string CountText(std::string_view digits, std::string_view one, std::string_view few,
                      std::string_view many);

// A number of bytes as a person reads it, rounded down: "512 B", "60 KB", "8 MB", "3 GB"
// (a unit of 1024 of the one before, the largest that leaves at least 1).
std::string ByteSizeText(std::uint64_t bytes);

// Returns `text`, meant to be UTF-8, with every byte that is not part of a valid UTF-8
// character, and every control character (below 0x20, 0x7F, and U+0080 to U+009F, which a
// terminal may take as commands too, byte by byte), written as "\xHH" (two upper-case hex
// digits), so that a message on a terminal shows what was given, on one line.
std::string EscapeForMessage(std::string_view text);

} // namespace Analizator
