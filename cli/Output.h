// Where the command line's table goes: standard output as it is made, or a file that is
// written beside its place and put there only when complete.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#if !defined(_WIN32)
#include <signal.h>

// Ends the process by `signal` as its default action does, whatever the caller had set up
// for it (ignored, blocked, caught).
[[noreturn]] void EndBySignal(int signal);
#endif

// The named temporary file that an interrupt removes before it ends the process.
struct TInterruptCleanup {
    // Held while the file is made, renamed or removed, so that an interrupt finds either no
    // file or the one named in Path.
    std::mutex Mutex;
    std::string Path;
#if defined(_WIN32)
    // Path as the system takes it, made beforehand: the console's handler allocates nothing.
    std::wstring WidePath;
#else
    // The signals taken.
    sigset_t Signals{};
#endif
    // Whether an interrupt has come: no file takes its place after that.
    std::atomic<bool> Interrupted{false};
};

// From here on an interrupt first removes the cleanup's file, then ends the program as it
// would have ended without this. On Unix, a signal that ends the program (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT; those the caller did not set to be ignored): one thread waits for them
// while every other has them blocked. On Windows, the console's events (Ctrl+C, Ctrl+Break,
// the console closed, logoff, shutdown), in the handler the system runs on a thread of its
// own; the process then ends with the status of an interrupted console program. Call once,
// before any other thread starts.
std::shared_ptr<TInterruptCleanup> RemoveOnInterrupt();

// Writes everything or says why not. On standard output, a broken pipe ends the process as
// the Unix convention has it, by SIGPIPE, also when the caller ignored or blocked that
// signal. Nothing is thrown.
class TOutput {
public:
    TOutput() = default;
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;
    // Removes a temporary file that was not committed.
    ~TOutput();

    // The file that OpenFile names, while it exists, is `cleanup`'s to remove on an
    // interrupt.
    void RemoveOnInterrupt(std::shared_ptr<TInterruptCleanup> cleanup) {
        Cleanup = std::move(cleanup);
    }

    // Makes the output a file: opens a temporary file in the directory of `path` (of the file
    // it links to, for a symbolic link). Where the system offers one, the temporary file has
    // no name, so that nothing of it outlives the process however it ends; elsewhere it is
    // named after the target, shortened where the target's name leaves no room. Replacing a
    // file keeps its permission bits; a new file gets those of any new file under the umask.
    // False, with the reason set, when that cannot be done, or when `path` names something
    // other than a regular file.
    bool OpenFile(const std::string& path);
    // False once a write has failed.
    bool Write(std::string_view bytes);
    // The bytes that may still be written to the output's file system, the file's own
    // included: for a file from OpenFile, or standard output where it is a regular file;
    // none where the output is no file (a pipe, a terminal) or the system does not say.
    std::optional<std::uint64_t> FreeSpace() const;
    // Fails the output for `reason` (Polish, UTF-8) before anything is written, removing the
    // temporary file.
    void Refuse(std::string reason);
    // Flushes what was written to the disk and, for a file, puts the temporary file in the
    // place of the target in one step. False, with the reason set and the temporary file
    // removed, when that fails; the target is then as it was.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();
    // Why the last operation failed, in Polish.
    const std::string& FailureReason() const { return Reason; }

private:
    enum class TKind { Standard, Unnamed, Named };

    bool Fail(int error);
    // A name for a temporary file beside the target, not taken when it was made.
    std::string TemporaryName();
    // Holds off the interrupt's removal while Temporary changes.
    std::unique_lock<std::mutex> HoldInterrupt();
    // Sets Temporary, and what the interrupt removes; HoldInterrupt must be held.
    void SetTemporary(std::string path);
    // Called with `hold` held just before the file takes its place: once an interrupt has
    // come, lets go and waits for the end of the process that it brings.
    void StopIfInterrupted(std::unique_lock<std::mutex>& hold);
#if !defined(_WIN32)
    bool CommitUnnamed();
#endif
    std::shared_ptr<TInterruptCleanup> Cleanup;

    TKind Kind = TKind::Standard;
    int Descriptor = 1;
    std::string Target;
    // The target's directory with its final '/', or empty for the working directory.
    std::string Directory;
    // The named temporary file while one exists, else empty.
    std::string Temporary;
    // Where the temporary names' letters come from.
    std::uint64_t Seed = 0;
    std::uint64_t Counter = 0;
    bool Failed = false;
    std::string Reason;
};

// A line of the core's, Windows-1250, as the console shows it: UTF-8, with every control
// character written as "\xHH" (EscapeForMessage), since what it quotes came from the call.
std::string MessageText(std::string_view windows1250);

// Says on standard error why `output` failed: writing the file `path` as given, or, without
// one, standard output.
void ReportWriteFailure(const TOutput& output, const std::optional<std::string>& path);
