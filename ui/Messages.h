// The lines that the window adds to its list of its own accord, each defined here once, in
// Windows-1250 as the list holds them. The lines the core makes are in Texts.h.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <string>

struct TLeftOut;

// "Wklejony tekst ma N znaków; pole mieści najwyżej M. Pole pozostało bez zmian." ("N znaki"
// after 2, 3, 4, 22, ...): a paste refused whole, that would have made a field `length`
// characters long.
std::string PasteTooLongLine(std::size_t length);

// One line for what typing or a paste left out of a field, whatever of these it was: "Pole
// jest pełne: …" for typing into a full field; "Pominięto N znaków, których nie ma w
// Windows-1250: U+4E2D, U+1F600." naming the first kinds of them by their code points (the
// list holds Windows-1250, which cannot show them); "Pominięto N znaków po końcu wiersza."
// for the rest of a paste (the noun after the number as Polish puts it: "1 znak, którego",
// "2 znaki, których").
std::string LeftOutLine(const TLeftOut& leftOut);

// "Za mało pamięci, by skopiować N wierszy." ("1 wiersz", "2 wiersze"): a copy refused
// before taking the memory.
std::string CopyRefusedLine(std::uint64_t lines);

// "Zapis niemożliwy: tabela jest jeszcze tworzona.": saving while a table is being made.
std::string SaveWhileRunningLine();

// "Zapis niemożliwy: trwa zapis pliku „NAZWA”.": saving while another save goes on.
std::string SaveWhileSavingLine(const QString& fileName);

// "Nie można zapisać pliku „NAZWA”: PRZYCZYNA.": a save that failed, and why.
std::string SaveFailedLine(const QString& fileName, const QString& cause);
