#include "Output.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(_WIN32)
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <climits>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#if !defined(_WIN32)
void EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    std::_Exit(128 + signal);
}
#endif

std::string DescribeSystemError(int error) {
    switch (error) {
    case ENOSPC:
        return "brak miejsca na urządzeniu";
#if defined(EDQUOT)
    case EDQUOT:
        return "przekroczony przydział miejsca na dysku";
#endif
    case EFBIG:
        return "plik przekroczył największy dozwolony rozmiar";
    case EIO:
        return "błąd wejścia-wyjścia urządzenia";
    case EBADF:
        return "standardowe wyjście jest zamknięte";
    case EACCES:
    case EPERM:
        return "brak uprawnień";
    case ENOENT:
        return "nie ma takiego katalogu";
    case ENOTDIR:
        return "część ścieżki nie jest katalogiem";
    case EISDIR:
        return "to jest katalog";
    case EROFS:
        return "system plików jest tylko do odczytu";
    case ENAMETOOLONG:
        return "za długa nazwa";
    default:
        return "błąd systemu nr " + std::to_string(error) + " (" + std::strerror(error) + ")";
    }
}

TOutput::~TOutput() {
    Discard();
}

bool TOutput::Fail(int error) {
    Failed = true;
    Reason = DescribeSystemError(error);
    return false;
}

bool TOutput::OpenFile(const std::string& path) {
    Target = path;
#if defined(_WIN32)
    std::error_code error;
    auto status = std::filesystem::status(std::filesystem::u8path(path), error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        Failed = true;
        Reason = "to nie jest zwykły plik";
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = path + ".tmp" + std::to_string(std::rand());
        int descriptor = -1;
        if (_sopen_s(&descriptor, name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                     _SH_DENYRW, _S_IREAD | _S_IWRITE) == 0) {
            Descriptor = descriptor;
            Temporary = name;
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    return Fail(errno);
#else
    std::string place = path;
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) {
            // The link stays; the file it names is replaced.
            std::vector<char> resolved(PATH_MAX + 1);
            if (realpath(path.c_str(), resolved.data()) != nullptr) {
                place = resolved.data();
            } else if (errno == ENOENT) {
                // A link to a file still to be made: make the file it names, as a shell's
                // redirection would.
                ssize_t length = readlink(path.c_str(), resolved.data(), PATH_MAX);
                if (length < 0) {
                    return Fail(errno);
                }
                std::string named(resolved.data(), static_cast<std::size_t>(length));
                std::size_t slash = path.rfind('/');
                place = named.starts_with('/') || slash == std::string::npos
                            ? named
                            : path.substr(0, slash + 1) + named;
            } else {
                return Fail(errno);
            }
            if (stat(place.c_str(), &info) != 0) {
                info.st_mode = S_IFREG;
            }
        }
        if (!S_ISREG(info.st_mode)) {
            // Renaming over a device or a directory would replace it, not write to it.
            Failed = true;
            Reason = S_ISDIR(info.st_mode) ? "to jest katalog" : "to nie jest zwykły plik";
            return false;
        }
    }
    std::size_t slash = place.rfind('/');
    std::string directory = slash == std::string::npos ? "" : place.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? place : place.substr(slash + 1);
    std::string pattern = directory + "." + name + ".XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    int descriptor = mkstemp(buffer.data());
    if (descriptor < 0) {
        return Fail(errno);
    }
    // mkstemp makes the file private; the table gets the permissions of any new file.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    Descriptor = descriptor;
    Temporary = buffer.data();
    Target = place;
    return true;
#endif
}

bool TOutput::Write(std::string_view bytes) {
    while (!Failed && !bytes.empty()) {
#if defined(_WIN32)
        int result = _write(Descriptor, bytes.data(),
                            static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1 << 30)));
        if (result <= 0) {
            return Fail(result < 0 ? errno : ENOSPC);
        }
#else
        ssize_t result = ::write(Descriptor, bytes.data(), bytes.size());
        if (result < 0 && errno == EINTR) {
            continue;
        }
        if (result < 0 && errno == EPIPE && Temporary.empty()) {
            EndBySignal(SIGPIPE);
        }
        if (result <= 0) {
            return Fail(result < 0 ? errno : ENOSPC);
        }
#endif
        bytes.remove_prefix(static_cast<std::size_t>(result));
    }
    return !Failed;
}

bool TOutput::Commit() {
    if (Failed) {
        Discard();
        return false;
    }
    if (Temporary.empty()) {
        return true;
    }
#if defined(_WIN32)
    bool flushed = _commit(Descriptor) == 0;
    int flushError = errno;
    bool closed = _close(Descriptor) == 0;
    Descriptor = -1;
    if (!flushed || !closed) {
        Fail(!flushed ? flushError : errno);
        Discard();
        return false;
    }
    std::error_code error;
    std::filesystem::rename(std::filesystem::u8path(Temporary), std::filesystem::u8path(Target),
                            error);
    if (error) {
        Fail(error.value());
        Discard();
        return false;
    }
#else
    bool flushed = fsync(Descriptor) == 0;
    int flushError = errno;
    bool closed = close(Descriptor) == 0;
    int closeError = errno;
    Descriptor = -1;
    if (!flushed || !closed) {
        Fail(!flushed ? flushError : closeError);
        Discard();
        return false;
    }
    if (rename(Temporary.c_str(), Target.c_str()) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
#endif
    Temporary.clear();
    return true;
}

void TOutput::Discard() {
    if (Temporary.empty()) {
        return;
    }
#if defined(_WIN32)
    if (Descriptor >= 0) {
        _close(Descriptor);
    }
    std::remove(Temporary.c_str());
#else
    if (Descriptor >= 0) {
        close(Descriptor);
    }
    unlink(Temporary.c_str());
#endif
    Descriptor = -1;
    Temporary.clear();
}
