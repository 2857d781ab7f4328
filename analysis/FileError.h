// Why a file could not be read or written, in Polish: the one list of the causes that the
// command line and the window name.
#pragma once

#include <string>

namespace Analizator {

// Returns the Polish phrase, UTF-8, lower case and without a full stop, that names the cause
// `error` (an errno value) of a failed file operation: "brak miejsca na urządzeniu" for
// ENOSPC, "brak uprawnień" for EACCES, ... For a value outside the list: "błąd systemu nr N".
std::string FileErrorText(int error);

} // namespace Analizator
