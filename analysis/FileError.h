// Why a file could not be read or written, in Polish: the one list of the causes that the
// command line and the window name.
#pragma once

#include <string>

namespace Analizator {

// Returns the Polish phrase, UTF-8, lower case and without a full stop, that names the cause
// `error` (an errno value) of a failed file operation: "brak miejsca na urządzeniu" for
// ENOSPC, "brak uprawnień" for EACCES, ... For a value outside the list: "błąd systemu nr N".
std::string FileErrorText(int error);

// The cause `error` (an errno value) of a failed creation of a file in a directory, where
// `directoryExists` says whether that directory is there: ENOENT of a directory that is
// there is the file system's refusal to make files in it (/proc, say, which names whatever
// it does not make "no such file"): "system plików nie pozwala tworzyć plików w tym
// katalogu". Any other as FileErrorText names it.
std::string NewFileErrorText(int error, bool directoryExists);

} // namespace Analizator
