/*
 * Checks the conversion between UTF-8 and Windows-1250 in both directions, and the error lines and
 * failure messages that rest on it. The first tests compare fixed texts with hand-written bytes,
 * and one loop holds HeldByWindows1250 against Windows1250FromUtf8 for every Unicode scalar value.
 * Where iconv is available, a fixture opens one converter for each direction and uses it as an
 * independent judge of every byte and every character. The fixture's converters are opened anew
 * for each of its tests, which skip themselves when the system lacks the code page.
 */
#include "analysis/Encoding.h"
#include "analysis/Run.h"

#include <gtest/gtest.h>

#if defined(ANALIZATOR_HAVE_ICONV)
#include <iconv.h>
#endif

#include <optional>
#include <vector>

using namespace Analizator;

TEST(Encoding, PolishLettersRoundTrip) {
    const std::string polish = "ąćęłńóśźżĄĆĘŁŃÓŚŹŻ a+b €";
    TConversion conversion = Windows1250FromUtf8(polish);
    ASSERT_TRUE(conversion.Ok);
    // Each character becomes one byte: ą is 0xB9, € is 0x80. The space after \xAF also ends that
    // escape; a hex escape swallows every hex digit that follows it, and the a would be one.
    EXPECT_EQ(conversion.Text,
              "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF a+b \x80");
    EXPECT_EQ(Utf8FromWindows1250(conversion.Text), polish);
}

TEST(Encoding, LiteralsConvertedWhileCompilingMatchTheConversionAtRunTime) {
    // Both ends of the table's range, every Polish letter and the quotes the lines use.
    EXPECT_EQ(std::string(AsWindows1250<"€ ąćęłńóśźżĄĆĘŁŃÓŚŹŻ „x…” ˙">),
              Windows1250FromUtf8("€ ąćęłńóśźżĄĆĘŁŃÓŚŹŻ „x…” ˙").Text);
    EXPECT_EQ(std::string(AsWindows1250<"">), "");
}

// The lines are decoded before comparing, so the expected text can stand here as readable UTF-8;
// an acceptable expression has an empty line.
TEST(Encoding, ErrorLinesAreTheWindows1250FormOfTheirPolishText) {
    EXPECT_EQ(Utf8FromWindows1250(CheckErrorLine(TCheckCode::UnequalParentheses)),
              "Nieprawidłowa liczba nawiasów otwierających i zamykająych");
    EXPECT_EQ(Utf8FromWindows1250(CheckErrorLine(TCheckCode::DoubledOperator)),
              "Dwa operatory obok siebie!");
    EXPECT_EQ(CheckErrorLine(TCheckCode::Acceptable), "");
}

TEST(Encoding, WhatAFieldHoldsIsWhatTheConversionTakes) {
    for (char32_t point = 0; point < 0x110000; ++point) {
        // Surrogates are no characters and have no valid UTF-8 form, so there is nothing to
        // compare for them.
        if (point >= 0xD800 && point < 0xE000) {
            continue;
        }
        std::string utf8;
        if (point < 0x80) {
            // The count-and-character constructor keeps U+0000 as a string of one zero byte, where
            // a C string would come out empty.
            utf8 = std::string(1, static_cast<char>(point));
        } else if (point < 0x800) {
            utf8 = {static_cast<char>(0xC0 | point >> 6), static_cast<char>(0x80 | (point & 0x3F))};
        } else if (point < 0x10000) {
            // For €, U+20AC, the shifts leave 0x2, 0x02 and 0x2C, which gives the bytes E2 82 AC.
            utf8 = {static_cast<char>(0xE0 | point >> 12),
                    static_cast<char>(0x80 | (point >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (point & 0x3F))};
        } else {
            utf8 = {static_cast<char>(0xF0 | point >> 18),
                    static_cast<char>(0x80 | (point >> 12 & 0x3F)),
                    static_cast<char>(0x80 | (point >> 6 & 0x3F)),
                    static_cast<char>(0x80 | (point & 0x3F))};
        }
        // A fatal assertion stops at the first character where the two disagree, instead of
        // reporting up to a million of them.
        ASSERT_EQ(HeldByWindows1250(point), Windows1250FromUtf8(utf8).Ok)
            << "U+" << std::hex << static_cast<unsigned>(point);
    }
}

TEST(Encoding, RefusesCharactersWithoutAWindows1250Form) {
    struct TCase {
        std::string Input;
        bool InvalidUtf8;
        // Counted in bytes from zero: the emoji after ż is at 2, because ż takes two bytes.
        std::size_t Offset;
        std::string Character;
        // Stays 0 for invalid UTF-8, where no character could be decoded and Character holds just
        // the offending byte.
        char32_t CodePoint;
    } const cases[] = {
        {"a+ñ", false, 2, "ñ", 0xF1},
        {"a+\xE2\x88\x9E", false, 2, "∞", 0x221E},
        {"ab→c", false, 2, "→", 0x2192},
        {"ż😀", false, 2, "😀", 0x1F600},
        {"a\xFF", true, 1, "\xFF", 0},
        {"a\xC5", true, 1, "\xC5", 0},
        {"\xC0\xAF", true, 0, "\xC0", 0},
        {"a\xF3\xA0\x80\x81", false, 1, "\xF3\xA0\x80\x81", 0xE0001},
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

// Positions in the messages count characters from one, unlike Offset: in "żółw→" the arrow is at
// byte offset 7 but at position 5.
TEST(Encoding, FailureMessagesNameTheCharacter) {
    EXPECT_EQ(DescribeConversionFailure(Windows1250FromUtf8("añ")),
              "Znak „ñ” (U+00F1) na pozycji 2 nie ma odpowiednika w kodowaniu Windows-1250.");
    EXPECT_EQ(DescribeConversionFailure(Windows1250FromUtf8("ąb\xFF")),
              "Tekst nie jest poprawnym zapisem UTF-8: bajt 0xFF na pozycji 3.");
    EXPECT_EQ(DescribeConversionFailure(Windows1250FromUtf8("żółw→")),
              "Znak „→” (U+2192) na pozycji 5 nie ma odpowiednika w kodowaniu Windows-1250.");
}

TEST(Encoding, UndefinedWindows1250BytesBecomeTheReplacementCharacter) {
    // The literal is split because b is a hex digit and would otherwise become part of the \x81
    // escape.
    EXPECT_EQ(Utf8FromWindows1250("a\x81"
                                  "b"),
              "a\xEF\xBF\xBD"
              "b");
}

#if defined(ANALIZATOR_HAVE_ICONV)
namespace {

// One conversion through iconv from a fresh state; nullopt when iconv refuses any of it.
std::optional<std::string> ThroughIconv(iconv_t converter, std::string_view text) {
    // A call without input or output buffers only resets the converter, so nothing carries over
    // from an earlier text that failed part way.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    std::string in(text);
    // Roomy enough that a full output buffer, which iconv also reports as an error, is not
    // mistaken for a refused character.
    std::string out(8 * text.size() + 8, '\0');
    char* inPtr = in.data();
    std::size_t inLeft = in.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    // Zero is the one result accepted: an error gives -1, and a positive count means some
    // characters were replaced by others irreversibly.
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) != 0) {
        return std::nullopt;
    }
    out.resize(out.size() - outLeft);
    return out;
}

// Encodes any value it is given, so callers must leave out the surrogates themselves.
std::string Utf8Of(char32_t codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

class EncodingAgainstIconv : public testing::Test {
protected:
    // Skipping here keeps the test body from running, but TearDown still runs, possibly with just
    // one of the two converters open.
    void SetUp() override {
        ToUtf8 = iconv_open("UTF-8", "WINDOWS-1250");
        FromUtf8 = iconv_open("WINDOWS-1250", "UTF-8");
        if (ToUtf8 == Closed || FromUtf8 == Closed) {
            GTEST_SKIP() << "this system's iconv has no Windows-1250";
        }
    }
    void TearDown() override {
        for (iconv_t converter : {ToUtf8, FromUtf8}) {
            if (converter != Closed) {
                iconv_close(converter);
            }
        }
    }
    // The value iconv_open returns on failure. Both members start with it, so TearDown can tell
    // what there is to close.
    static inline const iconv_t Closed = reinterpret_cast<iconv_t>(-1);
    iconv_t ToUtf8 = Closed;
    iconv_t FromUtf8 = Closed;
};

} // namespace

TEST_F(EncodingAgainstIconv, EveryByteConvertsAsIconvConvertsIt) {
    for (int value = 0; value < 0x100; ++value) {
        SCOPED_TRACE(value);
        const std::string byte(1, static_cast<char>(value));
        const std::optional<std::string> utf8 = ThroughIconv(ToUtf8, byte);
        if (!utf8) {
            // A byte the code page leaves undefined: the table reads it as U+FFFD, and no
            // character converts to it.
            EXPECT_EQ(Utf8FromWindows1250(byte), "\xEF\xBF\xBD");
            // Takes the byte's own number as a code point, such as U+0081 for 0x81, to make sure
            // an undefined byte is not passed through as the control character of that number.
            const std::string control = Utf8Of(static_cast<char32_t>(value));
            EXPECT_FALSE(ThroughIconv(FromUtf8, control));
            EXPECT_FALSE(Windows1250FromUtf8(control).Ok);
            continue;
        }
        EXPECT_EQ(Utf8FromWindows1250(byte), *utf8);
        EXPECT_EQ(ThroughIconv(FromUtf8, *utf8), byte);
        const TConversion back = Windows1250FromUtf8(*utf8);
        EXPECT_TRUE(back.Ok);
        EXPECT_EQ(back.Text, byte);
    }
}

TEST_F(EncodingAgainstIconv, EveryCharacterIsTakenOrRefusedAsIconvDoes) {
    // Differences are gathered and compared once at the end, so one failure shows the whole set of
    // characters.
    std::vector<char32_t> differ;
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
            continue;
        }
        const std::string utf8 = Utf8Of(codePoint);
        std::optional<std::string> expected = ThroughIconv(FromUtf8, utf8);
        // glibc's iconv drops the tag characters without a word; they are refused instead,
        // as every other character without a Windows-1250 form.
        if (codePoint >= 0xE0000 && codePoint <= 0xE007F && expected == "") {
            expected.reset();
        }
        const TConversion conversion = Windows1250FromUtf8(utf8);
        // When iconv takes the character the bytes must match as well; when it refuses, the
        // failure must name that same code point.
        const bool same = expected ? conversion.Ok && conversion.Text == *expected
                                   : !conversion.Ok && conversion.CodePoint == codePoint;
        if (!same) {
            differ.push_back(codePoint);
        }
    }
    EXPECT_EQ(differ, std::vector<char32_t>{});
}
#endif
