#include "cli/Output.h"

#include "analysis/Encoding.h"
#include "analysis/FileError.h"
#include "analysis/Wording.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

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
#include <sys/statvfs.h>
#include <unistd.h>
#if defined(__linux__)
#include <poll.h>
#include <sys/signalfd.h>
#endif
#endif

using namespace Analizator;

namespace {

#if !defined(_WIN32)
// The longest name an entry of `directory` may have, in bytes.
std::size_t NameLimit(const std::string& directory) {
    long limit = pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

// Gives the unnamed file `descriptor` the name `path`; false, with errno set, when it cannot.
bool LinkUnnamed(int descriptor, const std::string& path) {
    char own[40];
    std::snprintf(own, sizeof own, "/proc/self/fd/%d", descriptor);
    if (linkat(AT_FDCWD, own, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return true;
    }
    if (errno != ENOENT || access("/proc/self/fd", F_OK) == 0) {
        return false;
    }
    // Without /proc, the descriptor itself; this one takes a privilege most users lack.
    return linkat(descriptor, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
}

// Makes a rename or a link in `directory` last through a power cut; a failure only loses
// that.
void SyncDirectory(const std::string& directory) {
    int descriptor =
        open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}
#endif

#if defined(_WIN32)
// The console's handler has no argument: the one cleanup of the process is kept here, never
// destroyed, since an event may still come while static objects are destroyed at the exit.
TInterruptCleanup* ConsoleCleanup = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    TInterruptCleanup& cleanup = *ConsoleCleanup;
    cleanup.Mutex.lock();
    cleanup.Interrupted = true;
    if (!cleanup.WidePath.empty()) {
        // The file is open for writing, shared for deletion: it goes when the process does.
        DeleteFileW(cleanup.WidePath.c_str());
    }
    // At once, as the system's own handler ends the process: another thread may be inside
    // the runtime's locks, which an orderly exit would wait for.
    TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
    return TRUE;
}

// The errno of a failed file call of the system's, for the messages FileErrorText knows.
int ErrnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EACCES;
    case ERROR_WRITE_PROTECT:
        return EROFS;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    default:
        return EIO;
    }
}

std::wstring WidePath(const std::string& utf8) {
    return std::filesystem::u8path(utf8).wstring();
}
#endif

} // namespace

#if defined(_WIN32)
std::shared_ptr<TInterruptCleanup> RemoveOnInterrupt() {
    auto cleanup = std::make_shared<TInterruptCleanup>();
    ConsoleCleanup = (new std::shared_ptr<TInterruptCleanup>(cleanup))->get();
    SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
    return cleanup;
}
#else
void EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    std::_Exit(128 + signal);
}

std::shared_ptr<TInterruptCleanup> RemoveOnInterrupt() {
    auto cleanup = std::make_shared<TInterruptCleanup>();
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            sigaddset(&set, signal);
        }
    }
    cleanup->Signals = set;
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set, cleanup] {
        int signal = 0;
#if defined(__linux__)
        // A signalfd is waited on without taking the signal: it stays pending until it is
        // read under the lock, so the commit, which looks at the pending signals under the
        // lock, sees every signal sent before it looks (sigwait takes it at once, and a commit
        // in the moment before the flag is set would put the file in place).
        if (int descriptor = signalfd(-1, &set, SFD_CLOEXEC); descriptor >= 0) {
            pollfd ready{descriptor, POLLIN, 0};
            while (poll(&ready, 1, -1) < 0) {
                if (errno != EINTR) {
                    return;
                }
            }
            std::lock_guard lock(cleanup->Mutex);
            signalfd_siginfo info{};
            if (read(descriptor, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
                return;
            }
            cleanup->Interrupted = true;
            if (!cleanup->Path.empty()) {
                unlink(cleanup->Path.c_str());
            }
            EndBySignal(static_cast<int>(info.ssi_signo));
        }
#endif
        if (sigwait(&set, &signal) != 0) {
            return;
        }
        cleanup->Interrupted = true;
        {
            std::lock_guard lock(cleanup->Mutex);
            if (!cleanup->Path.empty()) {
                unlink(cleanup->Path.c_str());
            }
        }
        EndBySignal(signal);
    }).detach();
    return cleanup;
}
#endif

TOutput::~TOutput() {
    Discard();
}

bool TOutput::Fail(int error) {
    Failed = true;
    Reason = error == EBADF && Kind == TKind::Standard ? "standardowe wyjście jest zamknięte"
                                                       : FileErrorText(error);
    return false;
}

std::string TOutput::TemporaryName() {
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    if (Seed == 0) {
        std::random_device device;
        Seed = (std::uint64_t{device()} << 32 | device()) | 1;
    }
    std::uint64_t bits = Seed + ++Counter * 0x9E3779B97F4A7C15u;
    bits = (bits ^ (bits >> 30)) * 0xBF58476D1CE4E5B9u;
    bits = (bits ^ (bits >> 27)) * 0x94D049BB133111EBu;
    bits ^= bits >> 31;
    std::string suffix(6, ' ');
    for (char& letter : suffix) {
        letter = Letters[bits % 62];
        bits /= 62;
    }
#if !defined(_WIN32)
    std::size_t slash = Target.rfind('/');
    std::string name = slash == std::string::npos ? Target : Target.substr(slash + 1);
    // "." and "." and six letters around as much of the name as the directory allows,
    // without cutting a UTF-8 character.
    const std::size_t limit = NameLimit(Directory);
    const std::size_t room = limit > 14 ? limit - 8 : 6;
    if (name.size() > room) {
        std::size_t keep = room;
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) {
            --keep;
        }
        name.resize(keep);
    }
    return Directory + "." + name + "." + suffix;
#else
    return Target + ".tmp" + suffix;
#endif
}

std::unique_lock<std::mutex> TOutput::HoldInterrupt() {
    return Cleanup ? std::unique_lock(Cleanup->Mutex) : std::unique_lock<std::mutex>();
}

void TOutput::SetTemporary(std::string path) {
    Temporary = std::move(path);
    if (Cleanup) {
        Cleanup->Path = Temporary;
#if defined(_WIN32)
        Cleanup->WidePath = Temporary.empty() ? std::wstring() : WidePath(Temporary);
#endif
    }
}

void TOutput::StopIfInterrupted(std::unique_lock<std::mutex>& hold) {
    if (!Cleanup) {
        return;
    }
#if defined(_WIN32)
    // The handler has set the flag under the lock and ends the process once it has it.
    if (Cleanup->Interrupted) {
        hold.unlock();
        for (;;) {
            Sleep(INFINITE);
        }
    }
#else
    // A signal still waiting for its thread counts as one taken.
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    bool interrupted = Cleanup->Interrupted;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        interrupted = interrupted ||
                      (sigismember(&Cleanup->Signals, signal) && sigismember(&pending, signal));
    }
    if (!interrupted) {
        return;
    }
    hold.unlock();
    // The thread that takes the signal ends the process once it holds the lock.
    for (;;) {
        pause();
    }
#endif
}

bool TOutput::OpenFile(const std::string& path) {
    Target = path;
#if defined(_WIN32)
    std::error_code error;
    auto status = std::filesystem::status(std::filesystem::u8path(path), error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        Failed = true;
        Reason =
            std::filesystem::is_directory(status) ? "to jest katalog" : "to nie jest zwykły plik";
        return false;
    }
    auto hold = HoldInterrupt();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName();
        // Shared for deletion alone, so that an interrupt can remove it while it is written.
        HANDLE file = CreateFileW(WidePath(name).c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (GetLastError() != ERROR_FILE_EXISTS) {
                return Fail(ErrnoOf(GetLastError()));
            }
            continue;
        }
        int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
        if (descriptor < 0) {
            const int error = errno;
            CloseHandle(file);
            DeleteFileW(WidePath(name).c_str());
            return Fail(error);
        }
        Descriptor = descriptor;
        Kind = TKind::Named;
        SetTemporary(std::move(name));
        return true;
    }
    return Fail(EEXIST);
#else
    std::string place = path;
    struct stat info {};
    bool exists = lstat(path.c_str(), &info) == 0;
    if (exists && S_ISLNK(info.st_mode)) {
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
        exists = stat(place.c_str(), &info) == 0;
    }
    if (exists && !S_ISREG(info.st_mode)) {
        // Renaming over a device or a directory would replace it, not write to it.
        Failed = true;
        Reason = S_ISDIR(info.st_mode) ? "to jest katalog" : "to nie jest zwykły plik";
        return false;
    }
    std::size_t slash = place.rfind('/');
    Directory = slash == std::string::npos ? "" : place.substr(0, slash + 1);
    Target = place;
    // The unnamed file gets its name only when complete: too long a name would fail then.
    if (place.size() - Directory.size() > NameLimit(Directory)) {
        return Fail(ENAMETOOLONG);
    }
    const mode_t mode = info.st_mode & 0777;
#if defined(O_TMPFILE)
    // The kernel applies the umask to 0666, as for any new file.
    int unnamed =
        open(Directory.empty() ? "." : Directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (unnamed >= 0) {
        // Where the file system keeps no permission bits, there are none to keep.
        if (exists) {
            fchmod(unnamed, mode);
        }
        Descriptor = unnamed;
        Kind = TKind::Unnamed;
        return true;
    }
    // Whatever the reason (an older kernel, a file system without them), a named file says
    // what is wrong, if anything is.
#endif
    auto hold = HoldInterrupt();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = TemporaryName();
        int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            if (exists) {
                fchmod(descriptor, mode);
            }
            Descriptor = descriptor;
            Kind = TKind::Named;
            SetTemporary(std::move(name));
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    const int error = errno;
    struct stat directory {};
    Failed = true;
    Reason = NewFileErrorText(error,
                              stat(Directory.empty() ? "." : Directory.c_str(), &directory) == 0 &&
                                  S_ISDIR(directory.st_mode));
    return false;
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
        if (result < 0 && errno == EPIPE && Kind == TKind::Standard) {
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

std::optional<std::uint64_t> TOutput::FreeSpace() const {
#if defined(_WIN32)
    if (Kind == TKind::Standard) {
        return std::nullopt;
    }
    std::filesystem::path directory = std::filesystem::u8path(Temporary).parent_path();
    std::error_code error;
    const std::filesystem::space_info space =
        std::filesystem::space(directory.empty() ? std::filesystem::path(".") : directory, error);
    return error ? std::nullopt : std::optional<std::uint64_t>(space.available);
#else
    struct stat info {};
    struct statvfs system {};
    if (Descriptor < 0 || fstat(Descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        fstatvfs(Descriptor, &system) != 0) {
        return std::nullopt;
    }
    return std::uint64_t{system.f_bavail} * system.f_frsize;
#endif
}

void TOutput::Refuse(std::string reason) {
    Discard();
    Failed = true;
    Reason = std::move(reason);
}

#if !defined(_WIN32)
bool TOutput::CommitUnnamed() {
    if (fsync(Descriptor) != 0) {
        Fail(errno);
        Discard();
        return false;
    }
    {
        auto hold = HoldInterrupt();
        StopIfInterrupted(hold);
        // A new file takes its name in one step; a link cannot replace a file, so an existing
        // one is replaced by a rename from a name of the file's own.
        if (!LinkUnnamed(Descriptor, Target)) {
            if (errno != EEXIST) {
                Fail(errno);
                hold.unlock();
                Discard();
                return false;
            }
            std::string name;
            bool linked = false;
            for (int attempt = 0; attempt < 100 && !linked; ++attempt) {
                name = TemporaryName();
                SetTemporary(name);
                linked = LinkUnnamed(Descriptor, name);
                if (!linked && errno != EEXIST) {
                    break;
                }
            }
            if (!linked || rename(name.c_str(), Target.c_str()) != 0) {
                Fail(errno);
                if (linked) {
                    unlink(name.c_str());
                }
                SetTemporary({});
                hold.unlock();
                Discard();
                return false;
            }
            SetTemporary({});
        }
    }
    // The data is on the disk already; a close that fails now loses nothing.
    close(Descriptor);
    Descriptor = -1;
    Kind = TKind::Standard;
    SyncDirectory(Directory);
    return true;
}
#endif

bool TOutput::Commit() {
    if (Failed) {
        Discard();
        return false;
    }
    if (Kind == TKind::Standard) {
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
    {
        auto hold = HoldInterrupt();
        StopIfInterrupted(hold);
        if (!MoveFileExW(WidePath(Temporary).c_str(), WidePath(Target).c_str(),
                         MOVEFILE_REPLACE_EXISTING)) {
            Fail(ErrnoOf(GetLastError()));
            hold.unlock();
            Discard();
            return false;
        }
        SetTemporary({});
    }
#else
    if (Kind == TKind::Unnamed) {
        return CommitUnnamed();
    }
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
    {
        auto hold = HoldInterrupt();
        StopIfInterrupted(hold);
        if (rename(Temporary.c_str(), Target.c_str()) != 0) {
            Fail(errno);
            hold.unlock();
            Discard();
            return false;
        }
        SetTemporary({});
    }
    SyncDirectory(Directory);
#endif
    Kind = TKind::Standard;
    return true;
}

void TOutput::Discard() {
    if (Kind == TKind::Standard) {
        return;
    }
#if defined(_WIN32)
    if (Descriptor >= 0) {
        _close(Descriptor);
    }
    if (!Temporary.empty()) {
        auto hold = HoldInterrupt();
        DeleteFileW(WidePath(Temporary).c_str());
        SetTemporary({});
    }
#else
    if (Descriptor >= 0) {
        close(Descriptor);
    }
    if (!Temporary.empty()) {
        auto hold = HoldInterrupt();
        unlink(Temporary.c_str());
        SetTemporary({});
    }
#endif
    Descriptor = -1;
    Kind = TKind::Standard;
}

std::string MessageText(std::string_view windows1250) {
    return EscapeForMessage(Utf8FromWindows1250(windows1250));
}

void ReportWriteFailure(const TOutput& output, const std::optional<std::string>& path) {
    if (path) {
        std::cerr << "analizator-cli: nie można zapisać pliku „" << EscapeForMessage(*path)
                  << "”: " << output.FailureReason() << '\n';
    } else {
        std::cerr << "analizator-cli: błąd zapisu na standardowe wyjście: "
                  << output.FailureReason() << '\n';
    }
}
