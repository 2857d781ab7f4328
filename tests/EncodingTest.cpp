#include "Encoding.h"
#include "Run.h"

#include <gtest/gtest.h>

TEST(Encoding, PolishLettersRoundTrip) {
    const std::string polish = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ a+b €";
    TConversion conversion = Windows1250FromUtf8(polish);
    ASSERT_TRUE(conversion.Ok);
    EXPECT_EQ(conversion.Text,
              "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF a+b \x80");
    EXPECT_EQ(Utf8FromWindows1250(conversion.Text), polish);
}

TEST(Encoding, ErrorLinesAreTheWindows1250FormOfTheirPolishText) {
    EXPECT_EQ(Utf8FromWindows1250(CheckErrorLine(1)),
              "Nieprawidłowa liczba nawiasów otwierających i zamykająych");
    EXPECT_EQ(Utf8FromWindows1250(CheckErrorLine(2)), "Dwa operatory obok siebie!");
    EXPECT_EQ(CheckErrorLine(0), "");
}

TEST(Encoding, RefusesCharactersWithoutAWindows1250Form) {
    struct TCase {
        std::string Input;
        bool InvalidUtf8;
        std::size_t Offset;
        std::string Character;
        char32_t CodePoint;
    } const cases[] = {
        {"a+ñ", false, 2, "ñ", 0xF1},     {"a+\xE2\x88\x9E", false, 2, "∞", 0x221E},
        {"ab→c", false, 2, "→", 0x2192},  {"ż😀", false, 2, "😀", 0x1F600},
        {"a\xFF", true, 1, "\xFF", 0},    {"a\xC5", true, 1, "\xC5", 0},
        {"\xC0\xAF", true, 0, "\xC0", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Input);
        TConversion conversion = Windows1250FromUtf8(c.Input);
        EXPECT_FALSE(conversion.Ok);
        EXPECT_EQ(conversion.InvalidUtf8, c.InvalidUtf8);
        EXPECT_EQ(conversion.Offset, c.Offset);
        EXPECT_EQ(conversion.Character, c.Character);
        EXPECT_EQ(conversion.CodePoint, c.CodePoint);
    }
}

TEST(Encoding, FailureMessagesNameTheCharacter) {
    EXPECT_EQ(DescribeConversionFailure(Windows1250FromUtf8("añ")),
              "Znak „ñ” (U+00F1) na pozycji 2 nie ma odpowiednika w kodowaniu Windows-1250.");
    EXPECT_EQ(DescribeConversionFailure(Windows1250FromUtf8("ąb\xFF")),
              "Tekst nie jest poprawnym zapisem UTF-8: bajt 0xFF na pozycji 3.");
    EXPECT_EQ(DescribeConversionFailure(Windows1250FromUtf8("żółw→")),
              "Znak „→” (U+2192) na pozycji 5 nie ma odpowiednika w kodowaniu Windows-1250.");
}

TEST(Encoding, UndefinedWindows1250BytesBecomeTheReplacementCharacter) {
    EXPECT_EQ(Utf8FromWindows1250("a\x81"
                                  "b"),
              "a\xEF\xBF\xBD"
              "b");
}
