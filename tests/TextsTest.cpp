// The catalogue's lines, read as written: each is held in Windows-1250 and reads back as its
// Polish text. The window's and the page's tests read three of them from the front ends.
#include "analysis/Texts.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Analizator;

namespace {

// The bound handed to the lines about a field, 2^22 characters. It has to agree with the expected
// texts, which spell it out as 4194304; a changed value would need those strings changed too. The
// number ends in 4, so the full-field line takes "znaki", while the length of a pasted text beside
// it declines by its own digits.
constexpr std::size_t FieldLength = 4194304;

// Builds a summary from the two values that the end lines are made of and leaves its other members
// at their defaults. The row count is what had been made when the table stopped; the total the
// line speaks of comes separately, as a number of variables. With 7 rows and 3 variables the line
// says "7 z 8".
TTableSummary Ended(TTableEnd end, std::uint64_t rows) {
    TTableSummary summary;
    summary.End = end;
    summary.Rows = rows;
    return summary;
}

} // namespace

// Calls each line's function once per chosen case and compares bytes. The cases sit where Polish
// declension changes: 1 takes the singular, numbers ending in 2 to 4 take "wiersze" or "znaki",
// and the rest take "wierszy" or "znaków", with 12 among the rest in spite of its last digit. So
// 22 gives "22 zmienne", 31 gives "31 zmiennych", and 4194322 gives "znaki" where 4194307 gives
// "znaków".
TEST(Texts, ReadAsWritten) {
    // Left is the line as made, in Windows-1250; right is the same text in the source's UTF-8. The
    // sizes are picked at their edges. 300 MB and one byte rounds up to 301 MB. 65 expressions of
    // 262144 rows make 17039360 values, while 65537 of two rows count 256 each and make 16777472.
    // A total of 2^64 rows is still written in digits although it is one more than a 64-bit
    // integer holds, and 2^65 is written as a power.
    const std::pair<std::string, std::string> cases[] = {
        // The progress: after "z" only 1 takes "wiersza".
        {ProgressLine(0, 1), "0 z 1 wiersza"},
        // The Karnaugh map's captions.
        {MapGroupsCaption(true, false, false), "Grupy postaci minimalnej: "},
        {MapGroupsCaption(false, true, false), "Grupy zer postaci uproszczonej koniunkcyjnej: "},
        {MapGroupsCaption(true, true, true), "Grupy zer siatki zmienionej kliknięciami: "},
        {MapSizeCaption(2, 6, 8),
         "Siatkę Karnaugha rysuje się dla 2 do 6 zmiennych; tu jest ich 8."},
        {NoMapCaption, "Brak siatki: kolumna nie ma postaci."},
        {ProgressLine(1, 2), "1 z 2 wierszy"},
        {ProgressLine(3, 5), "3 z 5 wierszy"},
        {ProgressLine(22, 22), "22 z 22 wierszy"},
        {ProgressLine(1048576, 16777216), "1048576 z 16777216 wierszy"},
        // A row's road by its digits.
        {RoadTitle("ab", "01 || 1"), "Kroki wiersza 01"},
        {RoadTitle("abc", "0"), "Kroki wiersza 0"},
        // The check's refusals; the misspelt one as users know it.
        {std::string(CheckErrorLine(TCheckCode::UnequalParentheses)),
         "Nieprawidłowa liczba nawiasów otwierających i zamykająych"},
        {std::string(CheckErrorLine(TCheckCode::DoubledOperator)), "Dwa operatory obok siebie!"},
        {std::string(CheckErrorLine(TCheckCode::Acceptable)), ""},
        // A table's ends.
        {TableEndLine(Ended(TTableEnd::TooLarge, 0), 22),
         "Za dużo zmiennych dla tabeli: 22 zmienne to 4194304 wiersze."},
        {TableEndLine(Ended(TTableEnd::TooLarge, 0), 31),
         "Za dużo zmiennych dla tabeli: 31 zmiennych to 2147483648 wierszy."},
        {TableEndLine(Ended(TTableEnd::Cancelled, 0), 0), "Analiza przerwana po 0 z 1 wiersza."},
        {TableEndLine(Ended(TTableEnd::Cancelled, 1), 1), "Analiza przerwana po 1 z 2 wierszy."},
        {TableEndLine(Ended(TTableEnd::OutOfMemory, 7), 3),
         "Zabrakło pamięci: tabela przerwana po 7 z 8 wierszy."},
        {TableEndLine(Ended(TTableEnd::Complete, 8), 3), ""},
        // The fields' refusals and what they left out.
        {PasteTooLongLine(4194307, FieldLength),
         "Wklejony tekst ma 4194307 znaków; pole mieści najwyżej 4194304. Pole pozostało bez "
         "zmian."},
        {PasteTooLongLine(4194322, FieldLength),
         "Wklejony tekst ma 4194322 znaki; pole mieści najwyżej 4194304. Pole pozostało bez "
         "zmian."},
        {LeftOutLine(TLeftOut{{0, {}}, 0, true}, FieldLength),
         "Pole jest pełne: mieści najwyżej 4194304 znaki; dalszych znaków nie dopisano."},
        {LeftOutLine(TLeftOut{{1, {U'😀'}}, 0}, FieldLength),
         "Pominięto 1 znak, którego nie ma w Windows-1250: U+1F600."},
        {LeftOutLine(TLeftOut{{2, {U'中', U'😀'}}, 0}, FieldLength),
         "Pominięto 2 znaki, których nie ma w Windows-1250: U+4E2D, U+1F600."},
        {LeftOutLine(TLeftOut{{0, {}}, 12}, FieldLength), "Pominięto 12 znaków po końcu wiersza."},
        {LeftOutLine(TLeftOut{{22, {U'中'}}, 101}, FieldLength),
         "Pominięto 22 znaki, których nie ma w Windows-1250 (U+4E2D), i 101 znaków po końcu "
         "wiersza."},
        {LeftOutLine(TLeftOut{{1, {U'→'}}, 0, true}, FieldLength),
         "Pole jest pełne: mieści najwyżej 4194304 znaki; dalszych znaków nie dopisano. "
         "Pominięto 1 znak, którego nie ma w Windows-1250: U+2192."},
        {LeftOutLine(TLeftOut{{0, {}}, 0}, FieldLength), ""},
        // The list's refusals.
        {CopyRefusedLine(1), "Za mało pamięci, by skopiować 1 wiersz."},
        {CopyRefusedLine(1024), "Za mało pamięci, by skopiować 1024 wiersze."},
        {CopyRefusedLine(16777216), "Za mało pamięci, by skopiować 16777216 wierszy."},
        {SaveWhileRunningLine(), "Zapis niemożliwy: tabela jest jeszcze tworzona."},
        {SaveWhileSavingLine("tabela.csv"), "Zapis niemożliwy: trwa zapis pliku „tabela.csv”."},
        {SaveFailedLine("/tmp/t.csv", Windows1250FromUtf8("brak miejsca na urządzeniu").Text),
         "Nie można zapisać pliku „/tmp/t.csv”: brak miejsca na urządzeniu."},
        // The forms' refusals.
        {FormsCancelledLine(), "Tworzenie postaci przerwane."},
        {FormsOutOfMemoryLine(), "Zabrakło pamięci na postaci."},
        // Rounded up to whole megabytes.
        {FormsTextTooLongLine((std::uint64_t{300} << 20) + 1, std::uint64_t{256} << 20),
         "Postaci kanoniczne zajęłyby 301 MB; mieści się najwyżej 256 MB."},
        {TooManyFormsVariablesLine(21, 20),
         "Postaci tworzy się dla najwyżej 20 zmiennych; tu jest ich 21 (2097152 wiersze)."},
        // The count it judges, and the rule that made it where the columns are short.
        {TooManyFormsValuesLine(65, 262144, 256, 16777216),
         "Za dużo wartości: 65 wyrażeń po 262144 wiersze to 17039360 wartości; postaci tworzy "
         "się dla najwyżej 16777216 wartości wszystkich kolumn razem."},
        {TooManyFormsValuesLine(65537, 2, 256, 16777216),
         "Za dużo wartości: 65537 wyrażeń po 2 wiersze, każde liczone za co najmniej 256 "
         "wartości, to 16777472 wartości; postaci tworzy się dla najwyżej 16777216 wartości "
         "wszystkich kolumn razem."},
        {TooManyFormsValuesLine(1, 1, 256, 16),
         "Za dużo wartości: 1 wyrażenie po 1 wierszu, liczone za co najmniej 256 wartości, to "
         "256 wartości; postaci tworzy się dla najwyżej 16 wartości wszystkich kolumn razem."},
        // Digits up to 2^64, a power of two past it.
        {TooManyFormsVariablesLine(64, 20),
         "Postaci tworzy się dla najwyżej 20 zmiennych; tu jest ich 64 (18446744073709551616 "
         "wierszy)."},
        {TooManyFormsVariablesLine(100000, 20),
         "Postaci tworzy się dla najwyżej 20 zmiennych; tu jest ich 100000 (2^100000 wierszy)."},
        {TableEndLine({TTableEnd::TooLarge, 0}, 65),
         "Za dużo zmiennych dla tabeli: 65 zmiennych to 2^65 wierszy."},
        {TableEndLine({TTableEnd::Cancelled, 12}, 70), "Analiza przerwana po 12 z 2^70 wierszy."},
        {UnnamedVariablesLine("aa"),
         "Brak postaci: zmienne „aa” nie są różnymi literami, którymi wzór mógłby je nazwać."},
        {NotBinaryLine("", "?"), "Brak postaci: wynik jedynego wiersza to „?”, nie 0 ani 1."},
        {NotBinaryLine("01", "0*b"), "Brak postaci: wynik wiersza 01 to „0*b”, nie 0 ani 1."},
        {DontCaresOneExpressionLine(), "Wiersze obojętne: wyrażenie ma być jedno, bez „;”."},
        // The forms' labels, with their sizes and proof.
        {MinimalFormLabel(true, false, FormSize(3, 8, false)),
         "Minimalna postać alternatywna (3 iloczyny, 8 literałów): "},
        {MinimalFormLabel(true, true, FormSize(1, 1, true)),
         "Minimalna postać koniunkcyjna (1 suma, 1 literał): "},
        {MinimalFormLabel(false, false, FormSize(5, 22, false)),
         "Uproszczona postać alternatywna (minimalności nie udowodniono; 5 iloczynów, 22 "
         "literały): "},
        {MinimalFormLabel(false, true, FormSize(2, 4, true)),
         "Uproszczona postać koniunkcyjna (minimalności nie udowodniono; 2 sumy, 4 literały): "},
        {MinimalFormLabel(true, false, ""), "Minimalna postać alternatywna: "},
        {MinimalFormLabel(false, true, ""),
         "Uproszczona postać koniunkcyjna (minimalności nie udowodniono): "},
        {std::string(ExpressionLabel) + MintermsLabel + MaxtermsLabel + DontCaresLabel +
             CanonicalSumLabel + CanonicalProductLabel + NoRows,
         "Wyrażenie: Mintermy: Makstermy: Obojętne: Kanoniczna postać alternatywna: Kanoniczna "
         "postać koniunkcyjna: brak"},
        {FormsMakingLabel(), "Tworzenie postaci… (Esc przerywa)"},
        {FormsStoppedLabel(), "Przerwano."},
        {MintermsPromptLabel(),
         "Wpisz zmienne i numery wierszy, w których kolumna ma 1; Enter tworzy postaci."},
        // A byte past a megabyte is a megabyte more; a size counted only past the bound is
        // "ponad" what it reached, rounded down.
        {SaveTooLargeLine("tabela.csv", (std::uint64_t{816} << 20) + 1, false,
                          std::uint64_t{496} << 20),
         "Zapis niemożliwy: plik „tabela.csv” miałby 817 MB, a przeglądarka pobiera najwyżej "
         "496 MB."},
        {SaveTooLargeLine("tabela.txt", (std::uint64_t{496} << 20) + 7, true,
                          std::uint64_t{496} << 20),
         "Zapis niemożliwy: plik „tabela.txt” miałby ponad 496 MB, a przeglądarka pobiera "
         "najwyżej 496 MB."},
        {SaveNotDownloadedLine("tabela.json"), "Przeglądarka nie zapisała pliku „tabela.json”."},
        {TableFailedLine(0, 0), "Błąd wątku roboczego: tabela przerwana po 0 z 1 wiersza."},
        {TableFailedLine(5, 3), "Błąd wątku roboczego: tabela przerwana po 5 z 8 wierszy."},
        {JobFailedLine(), "Błąd wątku roboczego: wynik nie powstał."},
        {ClipboardRefusedLine(1), "Schowek nie przyjął 1 wiersza."},
        {ClipboardRefusedLine(22), "Schowek nie przyjął 22 wierszy."},
        {ListFailedLine(), "Błąd wątku listy: jej wiersze przepadły."},
    };
    // The expected text is converted rather than the line, so a difference in any byte shows,
    // including one that a conversion back to UTF-8 might hide. The trace carries the UTF-8 text,
    // because the compared strings are Windows-1250 and their Polish letters would be hard to read
    // in a failure message.
    for (const auto& [line, polish] : cases) {
        SCOPED_TRACE(polish);
        const TConversion expected = Windows1250FromUtf8(polish);
        // An expected text with a character outside Windows-1250 would leave nothing sound to
        // compare with, so the test stops there. A plain mismatch of the texts lets the remaining
        // cases run.
        ASSERT_TRUE(expected.Ok);
        EXPECT_EQ(line, expected.Text);
    }
}

// Checks the count behind those lines from the inserted text alone. Characters before the first
// line break are judged by whether Windows-1250 holds them; those after it are counted whatever
// they are, apart from the breaks. In the case with four breaks, the first character is the one
// unheld, and the emoji, the space, the x and the last character make 4 after the break.
TEST(Texts, WhatAFieldLeavesOutOfAnInsertedText) {
    // Unheld counts occurrences, while Kinds names each different character once in the order
    // first met: three of one character and one arrow give 4 and two kinds.
    struct TCase {
        std::u16string Inserted;
        std::size_t Unheld;
        std::vector<char32_t> Kinds;
        std::size_t AfterLineBreak;
    } const cases[] = {
        {u"a+b", 0, {}, 0},
        {u"żółć ą€", 0, {}, 0},
        {u"a😀+b", 1, {U'😀'}, 0},
        {u"中a中→中", 4, {U'中', U'→'}, 0},
        // From the first line break on, every character but the breaks, held or not; a pair
        // is one.
        {u"a+b\nc", 0, {}, 1},
        {u"\r\nq", 0, {}, 1},
        {u"ą→\rz", 1, {U'→'}, 1},
        {u"中a\n\n😀 x\r\n中\n", 1, {U'中'}, 4},
        // Halves of a pair alone, in either order, each U+FFFD.
        {std::u16string(u"a") + char16_t(0xDE00) + u"b" + char16_t(0xD83D), 2, {U'\uFFFD'}, 0},
    };
    for (const TCase& c : cases) {
        // The trace gives the length in UTF-16 units, so a character outside the basic plane
        // counts as two there and as one in the expected numbers.
        SCOPED_TRACE(c.Inserted.size());
        const TLeftOut leftOut = LeftOutOf(c.Inserted);
        EXPECT_EQ(leftOut.Unheld.Count, c.Unheld);
        EXPECT_EQ(leftOut.Unheld.Kinds, c.Kinds);
        EXPECT_FALSE(leftOut.Unheld.MoreKinds);
        EXPECT_EQ(leftOut.AfterLineBreak, c.AfterLineBreak);
        // The function sees the text and no field, so it has no way to report a full one; that
        // flag is set elsewhere.
        EXPECT_FALSE(leftOut.Full);
    }
    // Kinds past the eighth are "i inne"; a burst adds its insertions up.
    TLeftOut burst = LeftOutOf(u"αβγδεζηθ");
    // Eight kinds exactly fill the list of those named, and the flag for further kinds must stay
    // down until a ninth comes.
    EXPECT_FALSE(burst.Unheld.MoreKinds);
    // Adds two new kinds and one seen before. The count grows by all three, from 8 to 11, the
    // named kinds stay the first eight, and the flag goes up. A repeated kind must add to the
    // count without being named twice.
    burst.Add(LeftOutOf(u"ικα"));
    EXPECT_EQ(burst.Unheld.Count, 11u);
    EXPECT_EQ(burst.Unheld.Kinds.size(), TUnheld::KindsListed);
    EXPECT_TRUE(burst.Unheld.MoreKinds);
    EXPECT_EQ(LeftOutLine(burst, FieldLength),
              Windows1250FromUtf8("Pominięto 11 znaków, których nie ma w Windows-1250: U+03B1, "
                                  "U+03B2, U+03B3, U+03B4, U+03B5, U+03B6, U+03B7, U+03B8 i inne.")
                  .Text);
}
