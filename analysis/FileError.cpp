/*
 * Turns an errno value into a Polish phrase by searching a constant table of pairs, with the bare
 * number as the fallback. The variant for creating files settles one case itself and hands the
 * other values to the general lookup. Neither function reads errno: the caller passes the value
 * in, so it must be saved before another call can overwrite it.
 */
#include "analysis/FileError.h"

#include <cerrno>
#include <string_view>
#include <utility>

namespace Analizator {

namespace {

// Some systems give two names one value (EAGAIN and EWOULDBLOCK): the first entry wins.
const std::pair<int, std::string_view> Causes[] = {
    {ENOSPC, "brak miejsca na urządzeniu"},
#if defined(EDQUOT)
    {EDQUOT, "przekroczony przydział miejsca na urządzeniu"},
#endif
    {EFBIG, "plik przekroczył największy dozwolony rozmiar"},
    {EIO, "błąd wejścia-wyjścia urządzenia"},
    {EACCES, "brak uprawnień"},
    {EPERM, "operacja niedozwolona"},
    {EROFS, "system plików jest tylko do odczytu"},
    {ENOENT, "nie ma takiego katalogu"},
    {ENOTDIR, "część ścieżki nie jest katalogiem"},
    {EISDIR, "to jest katalog"},
    {ENAMETOOLONG, "za długa nazwa"},
    {ELOOP, "pętla dowiązań symbolicznych albo za dużo ich po drodze"},
    {EEXIST, "plik już istnieje"},
    {EXDEV, "plik i miejsce docelowe są w różnych systemach plików"},
    {EMLINK, "za dużo dowiązań do pliku"},
    {EMFILE, "za dużo otwartych plików w programie"},
    {ENFILE, "za dużo otwartych plików w systemie"},
    {ENOMEM, "za mało pamięci"},
    {EBUSY, "plik lub urządzenie jest zajęte"},
    {ETXTBSY, "plik jest uruchomionym programem"},
    {EAGAIN, "zasób chwilowo niedostępny"},
    {EINTR, "przerwane sygnałem"},
    {EINVAL, "system plików nie przyjmuje tej nazwy lub operacji"},
    {EOPNOTSUPP, "system plików nie obsługuje tej operacji"},
    {ENXIO, "brak urządzenia"},
    {ENODEV, "brak urządzenia"},
    {EBADF, "plik nie jest otwarty do zapisu"},
    {EPIPE, "odbiorca zamknął wejście"},
#if defined(ESTALE)
    {ESTALE, "plik zniknął z sieciowego systemu plików"},
#endif
};

} // namespace

std::string FileErrorText(int error) {
    for (const auto& [value, text] : Causes) {
        if (value == error) {
            return std::string(text);
        }
    }
    // Reached by 0 as well, which no errno constant equals: the text is then "błąd systemu nr 0".
    return "błąd systemu nr " + std::to_string(error);
}

std::string NewFileErrorText(int error, bool directoryExists) {
    // Must come before the lookup, whose phrase for ENOENT says there is no such directory, which
    // would be untrue here. With ENOENT and directoryExists false, that phrase fits and is used.
    if (error == ENOENT && directoryExists) {
        return "system plików nie pozwala tworzyć plików w tym katalogu";
    }
    return FileErrorText(error);
}

} // namespace Analizator
