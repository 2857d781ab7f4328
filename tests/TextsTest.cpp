// The catalogue's lines that no test of their callers spells out, read as written: each is
// held in Windows-1250 and reads back as its Polish text.
#include "analysis/Texts.h"

#include <gtest/gtest.h>

#include <utility>

using namespace Analizator;

TEST(Texts, ReadAsWritten) {
    const std::pair<std::string, std::string> cases[] = {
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
        {DontCaresOneExpressionLine(), "Wiersze obojętne: wyrażenie ma być jedno, bez „;”."},
        {MinimalFormLabel(false, true, FormSize(2, 4, true)),
         "Uproszczona postać koniunkcyjna (minimalności nie udowodniono; 2 sumy, 4 literały): "},
        {MinimalFormLabel(true, false, ""), "Minimalna postać alternatywna: "},
        {std::string(ExpressionLabel) + DontCaresLabel + CanonicalSumLabel,
         "Wyrażenie: Obojętne: Kanoniczna postać alternatywna: "},
    };
    for (const auto& [line, polish] : cases) {
        SCOPED_TRACE(polish);
        const TConversion expected = Windows1250FromUtf8(polish);
        ASSERT_TRUE(expected.Ok);
        EXPECT_EQ(line, expected.Text);
    }
}
