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
        {TooManyFormsValuesLine(5, 1, 16),
         "Za dużo wartości: 5 wyrażeń po 1 wierszu; postaci tworzy się dla najwyżej 16 "
         "wartości wszystkich kolumn razem."},
        {UnnamedVariablesLine("aa"),
         "Brak postaci: zmienne „aa” nie są różnymi literami, którymi wzór mógłby je nazwać."},
        {NotBinaryLine("", "?"), "Brak postaci: wynik jedynego wiersza to „?”, nie 0 ani 1."},
        {DontCaresOneExpressionLine(), "Wiersze obojętne: wyrażenie ma być jedno, bez „;”."},
        {MinimalFormLabel(false, true, FormSize(2, 4, true)),
         "Uproszczona postać koniunkcyjna (minimalności nie udowodniono; 2 sumy, 4 literały): "},
        {MinimalFormLabel(true, false, ""), "Minimalna postać alternatywna: "},
        {std::string(ExpressionLabel) + DontCaresLabel + CanonicalSumLabel,
         "Wyrażenie: Obojętne: Kanoniczna postać alternatywna: "},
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
    for (const auto& [line, polish] : cases) {
        SCOPED_TRACE(polish);
        const TConversion expected = Windows1250FromUtf8(polish);
        ASSERT_TRUE(expected.Ok);
        EXPECT_EQ(line, expected.Text);
    }
}
