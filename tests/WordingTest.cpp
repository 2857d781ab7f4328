// The words of messages: the Polish plural, escaped bytes, the causes of file failures.
#include "analysis/Wording.h"
#include "analysis/FileError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <string>
#include <utility>

using namespace Analizator;

TEST(Plural, PicksTheFormThatFollowsTheNumber) {
    struct TCase {
        std::uint64_t Count;
        const char* Text;
    } const cases[] = {
        {0, "0 cyfr"},      {1, "1 cyfrę"},    {2, "2 cyfry"},       {4, "4 cyfry"},
        {5, "5 cyfr"},      {11, "11 cyfr"},   {12, "12 cyfr"},      {14, "14 cyfr"},
        {21, "21 cyfr"},    {22, "22 cyfry"},  {25, "25 cyfr"},      {101, "101 cyfr"},
        {104, "104 cyfry"}, {112, "112 cyfr"}, {1024, "1024 cyfry"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Count);
        EXPECT_EQ(CountText(c.Count, "cyfrę", "cyfry", "cyfr"), c.Text);
        // A count beyond 64 bits is its digits; the same digits give the same form.
        EXPECT_EQ(CountText(std::to_string(c.Count), "cyfrę", "cyfry", "cyfr"), c.Text);
    }
    // 2^64 and 2^65: only their last two digits count.
    EXPECT_EQ(CountText("18446744073709551616", "wiersz", "wiersze", "wierszy"),
              "18446744073709551616 wierszy");
    EXPECT_EQ(CountText("36893488147419103232", "wiersz", "wiersze", "wierszy"),
              "36893488147419103232 wiersze");
    EXPECT_EQ(Plural(PluralOf(std::uint64_t{1}), u8"znak", u8"znaki", u8"znaków"),
              std::u8string_view(u8"znak"));
}

TEST(EscapeForMessage, KeepsUtf8AndWritesOtherBytesAsHex) {
    const std::pair<std::string, std::string> cases[] = {
        {"zażółć gęślą jaźń 😀 中", "zażółć gęślą jaźń 😀 中"},
        {"a\xFF"
         "b",
         "a\\xFFb"},
        // A lead byte cut short, an overlong '/', a surrogate, past U+10FFFF.
        {"x\xC5", "x\\xC5"},
        {"\xC0\xAF", "\\xC0\\xAF"},
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        // A continuation byte alone, then a valid character right after it.
        {"\x80ą", "\\x80ą"},
        // Control characters would break the line or steer the terminal.
        {"a\nb\tc\x1B[2J\x7F", "a\\x0Ab\\x09c\\x1B[2J\\x7F"},
        // So would the C1 controls (U+009B is a CSI), written byte by byte; U+00A0 is not one.
        {"a\xC2\x9B"
         "2Jb\xC2\x85\xC2\xA0",
         "a\\xC2\\x9B2Jb\\xC2\\x85\xC2\xA0"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases) {
        SCOPED_TRACE(shown);
        EXPECT_EQ(EscapeForMessage(text), shown);
    }
}

TEST(ByteSizeText, RoundsDownToTheLargestUnitThatLeavesOne) {
    const std::pair<std::uint64_t, std::string> cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1 KB"},
        {61439, "59 KB"},
        {std::uint64_t{8} << 20, "8 MB"},
        {(std::uint64_t{3} << 30) - 1, "2 GB"},
        {std::uint64_t{5} << 40, "5 TB"},
        {~std::uint64_t{0}, "15 EB"},
    };
    for (const auto& [bytes, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ByteSizeText(bytes), text);
    }
}

TEST(FileErrorText, NamesEachCauseInPolishAndAnyOtherByItsNumber) {
    const int causes[] = {ELOOP,  ENOSPC, EACCES,  ENAMETOOLONG, EROFS,  EISDIR, ENOENT, ENOTDIR,
                          EDQUOT, EFBIG,  EIO,     EPERM,        EEXIST, EXDEV,  EMFILE, ENFILE,
                          ENOMEM, EBUSY,  ETXTBSY, EMLINK,       EINVAL, EBADF};
    std::set<std::string> texts;
    for (int cause : causes) {
        SCOPED_TRACE(cause);
        const std::string text = FileErrorText(cause);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find("błąd systemu"), std::string::npos) << text;
        texts.insert(text);
    }
    // Each its own words.
    EXPECT_EQ(texts.size(), std::size(causes));
    EXPECT_EQ(FileErrorText(ENOSPC), "brak miejsca na urządzeniu");
    EXPECT_EQ(FileErrorText(EDQUOT), "przekroczony przydział miejsca na urządzeniu");
    EXPECT_EQ(FileErrorText(EACCES), "brak uprawnień");
    EXPECT_EQ(FileErrorText(4000), "błąd systemu nr 4000");
    EXPECT_EQ(FileErrorText(0), "błąd systemu nr 0");
}

TEST(NewFileErrorText, NamesTheRefusalOfADirectoryThatIsThere) {
    EXPECT_EQ(NewFileErrorText(ENOENT, true),
              "system plików nie pozwala tworzyć plików w tym katalogu");
    EXPECT_EQ(NewFileErrorText(ENOENT, false), FileErrorText(ENOENT));
    EXPECT_EQ(NewFileErrorText(EACCES, true), FileErrorText(EACCES));
}
