// Where the command line's table goes: standard output as it is made, or a file that is
// written beside its place and put there only when complete.
#pragma once

#include <string>
#include <string_view>

// Returns a Polish phrase that names a system error (an errno value).
std::string DescribeSystemError(int error);

#if !defined(_WIN32)
// Ends the process by `signal` as its default action does, whatever the caller had set up
// for it (ignored, blocked, caught).
[[noreturn]] void EndBySignal(int signal);
#endif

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

    // Makes the output a file: opens a new temporary file in the directory of `path` (of
    // the file it links to, for a symbolic link). False, with the reason set, when that
    // cannot be done, or when `path` names something other than a regular file.
    bool OpenFile(const std::string& path);
    // False once a write has failed.
    bool Write(std::string_view bytes);
    // Flushes what was written to the disk and, for a file, puts the temporary file in the
    // place of the target in one step. False, with the reason set and the temporary file
    // removed, when that fails; the target is then as it was.
    bool Commit();
    // Removes the temporary file; the target stays as it was.
    void Discard();
    // Why the last operation failed, in Polish.
    const std::string& FailureReason() const { return Reason; }
    // The temporary file while one is open, else empty.
    const std::string& TemporaryPath() const { return Temporary; }
    // The file asked for, else empty.
    const std::string& TargetPath() const { return Target; }

private:
    bool Fail(int error);

    int Descriptor = 1;
    std::string Target;
    std::string Temporary;
    bool Failed = false;
    std::string Reason;
};
