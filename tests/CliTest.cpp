// Runs analizator-cli as a real process and checks what it writes and how it exits.
#include "analysis/Encoding.h"
#include "analysis/FileError.h"
#include "analysis/Format.h"
#include "analysis/RowRoad.h"
#include "analysis/Run.h"
#include "analysis/Texts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__linux__)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

using namespace Analizator;

// POSIX has the program declare environ itself. ChildEnvironment reads it to build a child's
// environment, and the SIGINT test hands it to posix_spawn unchanged.
extern char** environ;

namespace {

using std::chrono::seconds;

// The run's error line as the console gets it.
const std::string ParenthesesLine =
    Utf8FromWindows1250(CheckErrorLine(TCheckCode::UnequalParentheses)) + "\n";

// What Collect learned about one run. The defaults matter: Collect returns them untouched for a
// child that never started, and Status -1 cannot be taken for a real exit code, so a failed start
// never looks like a clean run.
struct TProcessResult {
    std::string Out;
    std::string Err;
    // The exit code, or 128 + the signal that ended the process.
    int Status = -1;
    // The signal that ended the process, 0 when it exited.
    int Signal = 0;
    // Killed for outliving the bound given to Collect.
    bool TimedOut = false;
    // Peak resident size in KiB on every platform; Collect does the conversion, so a test can
    // compare it with one bound.
    long PeakKilobytes = 0;
};

// What one call of Spawn can vary. It is plain data, so a test may keep one object, change Input
// or Stdout and start the next program with the same limits, as the memory tests do with a control
// run first.
struct TSpawnOptions {
    // All of standard input.
    std::string Input;
    // Standard output goes here instead of to a pipe.
    int Stdout = -1;
    // "NAME=value" replaces the inherited NAME, a bare "NAME" removes it.
    std::vector<std::string> Environment;
    // Runs in the child just before exec; returns 0 or the errno that stops the start.
    std::function<int()> Prepare;
};

// A started analizator-cli; Out and Err are the read ends of its pipes, -1 when not pipes.
struct TChild {
    // Stays -1 when nothing was started, or when the child was already reaped inside Spawn.
    // Collect takes any value up to 0 as "no process", which also keeps it from passing -1 to
    // kill, where it would mean every process the caller may signal.
    pid_t Pid = -1;
    // Stays -1 when TSpawnOptions::Stdout was given. poll passes over negative descriptors, so
    // Collect needs no separate case for a redirected run. A test that closes it early has to set
    // it back to -1.
    int Out = -1;
    int Err = -1;
    // Why Prepare or exec failed in the child; the child has then already been reaped.
    int PrepareError = 0;
    // Also holds the errno of tmpfile or fork when no child could be made, so checking
    // PrepareError and ExecError covers every way a start can fail.
    int ExecError = 0;
};

// Builds the child's environment in two passes: first the inherited entries whose name no change
// mentions, then the changes that carry a value. With A=0, B=2 and C=3 inherited and the changes
// "A=1" and "B", the result is C=3, A=1: A is replaced rather than listed twice, and B is gone.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes) {
    // Without '=' find gives npos and substr returns the whole text, so a bare "NAME" compares
    // equal to an inherited "NAME=value".
    auto name = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        bool changed = std::any_of(changes.begin(), changes.end(),
                                   [&](const std::string& c) { return name(c) == name(*entry); });
        if (!changed) {
            environment.emplace_back(*entry);
        }
    }
    for (const std::string& change : changes) {
        // A change without '=' has done its work by now: its inherited entry was left out above,
        // and nothing takes its place.
        if (change.find('=') != std::string::npos) {
            environment.push_back(change);
        }
    }
    return environment;
}

// Makes a pipe whose two ends both close on exec. The copies dup2 makes in the child do not
// inherit the flag, so the program keeps its descriptors 0, 1 and 2 and loses the originals. The
// report pipe of Spawn depends on the flag for its meaning.
bool CloseOnExecPipe(int fds[2]) {
    return pipe(fds) == 0 && fcntl(fds[0], F_SETFD, FD_CLOEXEC) == 0 &&
           fcntl(fds[1], F_SETFD, FD_CLOEXEC) == 0;
}

// Gives the null-terminated array that the exec calls take. The pointers lead into the strings
// themselves, so the vector passed in must outlive the result and must not be changed meanwhile:
// short strings keep their bytes inside the object, and a reallocation would move them.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the program and returns only once exec has succeeded or failed. Arguments, environment
// and pipes are made first, then the child wires its descriptors, runs Prepare and calls exec. The
// outcome comes back over the report pipe: a successful exec closes it empty, a failure writes two
// error numbers. On success the caller owns Out, Err and the process, and hands them to Collect.
TChild Spawn(std::vector<std::string> arguments, const TSpawnOptions& options = {}) {
    // The program's path becomes argv[0]; the child also uses it to open and execute the file.
    // Callers pass just the arguments after it.
    arguments.insert(arguments.begin(), ANALIZATOR_CLI);
    // argv and envp point into `arguments` and `environment`, so neither may change from here to
    // the exec. Building them before fork leaves the child with nothing to assemble.
    std::vector<char*> argv = Pointers(arguments);
    std::vector<std::string> environment = ChildEnvironment(options.Environment);
    std::vector<char*> envp = Pointers(environment);

    // A file rather than a pipe, so that no input size can block the writer.
    TChild child;
    // tmpfile gives a file with no lasting name, so there is nothing to clean up afterwards: the
    // child keeps it alive through its descriptor 0. If it cannot be made, its errno is reported
    // as a failed start.
    FILE* input = std::tmpfile();
    if (input == nullptr) {
        child.ExecError = errno;
        return child;
    }
    EXPECT_EQ(std::fwrite(options.Input.data(), 1, options.Input.size(), input),
              options.Input.size());
    // The bytes must be in the file before fork. What stayed in the stdio buffer would never reach
    // the child, which reads through the descriptor and not through this FILE.
    std::fflush(input);
    // Parent and child share one file offset after fork and dup2. Left at the end of what was just
    // written, it would make the program see an empty input.
    std::rewind(input);
    // Close-on-exec, so that no other child holds a copy and keeps a pipe from breaking.
    int out[2] = {-1, -1}, err[2], report[2];
    // With a Stdout given, both ends of `out` stay -1. The later close calls on them then merely
    // fail, and child.Out becomes -1, which is what Collect expects.
    if (options.Stdout < 0) {
        EXPECT_TRUE(CloseOnExecPipe(out));
    }
    EXPECT_TRUE(CloseOnExecPipe(err));
    // Tells a failed start from a running program. Its write end closes on exec, so the parent
    // reads end of data when the program has started, and eight bytes (two ints) when Prepare or
    // exec failed.
    EXPECT_TRUE(CloseOnExecPipe(report));

    pid_t pid = fork();
    if (pid == 0) {
        dup2(fileno(input), 0);
        // dup2 gives descriptor 1 without the close-on-exec flag even when the source carries it,
        // so a test may open its file with O_CLOEXEC and the program still gets it.
        dup2(options.Stdout >= 0 ? options.Stdout : out[1], 1);
        dup2(err[1], 2);
        // Opened before Prepare, which may become another user: that user needs to run the
        // program, not to reach the build tree (a root's home is closed to others).
        const int program = open(argv[0], O_RDONLY | O_CLOEXEC);
        // The first number is Prepare's, the second is exec's, matching PrepareError and
        // ExecError. An empty Prepare counts as 0. Exec is tried only after a Prepare that
        // returned 0, so at most one of the two is set.
        int errors[2] = {options.Prepare ? options.Prepare() : 0, 0};
        if (errors[0] == 0) {
            if (program >= 0) {
                // Runs the file already open, so the path need not be reachable for the user that
                // Prepare may have switched to. It returns only when it fails.
                fexecve(program, argv.data(), envp.data());
            } else {
                // The program could not be opened, so exec is tried by path; if that fails too,
                // its errno tells why.
                execve(argv[0], argv.data(), envp.data());
            }
            errors[1] = errno;
        }
        (void)!write(report[1], errors, sizeof errors);
        // _exit and not exit: the child is a copy of the test process, and exit would run its
        // handlers and flush its stdio buffers a second time. The 127 reaches no test, because the
        // parent reaps this child and keeps only the two error numbers.
        _exit(127);
    }
    // Saved at once, since the fclose and close calls below may overwrite errno before the failure
    // of fork is looked at.
    int forkError = errno;
    std::fclose(input);
    // The parent must let go of every write end. While it held one, reading Out, Err or the report
    // pipe would never come to the end of data, even after the child had died.
    close(out[1]);
    close(err[1]);
    close(report[1]);
    if (pid < 0) {
        close(out[0]);
        close(err[0]);
        close(report[0]);
        child.ExecError = forkError;
        return child;
    }

    int errors[2] = {0, 0};
    ssize_t n = 0;
    // Blocks until the child has either started the program or given up. A signal that interrupts
    // the wait is no answer, so the read is repeated.
    while ((n = read(report[0], errors, sizeof errors)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    // Only a full pair means failure. It cannot arrive in halves, because a pipe takes so small a
    // write whole; an empty read means that exec closed the pipe.
    if (n == static_cast<ssize_t>(sizeof errors)) {
        // The child is about to leave by _exit, so this wait is short. Reaping it here leaves no
        // zombie, and Pid stays -1, which keeps a later Collect from waiting for a process that is
        // gone.
        waitpid(pid, nullptr, 0);
        close(out[0]);
        close(err[0]);
        child.PrepareError = errors[0];
        child.ExecError = errors[1];
        return child;
    }
    child.Pid = pid;
    child.Out = out[0];
    child.Err = err[0];
    return child;
}

// Reads standard output and error to their end and reaps the child; past `bound` it kills it.
TProcessResult Collect(TChild& child, seconds bound = seconds(60)) {
    TProcessResult result;
    // A child that did not start yields the default result with Status -1. Tests that call Collect
    // without checking ExecError still fail on the status.
    if (child.Pid <= 0) {
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    pollfd fds[2] = {{child.Out, POLLIN, 0}, {child.Err, POLLIN, 0}};
    std::string* sinks[2] = {&result.Out, &result.Err};
    // Both pipes are drained in one loop. Reading one to its end before the other could hang: a
    // program that fills the unread pipe blocks in write and never closes the first. The loop ends
    // when both descriptors are -1.
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        // Past the deadline the child is killed once, and the loop goes on: what it had already
        // written is still collected, and the pipes end because their writer is gone.
        if (left <= 0 && !result.TimedOut) {
            result.TimedOut = true;
            kill(child.Pid, SIGKILL);
        }
        // Before the kill the wait lasts at most as long as the bound allows. After it the wait is
        // unlimited (-1), since the end of the dead process's pipes is certain to wake it.
        poll(fds, 2, result.TimedOut ? -1 : static_cast<int>(std::max<long long>(left, 1)));
        for (int i = 0; i < 2; ++i) {
            // POLLHUP has to count as readable: a pipe whose writer has gone may report it alone,
            // without POLLIN, and ignoring it would turn the loop into a busy wait.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                char buffer[65536];
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                // End of data and a read error are handled alike: this stream is finished. Setting
                // -1 takes it out of the next poll and out of the loop's condition.
                if (n <= 0) {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                } else {
                    sinks[i]->append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
    }
    // The descriptors were closed in the loop. Clearing them in the caller's TChild keeps a stale
    // number, which the system may have given to another file, from being used again.
    child.Out = -1;
    child.Err = -1;
    int status = 0;
    rusage usage{};
    // wait4 rather than waitpid, because it also gives the resource use of this one child;
    // getrusage for children would give the maximum over all children reaped so far.
    wait4(child.Pid, &status, 0, &usage);
    // The shell's convention: exit code 3 stays 3, while an end by signal 13 becomes 141. Signal
    // is kept apart so that a test can tell an exit with code 141 from a death by signal.
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
#if defined(__APPLE__)
    // macOS reports ru_maxrss in bytes, Linux in KiB.
    result.PeakKilobytes = usage.ru_maxrss / 1024;
#else
    result.PeakKilobytes = usage.ru_maxrss;
#endif
    return result;
}

// The usual way to run the program: start it, feed it `input`, collect all it writes within
// Collect's default minute. Failures are noted with EXPECT and not ASSERT, because the function
// has to return a result; after a failed start that result has Status -1 and empty texts.
TProcessResult RunCli(std::vector<std::string> arguments, const std::string& input = "") {
    TSpawnOptions options;
    options.Input = input;
    TChild child = Spawn(std::move(arguments), options);
    EXPECT_EQ(child.ExecError, 0) << std::strerror(child.ExecError);
    TProcessResult result = Collect(child);
    EXPECT_FALSE(result.TimedOut) << "still running after a minute";
    return result;
}

// Hands each piece read from `fd` to `more` until it returns false, the data ends or `bound`
// passes; true when `more` asked to stop.
bool ReadWhile(int fd, seconds bound, const std::function<bool(std::string_view)>& more) {
    // One deadline for the whole reading. Each poll gets just the time that is left, so a writer
    // that trickles bytes cannot stretch the bound.
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        pollfd pfd{fd, POLLIN, 0};
        // A timeout, a failed poll and an expired deadline all end the reading with false; the
        // caller learns that `more` was not satisfied, not why.
        if (left <= 0 || poll(&pfd, 1, static_cast<int>(left)) <= 0) {
            return false;
        }
        char buffer[65536];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        if (!more(std::string_view(buffer, static_cast<std::size_t>(n)))) {
            return true;
        }
    }
}

// The first line with its '\n', or what came before the data ended or `bound` passed.
std::string ReadFirstLine(int fd, seconds bound) {
    std::string text;
    // A piece may carry far more than one line. Whatever follows the first '\n' in it has been
    // taken from the pipe and is dropped, so a test that reads on afterwards starts somewhere
    // later in the table.
    ReadWhile(fd, bound, [&](std::string_view piece) {
        text.append(piece);
        return text.find('\n') == std::string::npos;
    });
    return text.substr(0, text.find('\n') + 1);
}

// The leftmost variable changes fastest: row k holds bit 0 of k under a, bit 1 under b, bit 2
// under c. Row 3 is therefore 110, where ab+c gives 1, and row 4 is 001. The row numbers of
// --minterms and --forms in the tests below count the same way.
const std::string AbPlusCTable = "000 || 0\n100 || 0\n010 || 0\n110 || 1\n"
                                 "001 || 1\n101 || 1\n011 || 1\n111 || 1\n";

// Fifty-two different letters, each a variable, multiplied by standing side by side. The table has
// 2^52 rows, so no run can finish it; every row but the last gives 0.
const std::string FiftyTwoLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

// 2^30 rows, tens of gigabytes: only a run that stops early ends within seconds.
const std::string ThirtyVariables = FiftyTwoLetters.substr(0, 30);

// Run in the child: room to start a small table but not to hold rows of 1 MB (a run holds a
// few copies of its longest row). One malloc arena (set in the environment) and small thread
// stacks leave the address space to the data.
int LeaveNoRoomForLongRows() {
    // Hard limits as well as soft ones, and set before exec, which carries them into the program.
    // The C library on Linux takes the stack limit as the default size of a thread's stack, so 256
    // KiB keeps the worker threads from using up the address space.
    rlimit stack{256 << 10, 256 << 10};
    // 14 MiB for everything mapped, code and libraries included. The refusal expected further down
    // quotes "14 MB", so this number and that text have to change together.
    rlimit space{14 << 20, 14 << 20};
    return setrlimit(RLIMIT_STACK, &stack) == 0 && setrlimit(RLIMIT_AS, &space) == 0 ? 0 : errno;
}

// An ignored signal stays ignored across exec, unlike one with a handler, so the program really
// starts in the state this sets.
int IgnoreSigpipe() {
    return signal(SIGPIPE, SIG_IGN) == SIG_ERR ? errno : 0;
}

// The signal mask also survives exec. A blocked SIGPIPE merely stays pending, so a program that
// relied on the default action alone would carry on after its reader had gone.
int BlockSigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return sigprocmask(SIG_BLOCK, &set, nullptr) == 0 ? 0 : errno;
}

} // namespace

TEST(Cli, PrintsTheTable) {
    TProcessResult result = RunCli({"ab+c"});
    EXPECT_EQ(result.Out, AbPlusCTable);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Status, 0);
}

// A faulty expression has a status of its own, 1, and its line comes without the "analizator-cli:
// " prefix that the refusals with status 2 carry. Nothing may reach standard output, because a
// script would take it for a table.
TEST(Cli, ErrorLinesGoToStandardErrorWithStatusOne) {
    const std::pair<std::string, std::string> cases[] = {
        {"(a+b", ParenthesesLine},
        {"a**b", "Dwa operatory obok siebie!\n"},
    };
    for (const auto& [expression, line] : cases) {
        SCOPED_TRACE(expression);
        TProcessResult result = RunCli({expression});
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, line);
        EXPECT_EQ(result.Status, 1);
    }
}

// --vars decides which letters are variables and in what order. With a alone, b stays a letter in
// the result: 0*b remains and 1*b becomes b. With "ba" the first digit is b's, so the row 01 means
// b=0, a=1, and a>b is 0 there. An empty list gives one row with no digits at all.
TEST(Cli, HandTypedVariables) {
    EXPECT_EQ(RunCli({"--vars", "a", "a*b"}).Out, "0 || 0*b\n1 || b\n");
    EXPECT_EQ(RunCli({"--vars=ba", "a>b"}).Out, "00 || 1\n10 || 1\n01 || 0\n11 || 1\n");
    EXPECT_EQ(RunCli({"--vars", "", "a+1"}).Out, " || a+1\n");
}

// "-" stands for the first line of standard input, ended by "\n" or "\r\n"; later lines are
// ignored. It keeps that meaning after "--", so the last case prints the table of a and not of a
// dash.
TEST(Cli, ReadsTheExpressionFromStandardInput) {
    EXPECT_EQ(RunCli({"-"}, "ab+c\n").Out, AbPlusCTable);
    EXPECT_EQ(RunCli({"-"}, "a>b;a=b\r\nignored\n").Out,
              "00 || 1;1\n10 || 0;0\n01 || 1;0\n11 || 1;1\n");
    EXPECT_EQ(RunCli({"--", "-"}, "a\n").Out, "0 || 0\n1 || 1\n");
}

// Polish letters are not picked as variables by themselves, but they may be named with --vars. As
// plain text they stay in the result: with a=1, "ą+a" ends as "ą+1", since no rule reduces it.
TEST(Cli, PolishLettersPassThrough) {
    EXPECT_EQ(RunCli({"ą+a"}).Out, "0 || ą\n1 || ą+1\n");
    EXPECT_EQ(RunCli({"--vars", "ą", "ą*ł"}).Out, "0 || 0*ł\n1 || ł\n");
}

// The message has to name the culprit in a form the user can find: a valid character with its code
// point, a byte that cannot occur in UTF-8 as its hexadecimal value. The list of variables is
// checked the same way as the expression.
TEST(Cli, RefusesCharactersOutsideWindows1250) {
    const std::pair<std::string, std::string> cases[] = {
        {"a+ñ", "„ñ” (U+00F1)"},
        {"a\xFF", "0xFF"},
    };
    for (const auto& [expression, named] : cases) {
        SCOPED_TRACE(expression);
        TProcessResult result = RunCli({expression});
        EXPECT_EQ(result.Out, "");
        EXPECT_NE(result.Err.find(named), std::string::npos) << result.Err;
        EXPECT_EQ(result.Status, 2);
    }
    TProcessResult result = RunCli({"--vars", "a→", "a"});
    EXPECT_EQ(result.Out, "");
    EXPECT_NE(result.Err.find("„→”"), std::string::npos) << result.Err;
    EXPECT_EQ(result.Status, 2);
}

// The options a text names, each once.
std::set<std::string> OptionNames(const std::string& text) {
    std::set<std::string> names;
    // The first group demands the start of the text, white space, '[', '|' or '(' before the dash,
    // so the hyphen inside "analizator-cli" is not taken for an option. The second group is the
    // name alone; it stops at '=', so "--vars=ab" gives "--vars".
    const std::regex option("(^|[\\s\\[|(])(--?[a-z][a-z-]*)");
    for (auto match = std::sregex_iterator(text.begin(), text.end(), option);
         match != std::sregex_iterator(); ++match) {
        names.insert((*match)[2]);
    }
    return names;
}

// Holds the two halves of the help text against each other by comparing sets of option names, so
// an option added to one half and forgotten in the other fails here.
TEST(Cli, Usage) {
    TProcessResult help = RunCli({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_TRUE(help.Out.starts_with("Użycie: analizator-cli")) << help.Out;
    // The synopsis, up to the description, names every option that the entries describe.
    const std::size_t description = help.Out.find("\nWypisuje");
    // An ASSERT, because the substr calls below would throw on npos.
    ASSERT_NE(description, std::string::npos);
    const std::set<std::string> listed = OptionNames(help.Out.substr(description));
    EXPECT_EQ(OptionNames(help.Out.substr(0, description)), listed);
    // Two empty sets would be equal as well. Looking for two known names proves that the pattern
    // did find options.
    EXPECT_TRUE(listed.contains("--steps-all") && listed.contains("-o")) << listed.size();
    // A wrong call gets its cause and where to read more, not the whole help.
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{}, {"--bogus", "a"}, {"--vars"}, {"a", "b"}, {"--vars", "a"}}) {
        // Each of the five calls is wrong in its own way: no expression, an unknown option, an
        // option without its value, two expressions, and variables without an expression. All have
        // to answer with exactly two lines, the cause and the hint.
        TProcessResult result = RunCli(wrong);
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Out, "");
        EXPECT_TRUE(result.Err.starts_with("analizator-cli: ")) << result.Err;
        EXPECT_TRUE(result.Err.ends_with("\nWięcej: analizator-cli --help\n")) << result.Err;
        EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 2) << result.Err;
    }
}

// Seventeen variables give 2^17 = 131072 rows of 23 bytes, 3014656 bytes together. The exact size
// shows that no block was lost or written twice, and the last row that the table ends where it
// should.
TEST(Cli, StreamsALargeTable) {
    TProcessResult result = RunCli({"abcdefghijklmnop+q"});
    EXPECT_EQ(result.Status, 0);
    const std::size_t rows = std::size_t{1} << 17;
    EXPECT_EQ(result.Out.size(), rows * std::string("00000000000000000 || 0\n").size());
    EXPECT_EQ(result.Out.substr(result.Out.size() - 23), "11111111111111111 || 1\n");
}

// Uses posix_spawn directly instead of Spawn, because the output goes to /dev/null and nothing
// needs collecting: the program never waits for a reader and is busy making rows when the signal
// comes.
TEST(Cli, InterruptEndsAnEndlessTableAtOnce) {
    // 2^40 rows would take hours; Ctrl+C must end the process without waiting for them.
    std::string program = ANALIZATOR_CLI;
    std::string expression = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";
    char* argv[] = {program.data(), expression.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Time for the program to start and get well into its rows. waitpid with WNOHANG then returns
    // 0 only for a child that is still running, so the test cannot pass on a program that had
    // ended by itself.
    usleep(300000);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "still making rows before the interrupt";
    kill(pid, SIGINT);
    bool ended = false;
    // 200 tries of 5 ms make the one second named in the message below.
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) {
            usleep(5000);
        }
    }
    // Even when the test fails, the endless process must not outlive it, nor stay behind as a
    // zombie.
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "not ended within a second of SIGINT";
    // Ending by the signal itself, not by an exit code after catching it, is what lets a calling
    // shell see that the user interrupted the program.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
}

TEST(Cli, ClosedReaderEndsTheProgramQuietlyBySigpipe) {
    // The four ways a parent can leave SIGPIPE for the program it starts. Both the ignored
    // disposition and the blocked mask pass through exec, so the program cannot count on the
    // default state, and in every case it has to end in the same way.
    const std::pair<const char*, std::function<int()>> callers[] = {
        {"SIGPIPE default", {}},
        {"SIGPIPE ignored", IgnoreSigpipe},
        {"SIGPIPE blocked", BlockSigpipe},
        {"SIGPIPE ignored and blocked",
         [] {
             int error = IgnoreSigpipe();
             return error != 0 ? error : BlockSigpipe();
         }},
    };
    for (const auto& [caller, prepare] : callers) {
        SCOPED_TRACE(caller);
        TSpawnOptions options;
        options.Prepare = prepare;
        TChild child = Spawn({ThirtyVariables}, options);
        ASSERT_EQ(child.PrepareError, 0) << std::strerror(child.PrepareError);
        ASSERT_EQ(child.ExecError, 0) << std::strerror(child.ExecError);
        EXPECT_EQ(ReadFirstLine(child.Out, seconds(20)), std::string(30, '0') + " || 0\n");
        // Closing the only read end makes the program's next write fail. It is the only one
        // because Spawn's pipes close on exec, so no other child holds a copy. The -1 tells
        // Collect to wait for standard error alone.
        close(child.Out);
        child.Out = -1;
        TProcessResult result = Collect(child, seconds(5));
        EXPECT_FALSE(result.TimedOut) << "still running 5 s after its reader went away";
        // The end has to be by the signal, as with other tools in a pipeline, and without a
        // message: a reader such as head that has seen enough is no error.
        EXPECT_EQ(result.Signal, SIGPIPE) << "status " << result.Status;
        EXPECT_EQ(result.Err, "");
    }
}

TEST(Cli, FailedWriteEndsWithStatusThreeAndTheCause) {
    // Every write to /dev/full fails with ENOSPC, which tests a full disk without filling one. It
    // holds no data, so one descriptor serves all the cases.
    int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (full < 0) {
        GTEST_SKIP() << "no /dev/full here: " << std::strerror(errno);
    }
    const std::vector<std::string> cases[] = {
        {"ab+c"},
        // Rows with Polish letters take the converting path to the output.
        {"ą+a"},
        {ThirtyVariables},
    };
    for (const std::vector<std::string>& arguments : cases) {
        SCOPED_TRACE(arguments[0]);
        TSpawnOptions options;
        options.Stdout = full;
        TChild child = Spawn(arguments, options);
        ASSERT_EQ(child.ExecError, 0) << std::strerror(child.ExecError);
        TProcessResult result = Collect(child, seconds(5));
        // The 2^30 rows of the third case show that the failure reaches the workers: a program
        // that merely remembered the error would still be computing after five seconds.
        EXPECT_FALSE(result.TimedOut) << "went on making rows after the write failed";
        EXPECT_EQ(result.Status, 3);
        EXPECT_EQ(result.Err, "analizator-cli: błąd zapisu na standardowe wyjście: brak miejsca "
                              "na urządzeniu\n");
    }
    close(full);
}

TEST(Cli, RefusesALineBreakInTheExpressionOrTheVariables) {
    // Positions in these messages count from 1: in "a\nb" the break is character 2. In "ab\r\n"
    // the '\r' is the first of the two and is reported as 3.
    const std::string expression =
        "analizator-cli: wyrażenie zawiera znak końca wiersza na pozycji ";
    const std::string variables =
        "analizator-cli: lista zmiennych zawiera znak końca wiersza na pozycji ";
    const std::string tail = "; musi być jednym wierszem\n";
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Input;
        std::string Err;
    };
    // A break typed as an argument is always refused, even at the very end, while on standard
    // input the line's own ending is taken off first. That is why "ab\r\n" fails as an argument,
    // whereas "a>b;a=b\r\n" is read without complaint in the standard input test.
    const TCase cases[] = {
        {{"a\nb"}, "", expression + "2" + tail},
        {{"ab\r\n"}, "", expression + "3" + tail},
        // Positions count characters: "ą" and "ł" are two bytes each.
        {{"ąłb\rc"}, "", expression + "4" + tail},
        // Only a line's final '\r' belongs to its end.
        {{"-"}, "a\rb\n", expression + "2" + tail},
        {{"--vars", "a\nb", "a*b"}, "", variables + "2" + tail},
        {{"--vars=żx\r", "x"}, "", variables + "3" + tail},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // The case's number is traced, since the arguments hold line breaks that would garble the
        // message.
        SCOPED_TRACE("case " + std::to_string(i));
        const TCase& c = cases[i];
        TProcessResult result = RunCli(c.Arguments, c.Input);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, c.Err);
        EXPECT_EQ(result.Status, 2);
    }
}

TEST(Cli, LongRowsKeepMemoryBoundedInBytes) {
    // Rows of 10 KB: pending rows bounded by their count rather than their bytes grow to
    // gigabytes within seconds.
    const std::string spaces(10000, ' ');
    // The trailing spaces are copied into every row, which makes a row 52 + 4 + 1 + 10000 + 1 =
    // 10058 bytes long without making it any harder to compute.
    TChild child = Spawn({FiftyTwoLetters + spaces});
    ASSERT_EQ(child.ExecError, 0) << std::strerror(child.ExecError);
    EXPECT_EQ(ReadFirstLine(child.Out, seconds(20)),
              std::string(52, '0') + " || 0" + spaces + "\n");
    // A reader slower than the workers, so that they run ahead as far as they may.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // 200 MiB is roughly twenty thousand such rows, enough for unbounded buffering to show up in
    // the peak memory.
    const std::size_t wanted = std::size_t{200} << 20;
    std::size_t read = 0;
    // True means that `wanted` bytes did arrive. False would mean the output ended or stalled, and
    // a low peak would then prove nothing.
    bool enough = ReadWhile(child.Out, seconds(60), [&](std::string_view piece) {
        read += piece.size();
        return read < wanted;
    });
    EXPECT_TRUE(enough) << "output ended or stalled after " << read << " bytes";
    // The table has 2^52 rows, so the program is killed. Collect then drains what is left in the
    // pipe and brings the peak memory from wait4.
    kill(child.Pid, SIGKILL);
    TProcessResult result = Collect(child, seconds(5));
    EXPECT_EQ(result.Err, "");
    // Less than three times the bytes read here, yet far below what rows queued without a bound of
    // bytes would reach.
    EXPECT_LT(result.PeakKilobytes, 512 * 1024) << "peak resident memory in KiB";
}

TEST(Cli, FirstRowOfAMegabyteExpressionComesPromptly) {
    // 20000 times 52 letters is 1040000 bytes with still only 52 variables. One case is long
    // because of spaces that stay in the row, the other because of letters that all have to be
    // evaluated and leave a single 0.
    std::string repeated;
    for (int i = 0; i < 20000; ++i) {
        repeated += FiftyTwoLetters;
    }
    const std::string spaces(1000000, ' ');
    const std::pair<std::string, std::string> cases[] = {
        {FiftyTwoLetters + spaces, "0" + spaces},
        {repeated, "0"},
    };
    for (const auto& [expression, result] : cases) {
        SCOPED_TRACE(expression.substr(0, 60));
        // Through standard input: one argument can hold at most 128 KiB.
        TSpawnOptions options;
        options.Input = expression + "\n";
        TChild child = Spawn({"-"}, options);
        ASSERT_EQ(child.ExecError, 0) << std::strerror(child.ExecError);
        EXPECT_EQ(ReadFirstLine(child.Out, seconds(20)),
                  std::string(52, '0') + " || " + result + "\n");
        // With its reader gone the program stops by itself, so Collect's five seconds are enough
        // for a table that could never be finished. Only standard error is looked at, since the
        // end by SIGPIPE has a test of its own.
        close(child.Out);
        child.Out = -1;
        EXPECT_EQ(Collect(child, seconds(5)).Err, "");
    }
}

TEST(Cli, ExpressionTooLongForTheMemoryIsRefusedBeforeTheFirstRow) {
    TSpawnOptions options;
    options.Environment = {"MALLOC_ARENA_MAX=1"};
    options.Prepare = LeaveNoRoomForLongRows;
    // A run with the same limits and a tiny table. If even that fails, the limits are too tight
    // for this build, for instance one with extra instrumentation, and a failure with the long
    // expression would say nothing.
    TChild control = Spawn({"ab+c"}, options);
    ASSERT_EQ(control.PrepareError, 0) << std::strerror(control.PrepareError);
    TProcessResult small = Collect(control);
    if (small.Status != 0 || small.Out != AbPlusCTable) {
        GTEST_SKIP() << "this build cannot run a small table within 14 MiB: status " << small.Status
                     << ", " << small.Err;
    }

    // Read whole, then judged; and too long to be read whole.
    for (std::size_t spaces : {std::size_t{1} << 20, std::size_t{64} << 20}) {
        SCOPED_TRACE(spaces);
        options.Input = FiftyTwoLetters + std::string(spaces, ' ') + "\n";
        // Each round replaces just the input; limits and environment stay those of the control
        // run, so the length of the expression is the only difference.
        TChild child = Spawn({"-"}, options);
        TProcessResult result = Collect(child, seconds(20));
        EXPECT_FALSE(result.TimedOut);
        EXPECT_EQ(result.Status, 4);
        EXPECT_EQ(result.Out, "");
        // The line names the memory found and the longest expression that fits, so the user knows
        // how far to shorten it. The 14 is the limit set by LeaveNoRoomForLongRows. Both lengths
        // of input must give the same line, which shows that the answer does not depend on how
        // much was read.
        EXPECT_EQ(result.Err, "analizator-cli: wyrażenie jest za długie dla dostępnej pamięci (14 "
                              "MB): mieści się w niej wyrażenie do 651 KB\n");
    }
}

namespace {

// Run in the child: the address space of a machine with a gigabyte to spare.
int LimitToAGigabyte() {
    // The shift is done in rlim_t, not in int. One GiB is also the most that the refusal line may
    // name, which the long-expression test checks as 1024 MB.
    rlimit space{rlim_t{1} << 30, rlim_t{1} << 30};
    return setrlimit(RLIMIT_AS, &space) == 0 ? 0 : errno;
}

// `unit` repeated to `size` bytes, then `last`.
std::string Repeated(std::string_view unit, std::size_t size, std::string_view last = "") {
    // Adds whole units only, so the text may end up a little shorter than `size`: three-byte "~a;"
    // in 33554432 bytes gives 11184810 units, 33554430 bytes. `unit` must not be empty, or the
    // loop would never end.
    std::string text;
    text.reserve(size + last.size());
    while (text.size() + unit.size() <= size) {
        text += unit;
    }
    return text + std::string(last);
}

// The rows of a two-variable table whose result is `result` with its digits as given.
std::string TwoVariableTable(const std::function<std::string(char, char)>& result) {
    std::string table;
    // The same row order as the program's: a, the first variable, changes fastest, so 10 comes
    // before 01.
    for (const char* combination : {"00", "10", "01", "11"}) {
        table += std::string(combination) + " || " + result(combination[0], combination[1]) + "\n";
    }
    return table;
}

// One shape of expression with the output it must give. Expression and Output are functions, not
// texts, so the tens of megabytes are made while the case runs; a table of ready strings would
// hold all of them from the start of the test program.
struct TLongExpressionCase {
    const char* Name;
    std::vector<std::string> Arguments;
    std::function<std::string()> Expression;
    // What standard output holds when the expression is taken.
    std::function<std::string(const std::string&)> Output;
};

// 64 MiB. The cases scale it by what their output costs: a quarter for an escaped LaTeX row, a
// half for the forms, four times for the one that must be refused.
constexpr std::size_t LongSize = std::size_t{64} << 20;

const std::string OrTable = "00 || 0\n10 || 1\n01 || 1\n11 || 1\n";

// The parts "a;b;…;a" with each variable's digit in its place.
std::string PartsResult(const std::string& expression, char a, char b) {
    // Works in place because each part is a single variable, so its value is the digit itself:
    // "a;b;a" with a=1 and b=0 becomes "1;0;1".
    std::string result = expression;
    for (char& c : result) {
        c = c == 'a' ? a : c == 'b' ? b : c;
    }
    return result;
}

// The forms of an expression whose value is a+b.
std::string OrForms(const std::string& expression) {
    // However long the expression is, its value is that of a+b, so everything after the first line
    // is fixed. Row numbers have a as the lowest bit: 1 is a~b, 2 is ~ab, 3 is ab.
    return "Wyrażenie: " + expression +
           "\nMintermy: 1, 2, 3\nMakstermy: 0\n"
           "Kanoniczna postać alternatywna: a~b+~ab+ab\n"
           "Kanoniczna postać koniunkcyjna: a+b\nMinimalna postać alternatywna: a+b\n"
           "Minimalna postać koniunkcyjna: a+b\n";
}

// The entries stress different dimensions: length of a sum, depth of nesting, number of parts,
// rows as long as the expression, growth by escaping, the steps and the forms. All read from "-",
// since no argument could hold such texts. Name goes into the test's name and has to be letters
// and digits.
const TLongExpressionCase LongExpressionCases[] = {
    {"FourRows",
     {"-"},
     [] { return Repeated("a+b+", LongSize, "a"); },
     [](const std::string&) { return OrTable; }},
    {"DeepGroups",
     {"-"},
     [] { return std::string(LongSize / 2, '(') + "a+b" + std::string(LongSize / 2, ')'); },
     [](const std::string&) { return OrTable; }},
    {"ManyParts",
     {"-"},
     [] { return Repeated("a;b;", LongSize, "a"); },
     [](const std::string& expression) {
         return TwoVariableTable([&](char a, char b) { return PartsResult(expression, a, b); });
     }},
    {"RowsThatDoNotShrink",
     {"-"},
     [] { return "ab" + std::string(LongSize, ' '); },
     [](const std::string& expression) {
         return TwoVariableTable([&](char a, char b) {
             // The first two characters, "ab", become one digit; append(expression, 2) copies
             // everything from the third character on, which is the run of spaces.
             return std::string(a == '1' && b == '1' ? "1" : "0").append(expression, 2);
         });
     }},
    {"SixteenMegabyteRowInLatex",
     {"--format", "latex", "-"},
     [] { return "~a" + std::string(LongSize / 4, ' '); },
     [](const std::string& expression) {
         // Without "~a" only the spaces are left. They are repeated in the heading and in both
         // rows, so the output is several times the input.
         const std::string spaces = expression.substr(2);
         return "\\begin{tabular}{c|c}\na & \\textasciitilde{}a" + spaces + " \\\\\n\\hline\n" +
                "0 & 1" + spaces + " \\\\\n1 & 0" + spaces + " \\\\\n\\end{tabular}\n";
     }},
    {"ManyEscapedPartsInLatex",
     {"--format", "latex", "-"},
     [] { return Repeated("~a;", LongSize / 2, "a"); },
     [](const std::string& expression) {
         // The text is n units of "~a;" and one closing "a", 3n+1 bytes, and the integer division
         // gives n back. The table then has n+1 result columns.
         const std::size_t parts = expression.size() / 3;
         std::string table = "\\begin{tabular}{c|" + std::string(parts + 1, 'c') + "}\na";
         for (std::size_t i = 0; i < parts; ++i) {
             table += " & \\textasciitilde{}a";
         }
         table += " & a \\\\\n\\hline\n";
         for (char a : {'0', '1'}) {
             table += a;
             // ~a is 1 in the row where a is 0, and the other way round; the single last column is
             // a itself.
             for (std::size_t i = 0; i < parts; ++i) {
                 table += a == '0' ? " & 1" : " & 0";
             }
             table += std::string(" & ") + a + " \\\\\n";
         }
         return table + "\\end{tabular}\n";
     }},
    {"StepsOfManyParts",
     {"--steps", "01", "-"},
     [] { return Repeated("a;b;", LongSize, "a"); },
     [](const std::string& expression) {
         // For "01" a becomes 0 and b becomes 1. Parts that are bare digits leave no rule to
         // apply, so the road is just the substituted text, followed by the table's row.
         const std::string result = PartsResult(expression, '0', '1');
         return result + "\n01 || " + result + "\n";
     }},
    // The forms take more for each byte: 64 MB of them is refused within a gigabyte.
    {"FormsOfFourRows",
     {"--forms", "-"},
     [] { return Repeated("a+b+", LongSize / 2, "a"); },
     OrForms},
    {"FormsOfDeepGroups",
     {"--forms", "-"},
     [] { return std::string(LongSize / 3, '(') + "a+b" + std::string(LongSize / 3, ')'); },
     OrForms},
    // Far more than a gigabyte can hold: refused while it is read.
    {"FarTooLong",
     {"-"},
     [] { return Repeated("a+b+", LongSize * 4, "a"); },
     [](const std::string&) { return std::string(); }},
};

// Googletest finds this by the argument's type. Without it a failing case would be shown as the
// raw bytes of the structure.
void PrintTo(const TLongExpressionCase& c, std::ostream* out) {
    *out << c.Name;
}

// Ends right at the bracket, so the number of megabytes begins at MemoryRefusal.size() in the
// line, and the tests parse it from there.
const std::string MemoryRefusal =
    "analizator-cli: wyrażenie jest za długie dla dostępnej pamięci (";

// An empty fixture whose only work is to carry the parameter; the cases come from the
// instantiation below.
class CliLongExpression : public testing::TestWithParam<TLongExpressionCase> {};

} // namespace

// Whatever its shape, a 64 MB expression within a gigabyte of address space is either made
// whole and right, or refused before its first row with one line and status 4; never ended
// by a signal or cut.
TEST_P(CliLongExpression, TableOrRefusalWithinAGigabyte) {
#if defined(__SANITIZE_ADDRESS__)
    // GCC announces the sanitizer by a macro, Clang through __has_feature. The second has to sit
    // in an #if of its own, because a compiler without it could not parse the call even behind a
    // defined() check on the same line.
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space: a limit on it "
                    "says nothing of the program's own memory";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space";
#endif
#endif
    const TLongExpressionCase& c = GetParam();
    TSpawnOptions options;
    options.Prepare = LimitToAGigabyte;
    // Kept to the end of the test, since the expected output is made from it; the copy in
    // options.Input is needed only until Spawn has written it to the file.
    std::string expression = c.Expression();
    options.Input = expression + "\n";
    TChild child = Spawn(c.Arguments, options);
    ASSERT_EQ(child.PrepareError, 0) << std::strerror(child.PrepareError);
    ASSERT_EQ(child.ExecError, 0) << std::strerror(child.ExecError);
    // clear alone would keep the capacity. Giving it back matters here, as the real and the
    // expected output, each possibly hundreds of megabytes, are about to be held at once.
    options.Input.clear();
    options.Input.shrink_to_fit();
    TProcessResult result = Collect(child, seconds(120));
    ASSERT_FALSE(result.TimedOut);
    ASSERT_EQ(result.Signal, 0) << "ended by signal " << result.Signal;
    // Either outcome is right, because how much fits depends on the build. A refusal must still be
    // consistent with itself, which the checks below establish.
    if (result.Status == 4 && result.Err.starts_with(MemoryRefusal)) {
        // The line names the memory and the longest expression it holds, which this one exceeds.
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
        // stoul stops at the first character that is not a digit, so " MB" after the number does
        // no harm.
        const std::size_t megabytes = std::stoul(result.Err.substr(MemoryRefusal.size()));
        EXPECT_LE(megabytes, 1024u);
        // The length that would fit follows the last " do ", four characters, and is given in KB.
        // An expression no longer than this should have been accepted, hence the strict comparison
        // with the number times 1024.
        const std::size_t at = result.Err.rfind(" do ");
        ASSERT_NE(at, std::string::npos) << result.Err;
        EXPECT_GT(expression.size(), std::stoul(result.Err.substr(at + 4)) * 1024) << result.Err;
        return;
    }
    // This case is 256 MiB long and has to take the refusal branch; arriving here means that the
    // program claimed to have read it.
    EXPECT_NE(std::string(c.Name), "FarTooLong") << "status " << result.Status;
    ASSERT_EQ(result.Status, 0) << result.Err.substr(0, 300);
    EXPECT_EQ(result.Err, "");
    const std::string expected = c.Output(expression);
    // Sizes first, then a comparison inside EXPECT_TRUE: EXPECT_EQ on the texts would print
    // hundreds of megabytes when they differ.
    ASSERT_EQ(result.Out.size(), expected.size());
    EXPECT_TRUE(result.Out == expected) << "the output differs from the expected one";
}

INSTANTIATE_TEST_SUITE_P(Shapes, CliLongExpression, testing::ValuesIn(LongExpressionCases),
                         [](const testing::TestParamInfo<TLongExpressionCase>& info) {
                             return std::string(info.param.Name);
                         });

// A row that LaTeX escapes to sixteen times its length, sixteen of them, taken within a
// gigabyte: the escaped row is held once, as the estimate counts it, not grown into twice
// its size while the table runs. Its 9 GB go to /dev/null.
TEST(CliMemory, RowsEscapedManyTimesTheirLengthFitTheEstimate) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space";
#endif
#endif
    // Four variables make sixteen rows. A backslash becomes \textbackslash{} in LaTeX, 16 bytes
    // for one, so 34 MiB of them give rows of 544 MiB each: one copy fits into a gigabyte, two
    // would not.
    TSpawnOptions options;
    options.Prepare = LimitToAGigabyte;
    options.Input = "abcd";
    options.Input.append(std::size_t{34} << 20, '\\');
    options.Input += '\n';
    options.Stdout = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(options.Stdout, 0) << std::strerror(errno);
    TChild child = Spawn({"--format", "latex", "-"}, options);
    // The child has its own copy as descriptor 1, so the parent's can go before any assertion
    // leaves the function.
    close(options.Stdout);
    ASSERT_EQ(child.PrepareError, 0) << std::strerror(child.PrepareError);
    ASSERT_EQ(child.ExecError, 0) << std::strerror(child.ExecError);
    TProcessResult result = Collect(child, seconds(240));
    ASSERT_FALSE(result.TimedOut);
    ASSERT_EQ(result.Signal, 0) << "ended by signal " << result.Signal;
    // A build whose own needs leave too little room may refuse the expression. That is a proper
    // answer; what must not happen is a table broken off halfway.
    if (result.Status == 4 && result.Err.starts_with(MemoryRefusal)) {
        return;
    }
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Err, "");
}

namespace {

// A format and the character its cells grow the most by, as UTF-8.
struct TEscapeCase {
    const char* Format;
    const char* Character;
};

void PrintTo(const TEscapeCase& c, std::ostream* out) {
    *out << c.Format;
}

const TEscapeCase EscapeCases[] = {
    {"markdown", "\\"}, {"csv", "\""}, {"tsv", "\\"}, {"json", "\x01"}, {"latex", "\\"},
};

// What the program wrote to standard output, counted as it came rather than held.
struct TCountedRun {
    // Its Out stays empty: standard output went to the pipe of RunCounted and was counted there.
    TProcessResult Result;
    // 64 bits wide, because the tables counted here run to gigabytes.
    std::uint64_t Size = 0;
    std::string Head;
    std::string Tail;
};

// Enough of each end to see that the table starts and closes properly without storing it.
constexpr std::size_t KeptEnds = 256;

// Runs the program with standard output on a pipe of its own, counted by a thread while Collect
// watches standard error and the time limit. `options` is taken by value because its Stdout is set
// here. The caller gets sizes and ends instead of the text.
TCountedRun RunCounted(const std::vector<std::string>& arguments, TSpawnOptions options) {
    TCountedRun run;
    int out[2];
    EXPECT_TRUE(CloseOnExecPipe(out));
    options.Stdout = out[1];
    TChild child = Spawn(arguments, options);
    // Besides the program this is the only write end. Left open, the reader would wait for ever
    // for the end of the data.
    close(out[1]);
    // The reading needs its own thread: Collect reads standard error only, and the program would
    // block as soon as the pipe was full. When the start failed no writer is left, the first read
    // returns 0 and the thread ends at once.
    std::thread reader([&] {
        char buffer[1 << 16];
        ssize_t n = 0;
        while ((n = read(out[0], buffer, sizeof buffer)) != 0) {
            if (n < 0) {
                if (errno == EINTR) {
                    continue;
                }
                break;
            }
            const std::string_view piece(buffer, static_cast<std::size_t>(n));
            if (run.Head.size() < KeptEnds) {
                run.Head.append(piece.substr(0, KeptEnds - run.Head.size()));
            }
            // A sliding window: the piece is appended and the front cut so that the last 256 bytes
            // remain. This also works when a piece is shorter than the window.
            run.Tail.append(piece);
            if (run.Tail.size() > KeptEnds) {
                run.Tail.erase(0, run.Tail.size() - KeptEnds);
            }
            run.Size += piece.size();
        }
        close(out[0]);
    });
    EXPECT_EQ(child.PrepareError, 0) << std::strerror(child.PrepareError);
    EXPECT_EQ(child.ExecError, 0) << std::strerror(child.ExecError);
    run.Result = Collect(child, seconds(240));
    // The thread writes into `run` by reference, so it must be finished before `run` is returned.
    reader.join();
    return run;
}

// "abcd" and `count` times the character, one line.
std::string EscapedInput(const TEscapeCase& c, std::size_t count) {
    // count is a number of characters, not bytes. The four letters in front make a table of
    // sixteen rows, whose results all carry the escaped characters.
    return "abcd" + Repeated(c.Character, count * std::strlen(c.Character)) + "\n";
}

class CliEscapedRowsAtTheLimit : public testing::TestWithParam<TEscapeCase> {};

} // namespace

// Rows of the characters each format escapes the most, as long as the memory estimate admits
// within a gigabyte: the whole table is written, the same bytes as without a limit; never a
// table cut short for want of memory.
TEST_P(CliEscapedRowsAtTheLimit, TheLongestAdmittedTextIsWrittenWhole) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of shadow address space";
#endif
#endif
    const TEscapeCase& c = GetParam();
    const std::vector<std::string> arguments{"--format", c.Format, "-"};
    TSpawnOptions limited;
    limited.Prepare = LimitToAGigabyte;
    // Far more than the limit: the refusal names the longest text it admits.
    limited.Input = EscapedInput(c, std::size_t{128} << 20);
    // The probe must be refused. Its message gives the program's own limit for this format, so the
    // test adapts to the build and hard-codes no length.
    TChild probe = Spawn(arguments, limited);
    TProcessResult refusal = Collect(probe, seconds(120));
    ASSERT_EQ(refusal.Status, 4) << refusal.Err.substr(0, 300);
    ASSERT_TRUE(refusal.Err.starts_with(MemoryRefusal)) << refusal.Err.substr(0, 300);
    const std::size_t at = refusal.Err.rfind(" do ");
    ASSERT_NE(at, std::string::npos) << refusal.Err;
    const std::size_t longest = std::stoul(refusal.Err.substr(at + 4)) * 1024;
    // A sanity check: a limit below 16 MiB would make the run below too small to prove anything
    // about memory.
    ASSERT_GT(longest, std::size_t{16} << 20) << refusal.Err;
    // The four letters "abcd" count towards the length as well. The rest is the number of escaped
    // characters, one byte each.
    const std::size_t count = longest - 4;

    // The table's size grows by the same bytes for each character more: two small tables
    // made without a limit tell it for any count.
    std::uint64_t sizes[3] = {};
    std::string head, tail;
    for (std::size_t i = 0; i < 3; ++i) {
        TSpawnOptions small;
        small.Input = EscapedInput(c, 1000 * (i + 1));
        TCountedRun run = RunCounted(arguments, small);
        ASSERT_EQ(run.Result.Status, 0) << run.Result.Err;
        sizes[i] = run.Size;
        head = run.Head;
        tail = run.Tail;
    }
    const std::uint64_t perCharacter = (sizes[1] - sizes[0]) / 1000;
    // Equal steps show that the size is a straight line in the count, and the next check that the
    // growth per character is a whole number. Without both, the size computed for millions of
    // characters would be a guess.
    ASSERT_EQ(sizes[2] - sizes[1], sizes[1] - sizes[0]);
    ASSERT_EQ((sizes[1] - sizes[0]) % 1000, 0u);

    limited.Input = EscapedInput(c, count);
    TCountedRun run = RunCounted(arguments, limited);
    limited.Input.clear();
    ASSERT_FALSE(run.Result.TimedOut);
    ASSERT_EQ(run.Result.Signal, 0) << "ended by signal " << run.Result.Signal;
    EXPECT_EQ(run.Result.Status, 0) << run.Result.Err.substr(0, 300);
    EXPECT_EQ(run.Result.Err, "");
    // sizes[0] already holds 1000 characters, so just the rest is added: for 5000 it would be
    // sizes[0] plus 4000 times the growth. A table cut short by even one byte misses this number.
    EXPECT_EQ(run.Size, sizes[0] + perCharacter * (count - 1000));
    // The beginning and the end must look as in a small table. The tail is the same for both
    // because the last row ends in thousands of equal characters.
    EXPECT_EQ(run.Head.substr(0, 32), head.substr(0, 32));
    EXPECT_EQ(run.Tail, tail);
}

INSTANTIATE_TEST_SUITE_P(Formats, CliEscapedRowsAtTheLimit, testing::ValuesIn(EscapeCases),
                         [](const testing::TestParamInfo<TEscapeCase>& info) {
                             return std::string(info.param.Format);
                         });

namespace {

// A fresh directory under /tmp, removed with all it holds.
class TTempDirectory {
public:
    TTempDirectory() {
        // mkdtemp replaces the X's in place, so it needs a writable array and not a literal. The
        // directory it makes is open to its owner alone, which the test with another user has to
        // change.
        char made[] = "/tmp/analizator-cli-test-XXXXXX";
        EXPECT_NE(mkdtemp(made), nullptr) << std::strerror(errno);
        Path = made;
    }
    ~TTempDirectory() {
        std::error_code ignored;
        // The overload with an error code does not throw, which a destructor must not do; a
        // directory left in /tmp fails no test.
        std::filesystem::remove_all(Path, ignored);
    }
    // A copy would have the same Path, and whichever object died first would delete the directory
    // under the other.
    TTempDirectory(const TTempDirectory&) = delete;
    TTempDirectory& operator=(const TTempDirectory&) = delete;

    // Joins by text and returns a string, since the paths go into argument lists and into the
    // messages expected from the program.
    std::string operator/(std::string_view name) const { return Path + "/" + std::string(name); }

    std::string Path;
};

// A file that is missing or cannot be opened gives an empty text, no error. The comparisons with a
// table's text still catch it, because no expected table is empty.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Replaces whatever the file held. The ASSERT leaves this function only, so the calling test goes
// on after a failure, which is recorded all the same.
void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

// Every entry of a directory tree with what it holds: a file's bytes, a link's target, a
// directory's mark; equal snapshots mean nothing was added, removed or changed.
std::map<std::string, std::string> Snapshot(const std::string& directory) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        std::string name = entry.path().lexically_relative(directory).string();
        // The link has to be asked about first: is_directory and is_regular_file follow links, and
        // a link to a file would be recorded as a second copy of that file.
        if (entry.is_symlink()) {
            entries[name] = "-> " + std::filesystem::read_symlink(entry.path()).string();
        } else if (entry.is_directory()) {
            entries[name] = "<directory>";
        } else if (entry.is_regular_file()) {
            entries[name] = ReadFile(entry.path().string());
        } else {
            // Pipes and devices are marked, not read: opening a pipe that has no writer would
            // block the test.
            entries[name] = "<special>";
        }
    }
    return entries;
}

// Looks at one level only, and lists names that begin with a dot too, so a temporary file left
// beside the target is seen.
std::set<std::string> Names(const std::string& directory) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The exact line for a file that could not be written, always with status 3. Tests give the path
// as they passed it and the cause in words.
std::string WriteFailure(const std::string& path, const std::string& cause) {
    return "analizator-cli: nie można zapisać pliku „" + path + "”: " + cause + "\n";
}

// The table as standard output gets it; the reference for what a file must hold.
std::string StandardOutput(const std::vector<std::string>& arguments) {
    TProcessResult result = RunCli(arguments);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_FALSE(result.Out.empty());
    return result.Out;
}

// Returns a longer copy and leaves the caller's list alone, so the same arguments can serve once
// for standard output and once with -o. The addition comes after the expression, which the program
// accepts.
std::vector<std::string> With(std::vector<std::string> arguments,
                              std::initializer_list<std::string> more) {
    arguments.insert(arguments.end(), more);
    return arguments;
}

// Where the file goes until it is complete: unnamed, where the kernel and the file system
// offer it; named beside the target elsewhere.
enum class TTemporary { Unnamed, Named };

// The signal's name without "SIG", as a test's name may hold it.
std::string SignalName(int signal) {
    switch (signal) {
    case SIGINT:
        return "INT";
    case SIGTERM:
        return "TERM";
    case SIGHUP:
        return "HUP";
    case SIGQUIT:
        return "QUIT";
    case SIGKILL:
        return "KILL";
    default:
        return std::to_string(signal);
    }
}

const char* TemporaryName(TTemporary temporary) {
    return temporary == TTemporary::Unnamed ? "Unnamed" : "Named";
}

// Whether a file without a name can be made in `directory`.
bool UnnamedFilesIn(const std::string& directory) {
#if defined(O_TMPFILE)
    // Tries it for real, because the answer depends on the kernel and on the file system of this
    // very directory. The file has no name, so closing it is all the cleaning up there is.
    int descriptor = open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (descriptor >= 0) {
        close(descriptor);
        return true;
    }
#endif
    return false;
}

// Run in the child: every open asking for a file without a name fails as on a file system
// that has none (EOPNOTSUPP), so that the program must take its named way.
int RefuseUnnamedFiles() {
#if defined(__linux__) && defined(__x86_64__)
    // Ordinary opens of a directory carry O_DIRECTORY too, and the test in the filter is true when
    // any of the given bits is set. With the full O_TMPFILE value it would refuse those as well.
    constexpr unsigned Unnamed = 020000000; // __O_TMPFILE without O_DIRECTORY
    // Another architecture is allowed at once, since the numbers of its calls differ. For openat
    // the flags are the third argument; the jump of 2 skips the branch for open, whose flags are
    // the second. Both meet at the bit test, which answers EOPNOTSUPP when the bit is set. Any
    // other call jumps 3 ahead, straight to the last ALLOW. The jump counts are relative to the
    // next statement, so inserting one means recounting them.
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_openat, 0, 2),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])),
        BPF_STMT(BPF_JMP | BPF_JA | BPF_K, 2),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_open, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[1])),
        // The flags' low word, little-endian.
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, Unnamed, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    // Without no_new_privs only a privileged process may install a filter. The filter stays
    // through exec, so the program itself runs under it.
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        return errno;
    }
    return 0;
#else
    // Callers take ENOSYS as "cannot be arranged on this system" and skip the case, while any
    // other error fails the test.
    return ENOSYS;
#endif
}

// Run in the child: what the caller set up for the signals that end a program no longer
// holds, and SIGQUIT leaves no core file.
int DefaultSignalsWithoutCore() {
    // A signal ignored by whoever started the tests, as nohup does with SIGHUP, would stay ignored
    // through fork and exec, and the program would then survive the signal the test sends.
    rlimit core{0, 0};
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        if (std::signal(signal, SIG_DFL) == SIG_ERR) {
            return errno;
        }
    }
    return setrlimit(RLIMIT_CORE, &core) == 0 ? 0 : errno;
}

// The size of the largest file in `directory`, named or not, that `pid` holds open; -1 when
// it holds none.
long long FileBeingWritten(pid_t pid, const std::string& directory) {
    // The links in /proc/<pid>/fd cover files without a name too: the target of such a link still
    // begins with the directory, followed by a made-up name. That is how a test sees the program
    // write before anything appears in the directory.
    const std::string descriptors = "/proc/" + std::to_string(pid) + "/fd";
    long long largest = -1;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
        std::error_code ignored;
        const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        struct stat info {};
        // stat on the link in /proc reaches the open file itself, so it gives the size even when
        // no path leads there. The slash after the directory keeps a neighbour whose name merely
        // begins the same from matching.
        if (target.starts_with(directory + "/") && stat(entry.path().c_str(), &info) == 0 &&
            S_ISREG(info.st_mode)) {
            largest = std::max<long long>(largest, info.st_size);
        }
    }
    return largest;
}

// The state letter of `pid` in /proc ('R', 'S', 'T', 'Z', ...), or 0 when it is not there.
char ProcessState(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // "pid (name) S ...": the state follows the name's closing parenthesis.
    std::size_t close = line.rfind(')');
    return close == std::string::npos || close + 2 >= line.size() ? '\0' : line[close + 2];
}

// Waits until `pid` writes a file in `directory` of at least `bytes`; false when `bound`
// passed first or the process ended.
bool WaitForFileBeingWritten(pid_t pid, const std::string& directory, long long bytes,
                             seconds bound) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        // No file open yet gives -1, which is below any size asked for, so the wait simply goes
        // on.
        if (FileBeingWritten(pid, directory) >= bytes) {
            return true;
        }
        // An ended child stays a zombie until it is reaped, and only Collect does that later. So
        // 'Z' is a reliable sign, and the pid cannot have passed to another process.
        if (ProcessState(pid) == 'Z') {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Stops `pid` and waits until it has stopped (or ended); false when it did not within
// `bound`.
bool StopProcess(pid_t pid, seconds bound) {
    // kill returns before the process has really stopped, so the state is watched. Only after 'T'
    // can the caller look at files and names without them changing under its eyes.
    kill(pid, SIGSTOP);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < deadline) {
        const char state = ProcessState(pid);
        if (state == '\0') {
            return false;
        }
        // A process that ended first counts as success here; the caller tells the two apart by
        // checking whether the file is already in place.
        if (state == 'T' || state == 'Z') {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

#if defined(__linux__)
// Run in the child: a mount namespace of its own, so that what it mounts stays its own.
int OwnMounts() {
    // Needs privileges, so callers treat an error as "not possible here". Making every mount
    // private comes second and is necessary: where mounts are shared, as many systems have them, a
    // new mount would otherwise spread back to the machine.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) {
        return errno;
    }
    return 0;
}
#endif

} // namespace

// A small PLA file: two inputs, two outputs, a don't-care in each.
const std::string SmallPla = "# two outputs\n.i 2\n.o 2\n.ob s t\n00 10\n01 01\n11 -1\n10 1-\n.e\n";
// The same content in the program's row order, where 10 comes before 01 and 11; the file lists its
// rows differently. The first digit after the bars is output s, the second t, and '-' is a
// don't-care.
const std::string SmallPlaTable = "00 || 1;0\n10 || 1;-\n01 || 0;1\n11 || -;1\n";

TEST(CliPla, TableFromAFileOrStandardInput) {
    TTempDirectory directory;
    const std::string path = directory / "small.pla";
    WriteFile(path, SmallPla);
    TProcessResult file = RunCli({"--pla", path});
    EXPECT_EQ(file.Out, SmallPlaTable);
    EXPECT_EQ(file.Err, "");
    EXPECT_EQ(file.Status, 0);
    EXPECT_EQ(RunCli({"--pla=-"}, SmallPla).Out, SmallPlaTable);
    EXPECT_EQ(RunCli({"--pla", "-", "--format", "csv"}, SmallPla).Out,
              "a,b,s,t\r\n0,0,1,0\r\n1,0,1,-\r\n0,1,0,1\r\n1,1,-,1\r\n");
    // Written as its minterms and read back: the same table.
    TProcessResult written = RunCli({"--pla", path, "--format", "pla"});
    EXPECT_EQ(written.Status, 0) << written.Err;
    // Written with .type fr, which states ones and zeros explicitly, so every one of the four rows
    // appears and a don't-care stays '-'. Reading it back must give the table it came from.
    EXPECT_EQ(written.Out, ".i 2\n.o 2\n.ob s t\n.type fr\n.p 4\n00 10\n10 1-\n01 01\n11 -1\n.e\n");
    EXPECT_EQ(RunCli({"--pla", "-"}, written.Out).Out, SmallPlaTable);
}

// An expression's table written as a PLA file reads back as the very table.
TEST(CliPla, ExpressionTableWrittenAsPla) {
    for (const std::string expression : {"a^b;ab", "ab+~ac+bc;a=c;1", "x>y"}) {
        SCOPED_TRACE(expression);
        TProcessResult pla = RunCli({"--format", "pla", expression});
        EXPECT_EQ(pla.Status, 0) << pla.Err;
        EXPECT_TRUE(pla.Out.find(".type fr\n") != std::string::npos) << pla.Out;
        // Compared as text tables, which hold no names, so the check is about the values and the
        // order of the rows.
        EXPECT_EQ(RunCli({"--pla", "-"}, pla.Out).Out, RunCli({expression}).Out);
    }
    EXPECT_EQ(RunCli({"--format=pla", "a^b;ab"}).Out,
              ".i 2\n.o 2\n.ilb a b\n.ob a^b ab\n.type fr\n.p 4\n00 00\n10 10\n01 10\n11 01\n.e\n");
    // ~~a leaves something over: for a=1 the text is ~~1, the rule for ~0 finds nothing, then ~1
    // becomes 0 and ~0 remains. That is neither 0 nor 1, and PLA has no way to write it.
    TProcessResult leftover = RunCli({"--format", "pla", "a;~~a"});
    EXPECT_EQ(leftover.Status, 2);
    EXPECT_EQ(leftover.Out, "");
    EXPECT_EQ(leftover.Err, "analizator-cli: Plik PLA nie powstał: wynik wiersza 1 to „~0”, a PLA "
                            "zapisuje tylko 0 i 1.\n");
    // The letters a to u are 21 variables, one more than the format is written for.
    TProcessResult wide = RunCli({"--format", "pla", "abcdefghijklmnopqrstu"});
    EXPECT_EQ(wide.Status, 2);
    EXPECT_EQ(wide.Err, "analizator-cli: Plik PLA zapisuje się dla najwyżej 20 zmiennych i 64 "
                        "wyrażeń; tu jest 21 zmiennych i 1 wyrażenie.\n");
    EXPECT_EQ(RunCli({"--format", "pla", "(a"}).Status, 1);
}

TEST(CliPla, InputNamesThatAreNotLettersBecomeLetters) {
    // The names y and x are single letters, so they become the variables in the order given. The
    // names in<0> and in<1> cannot, so a and b stand in for them, and standard error says which is
    // which. That is a notice, not an error: the status is 0 and the table is complete.
    TProcessResult named =
        RunCli({"--pla", "-", "--format", "tsv"}, ".i 2\n.o 1\n.ilb y x\n11 1\n");
    EXPECT_EQ(named.Out, "y\tx\tf0\n0\t0\t0\n1\t0\t0\n0\t1\t0\n1\t1\t1\n");
    EXPECT_EQ(named.Err, "");
    TProcessResult lettered = RunCli({"--pla", "-"}, ".i 2\n.o 1\n.ilb in<0> in<1>\n11 1\n");
    EXPECT_EQ(lettered.Status, 0);
    EXPECT_EQ(lettered.Out, "00 || 0\n10 || 0\n01 || 0\n11 || 1\n");
    EXPECT_EQ(lettered.Err, "analizator-cli: Nazwy wejść z .ilb nie są różnymi pojedynczymi "
                            "literami; zmienne to: a = in<0>, b = in<1>.\n");
}

// Each output's forms are those of its column given by --minterms with its don't-cares.
TEST(CliPla, FormsOfEveryOutputWithItsDontCares) {
    TProcessResult forms = RunCli({"--pla", "-", "--forms"}, SmallPla);
    EXPECT_EQ(forms.Status, 0) << forms.Err;
    // Read off SmallPla with the first input as the lowest bit: s is 1 in rows 0 and 1 and free in
    // row 3, t is 1 in rows 2 and 3 and free in row 1. The forms of the file must equal those of
    // the columns typed in by hand.
    const std::string s = RunCli({"--vars", "ab", "--minterms", "0,1", "--dont-cares", "3"}).Out;
    const std::string t = RunCli({"--vars", "ab", "--minterms", "2,3", "--dont-cares", "1"}).Out;
    EXPECT_EQ(forms.Out, "Wyjście s\n" + s + "\nWyjście t\n" + t +
                             "\nMinimalna wspólna postać alternatywna (2 iloczyny, 2 literały)\n"
                             "Wyjście s: ~b\nWyjście t: b\n");
    EXPECT_NE(s.find("Obojętne: 3\n"), std::string::npos) << s;
    TProcessResult json = RunCli({"--pla", "-", "--forms=minimal", "--format", "json"}, SmallPla);
    EXPECT_EQ(json.Out,
              "{\"variables\":[\"a\",\"b\"],\"expressions\":[\n"
              "{\"output\":\"s\",\"expression\":null,\"dont_cares\":[3],\"minimal\":\"~b\","
              "\"proven\":true,\"minimal_products\":1,\"minimal_literals\":1},\n"
              "{\"output\":\"t\",\"expression\":null,\"dont_cares\":[1],\"minimal\":\"b\","
              "\"proven\":true,\"minimal_products\":1,\"minimal_literals\":1}\n]}\n");
}

// The shared cover, written as PLA, reads back as the file's table on every row it cares about.
TEST(CliPla, SharedCoverWrittenAsPla) {
    const std::string file =
        ".i 3\n.o 2\n.ilb x y z\n.ob f g\n11- 10\n1-1 01\n011 11\n000 -0\n.e\n";
    TProcessResult json = RunCli({"--pla", "-", "--forms=shared", "--format", "json"}, file);
    EXPECT_EQ(json.Status, 0) << json.Err;
    EXPECT_EQ(json.Out, "{\"variables\":[\"x\",\"y\",\"z\"],\"expressions\":[\n],\"shared\":"
                        "{\"products\":[\"xy\",\"xz\",\"yz\"],\"outputs\":[[0,2],[1,2]],"
                        "\"proven\":true,\"products_count\":3,\"literals\":6}}\n");
    TProcessResult cover = RunCli({"--pla", "-", "--forms=shared", "--format", "pla"}, file);
    EXPECT_EQ(cover.Status, 0) << cover.Err;
    // Three products instead of four cubes. In the output part a 1 says that the output uses the
    // product: yz, the third, has 11 because f and g share it.
    EXPECT_EQ(cover.Out,
              ".i 3\n.o 2\n.ilb x y z\n.ob f g\n.type f\n.p 3\n11- 10\n1-1 01\n-11 11\n.e\n");
    const std::string table = RunCli({"--pla", "-"}, file).Out;
    const std::string back = RunCli({"--pla", "-"}, cover.Out).Out;
    ASSERT_EQ(table.size(), back.size());
    // The cover settles the free rows one way or the other, so a difference is allowed only where
    // the file's own table has '-'.
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_TRUE(table[i] == back[i] || table[i] == '-') << i << "\n" << table << back;
    }
    TProcessResult text = RunCli({"--pla", "-", "--forms=shared"}, file);
    EXPECT_EQ(text.Out, "Minimalna wspólna postać alternatywna (3 iloczyny, 6 literałów)\n"
                        "Wyjście f: xy+yz\nWyjście g: xz+yz\n");
}

TEST(CliPla, BadFilesAreRefusedWithOneLineAndNothingWritten) {
    const std::pair<std::string, std::string> cases[] = {
        {".i 21\n.o 1\n", "wiersz 1: 21 to za dużo wejść"},
        {".i 2\n.o 1\n\n011 1\n", "wiersz 4: kostka ma 4 znaki zamiast 3."},
        {".i 2\n.o 1\n0x 1\n", "wiersz 3: znak „x” na pozycji 1 nie należy do części wejść"},
        {"# multiple-valued\n.mv 4 0 2 2\n", "wiersz 2: pliki wielowartościowe (.mv)"},
        {".i 2\n01 1\n", "wiersz 2: kostka przed .o"},
        {std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         "wiersz 1: kostka przed .i"},
    };
    TTempDirectory directory;
    const std::string target = directory / "out.txt";
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(line);
        // The target is named with -o so that the test also sees whether a refused input still
        // creates a file; the directory has to stay empty, without even a temporary one.
        TProcessResult result = RunCli({"--pla", "-", "-o", target}, text);
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Out, "");
        EXPECT_TRUE(result.Err.starts_with("analizator-cli: Plik PLA, " + line)) << result.Err;
        EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 1) << result.Err;
        EXPECT_TRUE(Names(directory.Path).empty());
    }
    // A path that is missing and one that is a directory are wrong input like a malformed file,
    // hence status 2 and not the 3 of a failed write.
    TProcessResult missing = RunCli({"--pla", directory / "none.pla"});
    EXPECT_EQ(missing.Status, 2);
    EXPECT_EQ(missing.Out, "");
    TProcessResult folder = RunCli({"--pla", directory.Path});
    EXPECT_EQ(folder.Status, 2);
    EXPECT_EQ(folder.Out, "");
}

TEST(CliPla, WrongCallsGetOneLine) {
    // No f.pla exists here. The refusal with the hint to --help therefore has to come from the
    // options alone, before the file is opened.
    const std::vector<std::string> calls[] = {
        {"--pla", "f.pla", "a+b"},
        {"--pla", "f.pla", "--vars", "ab"},
        {"--pla", "f.pla", "--pla", "g.pla"},
        {"--pla", "f.pla", "--minterms", "1"},
        {"--pla", "f.pla", "--dont-cares", "1"},
        {"--pla", "f.pla", "--dont-cares-where", "a"},
        {"--pla", "f.pla", "--steps", "00"},
        {"--format", "pla", "--steps", "0", "a"},
        {"--pla", "f.pla", "--forms", "--format", "pla"},
        {"--pla"},
    };
    for (const std::vector<std::string>& call : calls) {
        SCOPED_TRACE(call.back());
        TProcessResult result = RunCli(call);
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Out, "");
        EXPECT_TRUE(result.Err.ends_with("\nWięcej: analizator-cli --help\n")) << result.Err;
        EXPECT_EQ(std::count(result.Err.begin(), result.Err.end(), '\n'), 2) << result.Err;
    }
}

TEST(CliOutput, FileHoldsExactlyWhatStandardOutputGets) {
    // The umask can be read only by setting it, so it is changed and put back at once. The mode of
    // each new file is compared with it further down.
    mode_t mask = umask(0);
    umask(mask);
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Name;
    } const cases[] = {
        {{"ab+c"}, "table.txt"},
        // Polish letters take the converting path.
        {{"ą+a;b"}, "ą.txt"},
        {{"--format", "csv", "a ,\"|&ą;b^%#_{}\\<>"}, "table.csv"},
        {{"--format=tsv", "x~$ ł\tż;y"}, "table.tsv"},
        {{"--format", "markdown", "--vars", "*a", "a*b"}, "table.md"},
        {{"--format", "latex", "a?b;a"}, "table.tex"},
        {{"--format", "json", "abcd+e"}, "table.json"},
        // Many blocks, formatted on several workers, must reach the file in order.
        {{"--format", "json", "abcdefghijklmnop+q"}, "big.json"},
        {{"abcdefghijklmnop+q;a^q"}, "big.txt"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string expected = StandardOutput(c.Arguments);
        TTempDirectory directory;
        const std::string target = directory / c.Name;
        TProcessResult result = RunCli(With(c.Arguments, {"-o", target}));
        EXPECT_EQ(result.Status, 0);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Err, "");
        EXPECT_TRUE(ReadFile(target) == expected) << "the file differs from standard output";
        // Exactly one name in the directory: the file itself, and no temporary one beside it.
        EXPECT_EQ(Names(directory.Path), std::set<std::string>{c.Name});
        // As any new file, not the temporary file's private mode.
        struct stat info {};
        ASSERT_EQ(stat(target.c_str(), &info), 0);
        // A temporary file is usually made readable to its owner alone; the finished one must have
        // what any program's new file gets, 0644 under a umask of 022.
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    }
}

TEST(CliOutput, ReplacesAnExistingFile) {
    const std::vector<std::string> arguments{"--format", "csv", "ab+c;a^b"};
    const std::string expected = StandardOutput(arguments);
    for (const char* option : {"--output", "--output=", "-o"}) {
        SCOPED_TRACE(option);
        TTempDirectory directory;
        const std::string target = directory / "table.csv";
        // Longer than the table: what the old file held beyond it must not remain.
        WriteFile(target, std::string(100000, 'x'));
        std::vector<std::string> call = arguments;
        // The spelling with '=' takes the path in the same argument, the other two in the next
        // one.
        if (std::string_view(option).ends_with('=')) {
            call.push_back(option + target);
        } else {
            call.insert(call.end(), {option, target});
        }
        TProcessResult result = RunCli(call);
        EXPECT_EQ(result.Status, 0) << result.Err;
        EXPECT_EQ(result.Err, "");
        EXPECT_EQ(Snapshot(directory.Path),
                  (std::map<std::string, std::string>{{"table.csv", expected}}));
    }
}

// The link must still be a link afterwards. Putting the new file in place under the name given,
// without following it, would turn link.md into a plain file and leave the real one old.
TEST(CliOutput, ThroughASymbolicLinkReplacesTheFileItNames) {
    const std::vector<std::string> arguments{"--format", "markdown", "a+b"};
    const std::string expected = StandardOutput(arguments);
    TTempDirectory directory;
    std::filesystem::create_directory(directory / "real");
    WriteFile(directory / "real/table.md", "stary plik\n");
    // Relative to the link's own directory, which is not the test's working directory.
    std::filesystem::create_symlink("real/table.md", directory / "link.md");
    TProcessResult result = RunCli(With(arguments, {"-o", directory / "link.md"}));
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(Snapshot(directory.Path), (std::map<std::string, std::string>{
                                            {"link.md", "-> real/table.md"},
                                            {"real", "<directory>"},
                                            {"real/table.md", expected},
                                        }));
}

// For every way a run with -o can fail, checks the status, the message and above all that the
// directory is the same before and after, with the old table.csv still holding its text. Each case
// gets a fresh directory, and some run the child under a special limit, user or mount.
TEST(CliOutput, FailuresLeaveEverythingAsItWas) {
    const std::string usage = "\nWięcej: analizator-cli --help\n";
    // Writes past a few KiB fail with EFBIG instead of ending the process.
    const auto smallFiles = [](const std::string&) {
        rlimit size{4096, 4096};
        if (signal(SIGXFSZ, SIG_IGN) == SIG_ERR || setrlimit(RLIMIT_FSIZE, &size) != 0) {
            return errno;
        }
        return 0;
    };
    // Root may write anywhere, whatever the directory's permissions say: the write is tried
    // as a user who may not.
    const auto anotherUser = [](const std::string&) {
        // The order is forced: once the user is changed, the process may no longer change its
        // groups. When the tests do not run as root, the closed directory already keeps this user
        // out and nothing needs doing.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            return errno;
        }
        return 0;
    };
#if defined(__linux__)
    const auto readOnly = [](const std::string& directory) {
        if (int error = OwnMounts(); error != 0) {
            return error;
        }
        // Two steps, because a bind mount ignores the read-only flag when it is first made; only
        // the remount applies it. The mount sits in the child's own namespace, so the test can
        // still clean up the directory.
        if (mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                0) {
            return errno;
        }
        return 0;
    };
    const auto smallDisk = [](const std::string& directory) {
        if (int error = OwnMounts(); error != 0) {
            return error;
        }
        // The empty file system of 64 KiB covers the directory in the child's namespace only. The
        // test process goes on seeing what lies beneath it, so its snapshot stays comparable.
        return mount("analizator-test", directory.c_str(), "tmpfs", 0, "size=64k") == 0 ? 0 : errno;
    };
#endif
    struct TCase {
        const char* Name;
        std::vector<std::string> Arguments;
        // Relative to the test's directory unless it starts with '/'.
        std::string Target;
        int Status;
        // The whole of standard error, or for a usage error its first line.
        std::string Err;
        // Run in the child with the test's directory.
        std::function<int(const std::string&)> Prepare = {};
        // A Prepare that this machine may not allow (a mount, another user).
        bool MayBeImpossible = false;
    };
    // Missing and impossible targets, a full disk and odd kinds of file end with 3, a faulty
    // expression with 1 and a wrong option with 2. The cases that need a mount or another user are
    // marked as possibly impossible.
    const TCase cases[] = {
        {"missing directory", {"ab+c"}, "missing/table.csv", 3, FileErrorText(ENOENT)},
        {"a directory", {"ab+c"}, "sub", 3, FileErrorText(EISDIR)},
        {"a file as a directory", {"ab+c"}, "table.csv/x.csv", 3, FileErrorText(ENOTDIR)},
        {"a loop of symbolic links", {"ab+c"}, "loop", 3, FileErrorText(ELOOP)},
        {"too long a name", {"ab+c"}, std::string(256, 'n'), 3, FileErrorText(ENAMETOOLONG)},
        {"a directory closed to writing",
         {"ab+c"},
         "closed/table.csv",
         3,
         FileErrorText(EACCES),
         anotherUser,
         true},
#if defined(__linux__)
        {"a read-only file system", {"ab+c"}, "table.csv", 3, FileErrorText(EROFS), readOnly, true},
        // Neither an unnamed file nor a named one can be made there, and the directory is.
        {"a file system that makes no files",
         {"ab+c"},
         "/proc/table.csv",
         3,
         "system plików nie pozwala tworzyć plików w tym katalogu"},
        {"a full file system",
         {"--format", "csv", "abcdefghijklmn"},
         "table.csv",
         3,
         FileErrorText(ENOSPC),
         smallDisk,
         true},
#endif
        // Put in place of a pipe, a table would never reach its reader.
        {"a named pipe", {"ab+c"}, "fifo", 3, "to nie jest zwykły plik"},
        {"a device", {"ab+c"}, "/dev/full", 3, "to nie jest zwykły plik"},
        {"failed write",
         {"--format", "csv", "abcdefghijklmn"},
         "table.csv",
         3,
         FileErrorText(EFBIG),
         smallFiles},
        {"faulty expression, existing target", {"(a+b"}, "table.csv", 1, ParenthesesLine},
        {"faulty expression, new target",
         {"--format", "json", "a**b"},
         "new.json",
         1,
         "Dwa operatory obok siebie!\n"},
        {"unknown format",
         {"--format", "xml", "a"},
         "table.csv",
         2,
         "analizator-cli: nieznany format „xml”; dostępne: text, csv, tsv, markdown, latex, "
         "json, pla\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempDirectory directory;
        WriteFile(directory / "table.csv", "stary plik\n");
        std::filesystem::create_directory(directory / "sub");
        ASSERT_EQ(mkfifo((directory / "fifo").c_str(), 0666), 0) << std::strerror(errno);
        // A link that leads to itself, which makes following it fail with ELOOP.
        std::filesystem::create_symlink("loop", directory / "loop");
        std::filesystem::create_directory(directory / "closed");
        ASSERT_EQ(chmod((directory / "closed").c_str(), 0555), 0);
        // Open to the other user, so that only "closed" keeps it out.
        ASSERT_EQ(chmod(directory.Path.c_str(), 0755), 0);
        const std::map<std::string, std::string> before = Snapshot(directory.Path);
        const std::string target = c.Target.starts_with('/') ? c.Target : directory / c.Target;
        TSpawnOptions options;
        if (c.Prepare) {
            // Captures the case and the directory by reference. That is sound because Spawn runs
            // Prepare in the child before it returns.
            options.Prepare = [&] { return c.Prepare(directory.Path); };
        }
        TChild child = Spawn(With(c.Arguments, {"-o", target}), options);
        // Without the necessary rights the case is announced and passed over, while the rest still
        // run; a skip would end the whole test.
        if (child.PrepareError != 0 && c.MayBeImpossible) {
            std::cout << "[   NOTE   ] not tried here, " << c.Name << ": "
                      << std::strerror(child.PrepareError) << '\n';
            continue;
        }
        ASSERT_EQ(child.PrepareError, 0) << std::strerror(child.PrepareError);
        ASSERT_EQ(child.ExecError, 0) << std::strerror(child.ExecError);
        TProcessResult result = Collect(child);
        EXPECT_EQ(result.Status, c.Status);
        EXPECT_EQ(result.Out, "");
        if (c.Status == 3) {
            EXPECT_EQ(result.Err, WriteFailure(target, c.Err));
            // Every cause in Polish words, none by its number alone.
            EXPECT_EQ(result.Err.find("błąd systemu"), std::string::npos) << result.Err;
        } else if (c.Status == 2) {
            // For a usage error Err holds the first line with its '\n', and `usage` begins with
            // the same '\n'. The second comparison therefore starts one character earlier, and
            // together they cover the whole text.
            EXPECT_EQ(result.Err.substr(0, c.Err.size()), c.Err);
            EXPECT_EQ(result.Err.substr(c.Err.size() - 1), usage) << result.Err;
        } else {
            EXPECT_EQ(result.Err, c.Err);
        }
        EXPECT_EQ(Snapshot(directory.Path), before);
        if (c.Target.starts_with('/')) {
            // The absolute targets lie outside the directory of the snapshot. A named temporary
            // file begins with a dot and the target's name, so a leftover for /dev/full would be
            // called ".full." and something more.
            for (const std::string& name : Names("/dev")) {
                EXPECT_FALSE(name.starts_with(".full.")) << "left behind: /dev/" << name;
            }
        }
    }
}

TEST(CliOutput, OutOfMemoryLeavesNoFile) {
    TTempDirectory directory;
    const std::string target = directory / "table.txt";
    WriteFile(target, "stary plik\n");
    const std::map<std::string, std::string> before = Snapshot(directory.Path);
    TSpawnOptions options;
    options.Environment = {"MALLOC_ARENA_MAX=1"};
    options.Prepare = LeaveNoRoomForLongRows;
    // As in the test without a file: a small table must succeed under these limits, here written
    // with -o, before a failure on the long line means anything.
    TChild control = Spawn({"-o", directory / "small.txt", "ab+c"}, options);
    ASSERT_EQ(control.PrepareError, 0) << std::strerror(control.PrepareError);
    TProcessResult small = Collect(control);
    if (small.Status != 0 || ReadFile(directory / "small.txt") != AbPlusCTable) {
        GTEST_SKIP() << "this build cannot write a small table within 14 MiB: status "
                     << small.Status << ", " << small.Err;
    }
    // Taken away so that the directory is again what `before` recorded.
    std::filesystem::remove(directory / "small.txt");

    options.Input = FiftyTwoLetters + std::string(1 << 20, ' ') + "\n";
    TChild child = Spawn({"-o", target, "-"}, options);
    TProcessResult result = Collect(child, seconds(20));
    EXPECT_FALSE(result.TimedOut);
    EXPECT_EQ(result.Status, 4);
    EXPECT_TRUE(result.Err.starts_with("analizator-cli: wyrażenie jest za długie")) << result.Err;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(Snapshot(directory.Path), before);
}

namespace {

// A product of 30000 letters: its road, each step a little shorter, is about 900 MB long.
std::string LongProduct() {
    // 30000 letters and 29999 signs, 59999 characters. Each step takes away two, so the texts of
    // the road have lengths 59999, 59997 and so on down to 1, which add up to 30000 squared, 900
    // million.
    std::string expression = "a";
    for (int i = 1; i < 30000; ++i) {
        expression += "*a";
    }
    return expression;
}

// Each way of writing a file, with what makes its output large.
struct TWriteMode {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* File;
};

const std::vector<TWriteMode>& WriteModes() {
    // Built on the first call and shared after that, since the signal cases store just an index
    // into this list. The names go into test names, hence the underscores.
    static const std::vector<TWriteMode> modes = {
        {"text", {ThirtyVariables}, "table.txt"},
        {"csv", {"--format", "csv", ThirtyVariables}, "table.csv"},
        {"tsv", {"--format", "tsv", ThirtyVariables}, "table.tsv"},
        {"markdown", {"--format", "markdown", ThirtyVariables}, "table.md"},
        {"latex", {"--format", "latex", ThirtyVariables}, "table.tex"},
        {"json", {"--format", "json", ThirtyVariables}, "table.json"},
        {"steps", {"--steps", "1", LongProduct()}, "steps.txt"},
        {"steps_json", {"--steps", "1", "--format", "json", LongProduct()}, "steps.json"},
        // About 14 MB of forms, written at once.
        {"forms", {"--forms", FiftyTwoLetters.substr(0, 18)}, "forms.txt"},
        {"forms_json",
         {"--forms", "--format", "json", FiftyTwoLetters.substr(0, 18)},
         "forms.json"},
    };
    return modes;
}

// One combination of signal, kind of output and way of writing. Mode is an index into WriteModes,
// so the long arguments are not copied into each case.
struct TSignalCase {
    int Signal;
    std::size_t Mode;
    TTemporary Temporary;
    // Whether a file of the target's name is there before.
    bool Existing;
};

std::vector<TSignalCase> SignalCases() {
    std::vector<TSignalCase> cases;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL}) {
        for (std::size_t mode = 0; mode < WriteModes().size(); ++mode) {
            for (TTemporary temporary : {TTemporary::Unnamed, TTemporary::Named}) {
                // Nothing removes a named file after SIGKILL: that is what unnamed ones mend.
                if (signal != SIGKILL || temporary == TTemporary::Unnamed) {
                    // Existing alternates without doubling the number of cases: with SIGINT, mode
                    // 0 replaces a file in the unnamed way and makes a new one in the named way,
                    // and mode 1 does the opposite. For SIGKILL, which has one way only, the sum
                    // is even every time, so all of those cases replace a file.
                    cases.push_back({signal, mode, temporary, (mode + cases.size()) % 2 == 0});
                }
            }
        }
    }
    return cases;
}

void PrintTo(const TSignalCase& c, std::ostream* out) {
    *out << SignalName(c.Signal) << ", " << WriteModes()[c.Mode].Name << ", "
         << TemporaryName(c.Temporary) << (c.Existing ? ", replacing" : "");
}

} // namespace

class CliSignal : public testing::TestWithParam<TSignalCase> {};

// Starts a long write, stops the process in the middle of it, looks at the directory, then sends
// the signal and lets the process run on. In the end the directory must be as before: the old file
// untouched, or no file at all.
TEST_P(CliSignal, DuringTheWriteLeavesNothingBehind) {
    const TSignalCase& c = GetParam();
    const TWriteMode& mode = WriteModes()[c.Mode];
    TTempDirectory directory;
    if (c.Temporary == TTemporary::Unnamed && !UnnamedFilesIn(directory.Path)) {
        GTEST_SKIP() << "no unnamed files (O_TMPFILE) in " << directory.Path;
    }
    if (c.Existing) {
        WriteFile(directory / mode.File, "stary plik\n");
    }
    const std::map<std::string, std::string> before = Snapshot(directory.Path);
    TSpawnOptions options;
    const bool named = c.Temporary == TTemporary::Named;
    // The signals are reset first; the filter against unnamed files is added only for the named
    // way. Both last through exec.
    options.Prepare = [named] {
        int error = DefaultSignalsWithoutCore();
        return error != 0 || !named ? error : RefuseUnnamedFiles();
    };
    // The forms are one write: on a fast file system (a tmpfs) or a busy machine the program
    // may have put its file in place, or ended, before it is stopped. Such a try caught no
    // write, and is made again.
    const std::string target = directory / mode.File;
    // Tells whether the program has already put its file in place: the name is there and, if a
    // file existed before, its text is no longer the old one.
    auto committed = [&] {
        return Names(directory.Path).contains(std::string(mode.File)) &&
               (!c.Existing || ReadFile(target) != "stary plik\n");
    };
    TChild child;
    bool writing = false;
    long long written = 0;
    std::set<std::string> added;
    for (int attempt = 0;; ++attempt) {
        child = Spawn(With(mode.Arguments, {"-o", target}), options);
        if (child.PrepareError == ENOSYS) {
            GTEST_SKIP() << "cannot refuse unnamed files on this system";
        }
        ASSERT_EQ(child.PrepareError, 0) << std::strerror(child.PrepareError);
        ASSERT_EQ(child.ExecError, 0) << std::strerror(child.ExecError);
        // A full MiB shows that the write is well under way. Stopping the process then freezes
        // that state for the inspection.
        writing = WaitForFileBeingWritten(child.Pid, directory.Path, 1 << 20, seconds(60)) &&
                  StopProcess(child.Pid, seconds(5));
        // A try is missed when the file was already in place at the stop, or when the process
        // ended before it was seen writing. After five tries the last one is judged as it is.
        const bool missed = writing ? committed() : ProcessState(child.Pid) == 'Z';
        if (!missed || attempt == 4) {
            break;
        }
        kill(child.Pid, SIGKILL);
        Collect(child, seconds(10));
        // Restores the starting state for the next try, because the program may have finished its
        // file.
        if (c.Existing) {
            WriteFile(target, "stary plik\n");
        } else {
            std::filesystem::remove(target);
        }
    }
    // Held still while it is looked at, so that even a write of a moment is caught in it.
    written = FileBeingWritten(child.Pid, directory.Path);
    for (const std::string& name : Names(directory.Path)) {
        // What is new in the directory while the write goes on: one temporary name in the named
        // way, nothing in the unnamed one.
        if (!before.contains(name)) {
            added.insert(name);
        }
    }
    kill(child.Pid, c.Signal);
    // A signal sent to a stopped process stays pending and takes effect when it continues, so it
    // is the first thing the program meets, before another byte is written. SIGKILL does not even
    // wait for that.
    kill(child.Pid, SIGCONT);
    TProcessResult result = Collect(child, seconds(10));
    // Checked after Collect on purpose: an ASSERT leaves the test, and the process should be
    // reaped by then.
    ASSERT_TRUE(writing) << "no file of 1 MiB was being written within 60 s";
    EXPECT_GE(written, 1 << 20) << "the write had ended before the signal";
    if (named) {
        ASSERT_EQ(added.size(), 1u);
        // The temporary name is a dot, the target's name, a dot and something more, such as
        // ".table.txt." with an ending. Hidden and recognisable, it lies beside the target so that
        // it can be renamed on the same file system.
        EXPECT_TRUE(added.begin()->starts_with(std::string(".").append(mode.File).append(".")))
            << *added.begin();
    } else {
        EXPECT_EQ(added, std::set<std::string>{}) << "an unnamed file has no name to see";
    }
    EXPECT_FALSE(result.TimedOut) << "still running 10 s after the signal";
    // The program may tidy up when it catches the signal, but it must then end by that same
    // signal, so the caller sees the true cause.
    EXPECT_EQ(result.Signal, c.Signal) << "status " << result.Status;
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(Snapshot(directory.Path), before);
}

// Gives names such as INT_text_Unnamed. Signal, mode and way together are unique, which googletest
// requires.
INSTANTIATE_TEST_SUITE_P(EveryModeAndSignal, CliSignal, testing::ValuesIn(SignalCases()),
                         [](const testing::TestParamInfo<TSignalCase>& info) {
                             const TSignalCase& c = info.param;
                             return SignalName(c.Signal) + "_" + WriteModes()[c.Mode].Name + "_" +
                                    TemporaryName(c.Temporary);
                         });

TEST(CliOutput, ReplacingKeepsThePermissionBitsAndANewFileFollowsTheUmask) {
    struct TCase {
        // The mode of the file there before, if any.
        std::optional<mode_t> Existing;
        mode_t Umask;
        mode_t Expected;
    } const cases[] = {
        {0600, 022, 0600},         {0640, 022, 0640},         {0444, 022, 0444},
        {0755, 077, 0755},         {0666, 077, 0666},         {std::nullopt, 022, 0644},
        {std::nullopt, 077, 0600}, {std::nullopt, 002, 0664},
    };
    for (TTemporary temporary : {TTemporary::Unnamed, TTemporary::Named}) {
        for (const TCase& c : cases) {
            const auto octal = [](mode_t mode) {
                char text[8];
                std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
                return std::string(text);
            };
            SCOPED_TRACE(std::string(TemporaryName(temporary)) + ", mode " +
                         (c.Existing ? octal(*c.Existing) : "none") + ", umask " + octal(c.Umask));
            TTempDirectory directory;
            if (temporary == TTemporary::Unnamed && !UnnamedFilesIn(directory.Path)) {
                continue;
            }
            const std::string target = directory / "table.txt";
            if (c.Existing) {
                WriteFile(target, "stary plik\n");
                ASSERT_EQ(chmod(target.c_str(), *c.Existing), 0);
            }
            TSpawnOptions options;
            options.Prepare = [&] {
                // Set in the child, so the umask of the test process stays as it was.
                umask(c.Umask);
                return temporary == TTemporary::Named ? RefuseUnnamedFiles() : 0;
            };
            TChild child = Spawn({"-o", target, "ab+c"}, options);
            if (child.PrepareError == ENOSYS) {
                continue;
            }
            ASSERT_EQ(child.PrepareError, 0) << std::strerror(child.PrepareError);
            TProcessResult result = Collect(child);
            EXPECT_EQ(result.Status, 0) << result.Err;
            EXPECT_EQ(ReadFile(target), AbPlusCTable);
            EXPECT_EQ(Names(directory.Path), std::set<std::string>{"table.txt"});
            struct stat info {};
            ASSERT_EQ(stat(target.c_str(), &info), 0);
            // Four octal digits, so that an unwanted set-user-ID or sticky bit would show as well.
            EXPECT_EQ(info.st_mode & 07777, c.Expected);
        }
    }
}

TEST(CliOutput, ALongTargetNameIsWrittenWhereNoTemporaryNameBesideItWouldFit) {
    std::string polish;
    // 127 letters of two bytes and one more of a single byte make 255 bytes, the longest name
    // common file systems allow. A temporary name made by adding to it would be too long.
    for (int i = 0; i < 127; ++i) {
        polish += "ż";
    }
    struct TCase {
        std::string Name;
        bool Existing;
    } const cases[] = {
        {std::string(250, 'n'), false},
        {std::string(255, 'n'), true},
        // A temporary name cut to fit must not cut a character in two.
        {polish + "a", true},
        {polish + "a", false},
    };
    for (TTemporary temporary : {TTemporary::Unnamed, TTemporary::Named}) {
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(TemporaryName(temporary)) + ", " +
                         std::to_string(c.Name.size()) + " bytes" +
                         (c.Existing ? ", replacing" : ""));
            TTempDirectory directory;
            if (temporary == TTemporary::Unnamed && !UnnamedFilesIn(directory.Path)) {
                continue;
            }
            if (c.Existing) {
                WriteFile(directory / c.Name, "stary plik\n");
            }
            TSpawnOptions options;
            if (temporary == TTemporary::Named) {
                options.Prepare = RefuseUnnamedFiles;
            }
            TChild child = Spawn({"--format", "csv", "-o", directory / c.Name, "ab+c"}, options);
            if (child.PrepareError == ENOSYS) {
                continue;
            }
            ASSERT_EQ(child.PrepareError, 0) << std::strerror(child.PrepareError);
            TProcessResult result = Collect(child);
            EXPECT_EQ(result.Status, 0);
            EXPECT_EQ(result.Err, "");
            // The whole directory is compared, so the test also shows that a shortened temporary
            // name did not stay behind.
            EXPECT_EQ(Snapshot(directory.Path),
                      (std::map<std::string, std::string>{
                          {c.Name, StandardOutput({"--format", "csv", "ab+c"})}}));
        }
    }
}

TEST(Cli, BytesThatAreNotUtf8AreShownEscaped) {
    // What the program quotes back must be printable and stay on one line. A byte that is not
    // valid UTF-8 is shown as \xFF, and the line break in the path, a valid character, as \x0A.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--format", "x\xFF", "a"}, "analizator-cli: nieznany format „x\\xFF”;"},
        {{"--bogus\xFE\xFE", "a"}, "analizator-cli: nieznana opcja --bogus\\xFE\\xFE\n"},
        {{"-o", "/nonexistent-analizator/\xC5\n.txt", "a"},
         "analizator-cli: nie można zapisać pliku „/nonexistent-analizator/\\xC5\\x0A.txt”: nie "
         "ma takiego katalogu\n"},
    };
    for (const auto& [arguments, start] : cases) {
        SCOPED_TRACE(start);
        TProcessResult result = RunCli(arguments);
        EXPECT_TRUE(result.Err.starts_with(start)) << result.Err;
        // The cases end with different statuses, a usage error and a failed write, so it is only
        // required that they are not 0.
        EXPECT_NE(result.Status, 0);
    }
}

namespace {

// A run of the program and all that it must print and end with.
struct TRunCase {
    std::vector<std::string> Arguments;
    std::string Out;
    std::string Err;
    int Status;
    // All of standard input.
    std::string Input = {};
};

// Runs each case and compares all three results exactly, including an empty standard error.
// Arguments must not be empty, since the last one names the case in the trace, shortened because
// some are very long.
void ExpectRuns(std::span<const TRunCase> cases) {
    for (const TRunCase& c : cases) {
        SCOPED_TRACE(c.Arguments.back().substr(0, 100));
        TProcessResult result = RunCli(c.Arguments, c.Input);
        EXPECT_EQ(result.Out, c.Out);
        EXPECT_EQ(result.Err, c.Err);
        EXPECT_EQ(result.Status, c.Status);
    }
}

} // namespace

TEST(Cli, StepsShowTheRoadOfOneRow) {
    // The first road, step by step: ~~0>0, the inner ~0 becomes 1 and gives ~1>0, then 0>0, then
    // 1. Positions count from 0 here, unlike in the refusals, which count characters from 1. The
    // wrong combinations also check the Polish plural: 1 cyfrę, 2 cyfry, 5 cyfr.
    const TRunCase cases[] = {
        {{"--steps", "00", "~~a>b"},
         "~~0>0\n"
         "etap 1 (~0): „~0” zastąpione przez „1” od pozycji 1: ~1>0\n"
         "etap 2 (~1): „~1” zastąpione przez „0” od pozycji 0: 0>0\n"
         "etap 7 (>): „0>0” zastąpione przez „1” od pozycji 0: 1\n"
         "00 || 1\n",
         "",
         0},
        {{"--steps=10", "--format", "json", "(a?)+b"},
         "{\"row\":\"10 || ?\",\"substituted\":\"(1?)+0\",\"steps\":[\n"
         "{\"kind\":\"marker\",\"position\":1,\"length\":2,\"text\":\"(?)+0\"},\n"
         "{\"kind\":\"group\",\"position\":0,\"length\":3,\"text\":\"?+0\"},\n"
         "{\"kind\":\"marker\",\"position\":0,\"length\":3,\"text\":\"?\"}\n"
         "],\"result\":\"?\"}\n",
         "",
         0},
        // The window's steps say the same, in the same words.
        {{"--steps", "10", "(a?)+b"},
         "(1?)+0\n"
         "znacznik „?” od pozycji 1: (?)+0\n"
         "grupa od pozycji 0 zastąpiona wynikiem: ?+0\n"
         "znacznik „?” od pozycji 0: ?\n"
         "10 || ?\n",
         "",
         0},
        // No rule applies: the road is the text alone, then the row.
        {{"--steps", "1", "--vars", "a", "a * 0"}, "1 * 0\n1 || 1 * 0\n", "", 0},
        {{"--steps", "0", "ab"},
         "",
         "analizator-cli: kombinacja „0” nie pasuje do zmiennych „ab”: trzeba podać 2 cyfry 0 "
         "lub 1, po jednej na zmienną\n",
         2},
        {{"--steps", "", "a"},
         "",
         "analizator-cli: kombinacja „” nie pasuje do zmiennych „a”: trzeba podać 1 cyfrę 0 lub "
         "1, po jednej na zmienną\n",
         2},
        {{"--steps", "0", "abcde"},
         "",
         "analizator-cli: kombinacja „0” nie pasuje do zmiennych „abcde”: trzeba podać 5 cyfr 0 "
         "lub 1, po jednej na zmienną\n",
         2},
        // Bytes that are not UTF-8 are shown, not copied.
        {{"--steps", "0\xFF", "ab"},
         "",
         "analizator-cli: kombinacja „0\\xFF” nie pasuje do zmiennych „ab”: trzeba podać 2 cyfry "
         "0 lub 1, po jednej na zmienną\n",
         2},
        {{"--steps", "00", "(a+b"}, "", ParenthesesLine, 1},
    };
    ExpectRuns(cases);
    // The road's last line is the table's own row.
    TProcessResult table = RunCli({"~~a>b"});
    EXPECT_EQ(table.Out.substr(0, table.Out.find('\n') + 1), "00 || 1\n");
}

TEST(Cli, FormsOfEachExpression) {
    // In the first case a, b and c weigh 1, 2 and 4: ab covers rows 3 and 7, ~ac rows 4 and 6, and
    // bc rows 6 and 7. All of bc is covered already, so the minimal sum leaves it out. Where a
    // result is not a plain digit, the reason stands in place of the forms and the status stays 0.
    const TRunCase cases[] = {
        {{"--forms", "ab+~ac+bc"},
         "Wyrażenie: ab+~ac+bc\n"
         "Mintermy: 3, 4, 6, 7\n"
         "Makstermy: 0, 1, 2, 5\n"
         "Kanoniczna postać alternatywna: ab~c+~a~bc+~abc+abc\n"
         "Kanoniczna postać koniunkcyjna: (a+b+c)(~a+b+c)(a+~b+c)(~a+b+~c)\n"
         "Minimalna postać alternatywna: ab+~ac\n"
         "Minimalna postać koniunkcyjna: (~a+b)(a+c)\n",
         "",
         0},
        {{"--forms", "--vars", "a", "a*b;~a"},
         "Wyrażenie: a*b\n"
         "Brak postaci: wynik wiersza 0 to „0*b”, nie 0 ani 1.\n"
         "\n"
         "Wyrażenie: ~a\n"
         "Mintermy: 0\n"
         "Makstermy: 1\n"
         "Kanoniczna postać alternatywna: ~a\n"
         "Kanoniczna postać koniunkcyjna: ~a\n"
         "Minimalna postać alternatywna: ~a\n"
         "Minimalna postać koniunkcyjna: ~a\n"
         "\n"
         "Brak wspólnej postaci: wyrażenie 1 nie ma postaci.\n",
         "",
         0},
        // A product that two parts take counted once: a and ab+b share b.
        {{"--forms=minimal,shared", "a+b;ab+b"},
         "Wyrażenie: a+b\n"
         "Minimalna postać alternatywna: a+b\n"
         "\n"
         "Wyrażenie: ab+b\n"
         "Minimalna postać alternatywna: b\n"
         "\n"
         "Minimalna wspólna postać alternatywna (2 iloczyny, 2 literały)\n"
         "Część 1: a+b\n"
         "Część 2: b\n",
         "",
         0},
        // The seven segments of a decimal digit (d its lowest bit), digits 10-15 never shown.
        {{"--vars", "dcba", "--dont-cares", "10-15", "--forms=shared",
          "a+c+bd+~b~d;~b+~c~d+cd;b+~c+d;~b~d+c~d+b~cd+~bc+a;~b~d+c~d;a+~c~d+b~c+b~d;"
          "a+b~c+~bc+c~d"},
         "Minimalna wspólna postać alternatywna (9 iloczynów, 18 literałów)\n"
         "Część 1: dc+d~cb+~dc+~d~b+a\n"
         "Część 2: dc+~d~c+~d~b+~c~b\n"
         "Część 3: dc+d~cb+~db+~c~b\n"
         "Część 4: d~cb+~dc+~d~b+c~b+a\n"
         "Część 5: ~dc+~d~b\n"
         "Część 6: d~cb+~d~c+~db+a\n"
         "Część 7: d~cb+~db+c~b+a\n",
         "",
         0},
        {{"--forms=shared", "a^b;ab"},
         "Minimalna wspólna postać alternatywna (3 iloczyny, 6 literałów)\n"
         "Część 1: a~b+~ab\n"
         "Część 2: ab\n",
         "",
         0},
        {{"--forms=shared", "--format", "json", "a^b;ab;0"},
         "{\"variables\":[\"a\",\"b\"],\"expressions\":[\n"
         "{\"expression\":\"a^b\",\"dont_cares\":[]},\n"
         "{\"expression\":\"ab\",\"dont_cares\":[]},\n"
         "{\"expression\":\"0\",\"dont_cares\":[]}\n"
         "],\"shared\":{\"products\":[\"ab\",\"a~b\",\"~ab\"],\"outputs\":[[1,2],[0],[]],"
         "\"proven\":true,\"products_count\":3,\"literals\":6}}\n",
         "",
         0},
        // The don't-cares are every part's: row 3 lets a+b cover both.
        {{"--forms=shared", "--dont-cares", "3", "a^b;a~b"},
         "Minimalna wspólna postać alternatywna (2 iloczyny, 2 literały)\n"
         "Część 1: a+b\n"
         "Część 2: a\n",
         "",
         0},
        {{"--forms=shared",
          [] {
              // Sixty-five parts, one more than a shared form is made for.
              std::string parts = "a";
              for (int i = 1; i < 65; ++i) {
                  parts += ";a";
              }
              return parts;
          }()},
         "Wspólną postać tworzy się dla najwyżej 64 wyrażeń; tu jest ich 65.\n",
         "",
         0},
        {{"--forms=shared", "a+b"},
         "Wspólną postać tworzy się dla co najmniej dwóch wyrażeń rozdzielonych „;”.\n",
         "",
         0},
        {{"--forms", "--format=json", "a>b;a?"},
         "{\"variables\":[\"a\",\"b\"],\"expressions\":[\n"
         "{\"expression\":\"a>b\",\"forms\":null,\"reason\":\"Brak postaci: wynik wiersza 00 "
         "to „?”, nie 0 ani 1.\"},\n"
         "{\"expression\":\"a?\",\"forms\":null,\"reason\":\"Brak postaci: wynik wiersza 00 to "
         "„?”, nie 0 ani 1.\"}\n"
         "],\"shared\":null,\"shared_reason\":\"Brak wspólnej postaci: wyrażenie 1 nie ma "
         "postaci.\"}\n",
         "",
         0},
        {{"--forms", "--format", "json", "a+b"},
         "{\"variables\":[\"a\",\"b\"],\"expressions\":[\n"
         "{\"expression\":\"a+b\",\"minterms\":[1,2,3],\"maxterms\":[0],\"dont_cares\":[],"
         "\"sum\":\"a~b+~ab+ab\",\"product\":\"a+b\",\"minimal\":\"a+b\",\"proven\":true,"
         "\"minimal_products\":2,\"minimal_literals\":2,\"minimal_product\":\"a+b\","
         "\"proven_product\":true,\"minimal_product_sums\":1,\"minimal_product_literals\":2}\n"
         "]}\n",
         "",
         0},
        // A table typed in by its minterms, with don't-cares: z of zyxw is the lowest digit.
        {{"--vars", "zyxw", "--minterms", "1,3,7,11,15", "--dont-cares", "0,2,5",
          "--forms=minimal-product,maxterms"},
         "Makstermy: 4, 6, 8, 9, 10, 12, 13, 14\n"
         "Obojętne: 0, 2, 5\n"
         "Minimalna postać koniunkcyjna: z(y+~w)\n",
         "",
         0},
        {{"--vars", "abc", "--minterms", "7", "--dont-cares-where", "~c", "--format", "json",
          "--forms=minimal,minimal-product"},
         "{\"variables\":[\"a\",\"b\",\"c\"],\"expressions\":[\n"
         "{\"expression\":null,\"dont_cares\":[0,1,2,3],\"minimal\":\"ab\",\"proven\":true,"
         "\"minimal_products\":1,\"minimal_literals\":2,\"minimal_product\":\"ab\","
         "\"proven_product\":true,\"minimal_product_sums\":2,\"minimal_product_literals\":2}\n"
         "]}\n",
         "",
         0},
        // The proof and every minimal form, asked for by name: two forms of a cyclic function,
        // the proof by rows of the sum and of the product, a proof only the search gives.
        {{"--vars", "abc", "--minterms", "0,1,2,5,6,7", "--forms=minimal,proof,all-minimal"},
         "Minimalna postać alternatywna: ac+~ab+~b~c\n"
         "Dowód minimalności postaci alternatywnej: Żadne dwa z wierszy 0, 5, 6 nie mieszczą się "
         "w jednym implikancie prostym, więc potrzeba co najmniej 3 iloczynów; żaden z nich nie "
         "leży w implikancie krótszym od obejmującego go iloczynu tej postaci, więc potrzeba co "
         "najmniej 6 literałów.\n"
         "Minimalnych postaci alternatywnych jest 2:\n"
         "  ac+~ab+~b~c\n"
         "  a~b+~a~c+bc\n",
         "",
         0},
        {{"--format", "json", "--forms=proof-product,all-minimal-product", "ab+~ac+bc"},
         "{\"variables\":[\"a\",\"b\",\"c\"],\"expressions\":[\n"
         "{\"expression\":\"ab+~ac+bc\",\"dont_cares\":[],\"proof_product\":{\"kind\":\"rows\","
         "\"rows\":[0,5]},\"all_minimal_product\":[\"(~a+b)(a+c)\"],\"minimal_product_count\":1,"
         "\"minimal_product_count_exact\":true}\n"
         "]}\n",
         "",
         0},
        {{"--vars", "abcde", "--minterms", "1,4-7,13,14,16,19,20,22,23,26,28,29", "--format",
          "json", "--forms=proof"},
         "{\"variables\":[\"a\",\"b\",\"c\",\"d\",\"e\"],\"expressions\":[\n"
         "{\"expression\":null,\"dont_cares\":[],\"proof\":{\"kind\":\"search\",\"nodes\":2}}\n"
         "]}\n",
         "",
         0},
        {{"--format", "json", "--forms=all-minimal", "abcdefghijk"},
         "{\"variables\":[\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\"],"
         "\"expressions\":[\n"
         "{\"expression\":\"abcdefghijk\",\"dont_cares\":[],\"all_minimal\":null,\"minimal_count\":"
         "null,\"all_minimal_reason\":\"Minimalne postaci alternatywne liczy się dla najwyżej 10 "
         "zmiennych; tu jest ich 11.\"}\n"
         "]}\n",
         "",
         0},
        {{"--forms=all-minimal", "abcdefghijk"},
         "Wyrażenie: abcdefghijk\n"
         "Minimalne postaci alternatywne liczy się dla najwyżej 10 zmiennych; tu jest ich 11.\n",
         "",
         0},
        {{"--forms=minimal", "--dont-cares", "3", "a+b"},
         "Wyrażenie: a+b\n"
         "Obojętne: 3\n"
         "Minimalna postać alternatywna: a+b\n",
         "",
         0},
        {{"--forms", "--dont-cares", "1-4", "a+b"},
         "",
         "analizator-cli: Lista wierszy: wiersza 4 nie ma; wiersze są numerowane od 0 do 3.\n",
         2},
        {{"--forms", "--dont-cares-where", "a;b", "a+b"},
         "",
         "analizator-cli: Wiersze obojętne: wyrażenie ma być jedno, bez „;”.\n",
         2},
        {{"--forms", "--format=json", "abcdefghijklmnopqrstu"},
         "{\"variables\":[\"a\",\"b\",\"c\",\"d\",\"e\",\"f\",\"g\",\"h\",\"i\",\"j\",\"k\","
         "\"l\",\"m\",\"n\",\"o\",\"p\",\"q\",\"r\",\"s\",\"t\",\"u\"],\"forms\":null,"
         "\"reason\":\"Postaci tworzy się dla najwyżej 20 zmiennych; tu jest ich 21 (2097152 "
         "wiersze).\"}\n",
         "analizator-cli: Postaci tworzy się dla najwyżej 20 zmiennych; tu jest ich 21 (2097152 "
         "wiersze).\n",
         2},
        {{"--forms", "(a+b"}, "", "Nieprawidłowa liczba nawiasów otwierających i zamykająych\n", 1},
        {{"--forms", "abcdefghijklmnopqrstu"},
         "",
         "analizator-cli: Postaci tworzy się dla najwyżej 20 zmiennych; tu jest ich 21 (2097152 "
         "wiersze).\n",
         2},
    };
    ExpectRuns(cases);
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{"--forms", "--steps", "00", "ab"},
          std::vector<std::string>{"--forms", "--format", "csv", "ab"},
          std::vector<std::string>{"--forms=minimal,sums", "ab"},
          std::vector<std::string>{"--minterms", "1", "ab"},
          std::vector<std::string>{"--vars", "ab", "--minterms", "1", "ab"},
          std::vector<std::string>{"--dont-cares", "1", "ab"}}) {
        SCOPED_TRACE(wrong[0] + " " + wrong[1]);
        // These contradict one another or lack what they need: forms with steps, forms as csv, an
        // unknown form, minterms without variables or together with an expression, don't-cares
        // with nothing to use them.
        TProcessResult result = RunCli(wrong);
        EXPECT_EQ(result.Out, "");
        EXPECT_EQ(result.Status, 2);
    }
}

TEST(Cli, ExplainWritesTheMethodOfEachPart) {
    const std::string more = "\nWięcej: analizator-cli --help\n";
    const std::string range = "analizator-cli: Kroki metody pokazuje się dla 2 do 8 zmiennych; ";
    // For a+b the rows 1, 2 and 3 are written with a first: 10, 01, 11. Row 1 joins with row 3
    // into 1- and row 2 with row 3 into -1, which are a and b. Row 1 is covered by the first alone
    // and row 2 by the second alone, so both are needed. An entry with empty Out and status 0 is
    // judged differently in the loop below.
    const TRunCase cases[] = {
        {{"--explain", "a+b;~~a"},
         "Wyrażenie: a+b\n"
         "Postać alternatywna metodą Quine’a–McCluskeya, z wierszy z 1: 1, 2, 3.\n"
         "Cyfry w kolejności zmiennych ab: 1 zmienna, 0 jej negacja, - jej brak.\n"
         "Grupa 1 (1 jedynka): 1 (10), 2 (01)\n"
         "Grupa 2 (2 jedynki): 3 (11)\n"
         "Łączenie 1: pary z sąsiednich grup różniące się jedną cyfrą dają implikanty z 1 "
         "kreską; nowych: 2.\n"
         "1 (10) + 3 (11) = 1,3 (1-)\n"
         "2 (01) + 3 (11) = 2,3 (-1)\n"
         "Łączenie 2: żadna para nie różni się jedną cyfrą; koniec łączenia.\n"
         "Implikanty proste (nie łączą się z żadnym innym): 2.\n"
         "P1 = a (1-): wiersze 1, 3\n"
         "P2 = b (-1): wiersze 2, 3\n"
         "Tablica implikantów prostych: wiersze z 1 × implikanty; X: implikant pokrywa wiersz.\n"
         "wiersz | P1 P2\n"
         "     1 |  X  .\n"
         "     2 |  .  X\n"
         "     3 |  X  X\n"
         "P1 jest zasadniczy: tylko on pokrywa wiersz 1; bierzemy go, pokrywa wiersze 1, 3.\n"
         "P2 jest zasadniczy: tylko on pokrywa wiersz 2; bierzemy go, pokrywa wiersz 2.\n"
         "Wszystkie wiersze są pokryte.\n"
         "Pokrycie: P1, P2; 2 iloczyny, 2 literały.\n"
         "Minimalna postać alternatywna: a+b\n"
         "\n"
         "Postać koniunkcyjna metodą Quine’a–McCluskeya (te same kroki na zerach funkcji; "
         "implikant zer, zanegowany, jest sumą postaci), z wierszy z 0: 0.\n"
         "Cyfry w kolejności zmiennych ab: 0 zmienna w sumie, 1 jej negacja, - jej brak.\n"
         "Grupa 0 (0 jedynek): 0 (00)\n"
         "Łączenie 1: żadna para nie różni się jedną cyfrą; koniec łączenia.\n"
         "Implikanty proste zer (nie łączą się z żadnym innym): 1.\n"
         "P1 = a+b (00): wiersz 0\n"
         "Tablica implikantów prostych: wiersze z 0 × implikanty; X: implikant pokrywa wiersz.\n"
         "wiersz | P1\n"
         "     0 |  X\n"
         "P1 jest zasadniczy: tylko on pokrywa wiersz 0; bierzemy go, pokrywa wiersz 0.\n"
         "Wszystkie wiersze są pokryte.\n"
         "Pokrycie: P1; 1 suma, 2 literały.\n"
         "Minimalna postać koniunkcyjna: a+b\n"
         "\n"
         "Wyrażenie: ~~a\n"
         "Brak postaci: wynik wiersza 10 to „~0”, nie 0 ani 1.\n",
         "",
         0},
        // A column by its minterms, a don't-care where an expression gives 1: no expression
        // line, and both forms end at the forms' own minimum.
        {{"--vars", "abc", "--minterms", "7", "--dont-cares-where", "~c", "--explain"}, "", "", 0},
        {{"--explain", "--explain", "a+b"},
         "",
         "analizator-cli: opcję --explain podano więcej niż raz" + more,
         2},
        {{"--forms", "--explain", "ab"},
         "",
         "analizator-cli: --forms i --explain wykluczają się" + more,
         2},
        {{"--explain", "--forms=minimal", "ab"},
         "",
         "analizator-cli: --forms i --explain wykluczają się" + more,
         2},
        {{"--explain", "--steps", "00", "ab"},
         "",
         "analizator-cli: --explain i --steps wykluczają się" + more,
         2},
        {{"--explain", "--format", "csv", "ab"},
         "",
         "analizator-cli: kroki metody (--explain) wypisuje się tekstem albo jako json" + more,
         2},
        {{"--explain", "a"}, "", range + "tu jest ich 1.\n", 2},
        {{"--explain", "abcdefghi"}, "", range + "tu jest ich 9.\n", 2},
        {{"--explain", "(a+b"}, "", ParenthesesLine, 1},
        {{"--explain", "(a"}, "", ParenthesesLine, 1},
        {{"--explain", "--dont-cares", "1-4", "a+b"},
         "",
         "analizator-cli: Lista wierszy: wiersza 4 nie ma; wiersze są numerowane od 0 do 3.\n",
         2},
    };
    // Past 16 parts the rest is left out, and the last line says so.
    std::string parts = "ab";
    // Seventeen equal parts, one more than are explained.
    for (int i = 1; i < 17; ++i) {
        parts += ";ab";
    }
    const TProcessResult many = RunCli({"--explain", parts});
    EXPECT_EQ(many.Status, 0);
    // Counts how often a text occurs in the output. Searching on from the very next character
    // would find overlapping occurrences too.
    const auto count = [&many](const std::string& text) {
        std::size_t found = 0;
        for (std::size_t at = many.Out.find(text); at != std::string::npos;
             at = many.Out.find(text, at + 1)) {
            ++found;
        }
        return found;
    };
    EXPECT_EQ(count("Wyrażenie: ab\n"), 16u);
    EXPECT_TRUE(many.Out.ends_with("\nKroki metody pokazano dla pierwszych 16 wyrażeń z 17.\n"));
    const TProcessResult manyJson = RunCli({"--explain", "--format", "json", parts});
    EXPECT_TRUE(manyJson.Out.ends_with("\n],\"complete\":false,\"reason\":\"Kroki metody "
                                       "pokazano dla pierwszych 16 wyrażeń z 17.\"}\n"));
    for (const TRunCase& c : cases) {
        SCOPED_TRACE(c.Arguments.back());
        TProcessResult result = RunCli(c.Arguments);
        // No successful run prints nothing, so this pair marks the case that is checked by its key
        // lines only. There row 7 is 1 and rows 0 to 3 are free: ab covers 3 and 7, one variable
        // fewer than abc.
        if (c.Out.empty() && c.Status == 0) {
            // The forms of abc with 7 and the rows of ~c free: ab for both.
            EXPECT_NE(result.Out.find("\nMinimalna postać alternatywna: ab\n"), std::string::npos)
                << result.Out;
            EXPECT_NE(result.Out.find("\nMinimalna postać koniunkcyjna: ab\n"), std::string::npos);
            EXPECT_EQ(result.Out.find("Wyrażenie"), std::string::npos);
        } else {
            EXPECT_EQ(result.Out, c.Out);
        }
        EXPECT_EQ(result.Err, c.Err);
        EXPECT_EQ(result.Status, c.Status);
    }
}

TEST(Cli, RefusalsSayTheirCauseOnOneLineAsGiven) {
    const std::string more = "\nWięcej: analizator-cli --help\n";
    // The bound is 2^24 values. In the last case 65537 parts are each counted as 256 values, which
    // gives 16777472, exactly 256 above it.
    const std::string tooMany = "; postaci tworzy się dla najwyżej 16777216 wartości wszystkich "
                                "kolumn razem.\n";
    std::string manyParts = "a";
    // 65537 parts, the smallest number that passes the bound when each counts for 256 values.
    for (int i = 1; i < 65537; ++i) {
        manyParts += ";a";
    }
    // Quoted input appears as typed when it can be printed and as \x escapes when it cannot, so a
    // refusal never sends control codes to the terminal. Contradictory row lists name the first
    // row at fault: "1-2" and "0,2" share row 2.
    const TRunCase cases[] = {
        // What a refusal quotes, in UTF-8 as given, control characters written out.
        {{"--vars", "ab", "--minterms", "1,ą"},
         "",
         "analizator-cli: Lista wierszy: na pozycji 3 jest „ą”, a nie numer wiersza.\n",
         2},
        {{"--vars", "ab", "--minterms", "1\x1B[31m"},
         "",
         "analizator-cli: Lista wierszy: na pozycji 2 jest „\\x1B”, a nie numer wiersza.\n",
         2},
        {{"--forms", "--dont-cares", "0-1,ż", "a+b"},
         "",
         "analizator-cli: Lista wierszy: na pozycji 5 jest „ż”, a nie numer wiersza.\n",
         2},
        {{"--vars", "ab", "--minterms", "1,中"},
         "",
         "analizator-cli: Znak „中” (U+4E2D) na pozycji 3 nie ma odpowiednika w kodowaniu "
         "Windows-1250.\n",
         2},
        // U+009B is a terminal's one-byte CSI.
        {{"a\xC2\x9B"},
         "",
         "analizator-cli: Znak „\\xC2\\x9B” (U+009B) na pozycji 2 nie ma odpowiednika w "
         "kodowaniu Windows-1250.\n",
         2},
        {{"--steps", "0", "--vars", "a\x1B", "a"},
         "",
         "analizator-cli: kombinacja „0” nie pasuje do zmiennych „a\\x1B”: trzeba podać 2 cyfry 0 "
         "lub 1, po jednej na zmienną\n",
         2},
        {{"--forms=sum,x\x07", "a"},
         "",
         "analizator-cli: nieznana postać „x\\x07” w --forms; dostępne: minterms, maxterms, sum, "
         "product, minimal, minimal-product, shared, proof, proof-product, all-minimal, "
         "all-minimal-product" +
             more,
         2},
        // The modes as typed.
        {{"--vars", "ab", "--minterms", "1", "--steps", "00"},
         "",
         "analizator-cli: --minterms i --steps wykluczają się" + more,
         2},
        {{"--forms=sum", "--steps", "00", "ab"},
         "",
         "analizator-cli: --forms i --steps wykluczają się" + more,
         2},
        {{"--vars", "ab", "--minterms", "1", "--format", "csv"},
         "",
         "analizator-cli: postaci (--minterms) wypisuje się tekstem albo jako json" + more,
         2},
        // A second value would silently win.
        {{"--vars", "ab", "--vars=abc", "a"},
         "",
         "analizator-cli: opcję --vars podano więcej niż raz" + more,
         2},
        {{"-o", "f.txt", "--output=g.txt", "a"},
         "",
         "analizator-cli: opcję --output podano więcej niż raz (-o i --output to ta sama opcja)" +
             more,
         2},
        {{"--format", "csv", "--format", "csv", "a"},
         "",
         "analizator-cli: opcję --format podano więcej niż raz" + more,
         2},
        {{"--forms", "--forms=sum", "a"},
         "",
         "analizator-cli: opcję --forms podano więcej niż raz" + more,
         2},
        {{"--steps", "0", "--steps-all", "--steps-all", "a"},
         "",
         "analizator-cli: opcję --steps-all podano więcej niż raz" + more,
         2},
        {{"--steps-all", "a"},
         "",
         "analizator-cli: opcja --steps-all działa tylko z --steps" + more,
         2},
        // Given as 1 and as either: its value would be left out unsaid.
        {{"--vars", "ab", "--minterms", "1-2", "--dont-cares", "0,2"},
         "",
         "analizator-cli: Wiersz 2 jest zarazem mintermem i wierszem obojętnym; może być tylko "
         "jednym z nich.\n",
         2},
        {{"--vars", "ab", "--minterms", "0,3", "--dont-cares-where", "ab"},
         "",
         "analizator-cli: Wiersz 3 jest zarazem mintermem i wierszem obojętnym; może być tylko "
         "jednym z nich.\n",
         2},
        // Counts past 64 bits as powers of two; the values counted by the rule applied.
        {{"--forms", "--vars", std::string(100000, 'v'), "a"},
         "",
         "analizator-cli: Postaci tworzy się dla najwyżej 20 zmiennych; tu jest ich 100000 "
         "(2^100000 wierszy).\n",
         2},
        {{"--forms", "-"},
         "",
         "analizator-cli: Za dużo wartości: 65537 wyrażeń po 2 wiersze, każde liczone za co "
         "najmniej 256 wartości, to 16777472 wartości" +
             tooMany,
         2,
         manyParts},
    };
    ExpectRuns(cases);
}

TEST(Cli, StepsStopAtTheWindowsBoundUnlessAllAreAsked) {
    // The default bounds, taken from the library's own type, so the test follows when they are
    // changed there.
    const TRoadBudget budget;
    auto lines = [](const std::string& text) {
        std::vector<std::string> list;
        // Splits at '\n' without producing an empty entry after the last one; the sizes checked
        // below count on that.
        for (std::size_t at = 0; at < text.size();) {
            const std::size_t end = text.find('\n', at);
            list.push_back(text.substr(at, end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return list;
    };
    // The closing line comes from the same function that the library offers, converted to UTF-8,
    // so the test checks when it appears and with which number, not its wording.
    auto shownLine = [&](std::size_t shown) {
        return Utf8FromWindows1250(RoadShownLine(shown, budget.Steps, budget.TextBytes));
    };
    // One step per '+', each line short: the bound of steps.
    std::string chain = "a";
    // A sum of n signs takes n steps, so this one is a hundred past the bound.
    for (std::size_t i = 0; i < budget.Steps + 100; ++i) {
        chain += "+a";
    }
    {
        TProcessResult result = RunCli({"--steps", "0", chain});
        EXPECT_EQ(result.Status, 0) << result.Err;
        const std::vector<std::string> road = lines(result.Out);
        // The substituted text, one line for each step shown, the table's row and the closing
        // line: three more than the steps. The result is the true one even though the road was
        // cut.
        ASSERT_EQ(road.size(), budget.Steps + 3);
        EXPECT_EQ(road[road.size() - 2], "0 || 0");
        EXPECT_EQ(road.back(), shownLine(budget.Steps));
    }
    {
        TProcessResult result = RunCli({"--steps", "0", "--format", "json", chain});
        EXPECT_EQ(result.Status, 0) << result.Err;
        // One line opens the object, each step has its own and one closes it, which makes two more
        // than the steps.
        EXPECT_EQ(std::count(result.Out.begin(), result.Out.end(), '\n'), budget.Steps + 2);
        EXPECT_TRUE(result.Out.ends_with("\n],\"result\":\"0\",\"complete\":false,\"reason\":" +
                                         JsonString(shownLine(budget.Steps)) + "}\n"))
            << result.Out.substr(result.Out.size() - 300);
    }
    {
        TProcessResult result = RunCli({"--steps", "0", "--steps-all", chain});
        EXPECT_EQ(result.Status, 0) << result.Err;
        const std::vector<std::string> road = lines(result.Out);
        // With --steps-all every step is there: the text, all the steps and the row, and no
        // closing line.
        ASSERT_EQ(road.size(), budget.Steps + 100 + 2);
        EXPECT_EQ(road.back(), "0 || 0");
    }
    // Few steps of long lines: the bound of bytes, filled as far as the next line allows.
    std::string wide = "a";
    // 50000 signs make a text of 100001 characters, so the bound of bytes is reached long before
    // the bound of steps.
    for (std::size_t i = 0; i < 50000; ++i) {
        wide += "+a";
    }
    TProcessResult result = RunCli({"--steps", "0", wide});
    EXPECT_EQ(result.Status, 0) << result.Err;
    const std::vector<std::string> road = lines(result.Out);
    ASSERT_GT(road.size(), 4u);
    // Without the first text, the row and the closing line, the rest are steps.
    const std::size_t shown = road.size() - 3;
    EXPECT_EQ(road.back(), shownLine(shown));
    std::size_t bytes = 0;
    // road[0] is the substituted text and does not count towards the bound; every other line
    // counts with its '\n'.
    for (std::size_t i = 1; i <= shown; ++i) {
        bytes += road[i].size() + 1;
    }
    EXPECT_LE(bytes, budget.TextBytes);
    // Each step takes two characters off the text: the next line would not have fitted.
    EXPECT_GT(bytes + road[shown].size() - 1, budget.TextBytes);
}

TEST(CliOutput, TheJsonRefusalOfTooLargeFormsGoesToTheFileAsked) {
    const std::vector<std::string> arguments{"--forms", "--format=json", "abcdefghijklmnopqrstu"};
    const TProcessResult printed = RunCli(arguments);
    // The refusal is itself the requested JSON, so it is printed although the status is 2. With -o
    // the same bytes must go to the file, while the message stays on standard error.
    ASSERT_EQ(printed.Status, 2);
    ASSERT_TRUE(printed.Out.starts_with("{\"variables\":[")) << printed.Out;
    TTempDirectory directory;
    const std::string target = directory / "forms.json";
    const TProcessResult result = RunCli(With(arguments, {"-o", target}));
    EXPECT_EQ(result.Status, 2);
    EXPECT_EQ(result.Out, "");
    EXPECT_EQ(result.Err, printed.Err);
    EXPECT_EQ(ReadFile(target), printed.Out);
}

#if defined(__linux__)
namespace {

// Gives this test's process a mount namespace of its own, which the programs it starts
// share, with a file system of 64 KiB on `directory`; 0, or the errno that stops it.
int MountSmallDisk(const std::string& directory) {
    // Unlike the Prepare functions this changes the test process itself and cannot be undone for
    // the rest of its life, which is why the mounts are made private first.
    if (int error = OwnMounts(); error != 0) {
        return error;
    }
    return mount("analizator-test", directory.c_str(), "tmpfs", 0, "size=64k") == 0 ? 0 : errno;
}

} // namespace

TEST(CliOutput, TheWholeRoadIsJudgedAgainstTheFreeSpaceBeforeItsFirstByte) {
    TTempDirectory directory;
    const std::string small = directory / "small";
    ASSERT_EQ(mkdir(small.c_str(), 0755), 0) << std::strerror(errno);
    if (int error = MountSmallDisk(small); error != 0) {
        GTEST_SKIP() << "not tried here, a file system of 64 KiB: " << std::strerror(error);
    }
    // Declared after `directory`, so it is destroyed before it: the file system is taken off first
    // and the directory can then be removed. MNT_DETACH succeeds even while something still holds
    // the mount.
    struct TUnmount {
        std::string Path;
        ~TUnmount() { umount2(Path.c_str(), MNT_DETACH); }
    } unmount{small};
    struct statvfs disk {};
    ASSERT_EQ(statvfs(small.c_str(), &disk), 0);
    // What an unprivileged user may still use, in bytes. The refusal quotes this number, so it is
    // taken while the file system is empty.
    const std::uint64_t room = std::uint64_t{disk.f_bavail} * disk.f_frsize;
    const std::string cause = Utf8FromWindows1250(RoadTooLargeCause(room));
    // A padding that every line of the road carries, each of its characters growing in its
    // own way in UTF-8 and in JSON's escapes, then leftover letters to come within a few
    // bytes of the room: the largest road that fits is written, and one that misses it by
    // those few bytes refused.
    struct TFormat {
        const char* Name;
        std::vector<std::string> Options;
        std::string Padding;
    } const formats[] = {
        {"text", {}, "żx"},
        {"json", {"--format", "json"}, "ż\"\x01x"},
    };
    for (const TFormat& format : formats) {
        SCOPED_TRACE(format.Name);
        // Makes the arguments for a road of a chosen size. --vars fixes the variables as a and b,
        // so the padding letters are text that every line carries along and do not add digits to
        // the row.
        auto call = [&](std::size_t paddings, std::size_t letters) {
            std::string expression = "~~a+b";
            for (std::size_t i = 0; i < paddings; ++i) {
                expression += format.Padding;
            }
            expression += std::string(letters, 'x');
            std::vector<std::string> arguments{"--steps", "00", "--steps-all", "--vars", "ab"};
            arguments.insert(arguments.end(), format.Options.begin(), format.Options.end());
            arguments.push_back(expression);
            return arguments;
        };
        // Sizes are measured on standard output and not computed. With a room of 1000, a bare road
        // of 100 and 40 bytes for each padding, 22 paddings give 980; if a letter costs 5 more, 4
        // letters give exactly 1000 and a fifth would not fit.
        const std::size_t bare = StandardOutput(call(0, 0)).size();
        const std::size_t each = StandardOutput(call(1, 0)).size() - bare;
        const std::size_t paddings = (room - bare) / each;
        const std::size_t padded = StandardOutput(call(paddings, 0)).size();
        // A letter more is a byte more on each line: the closest the road comes to the room.
        const std::size_t line = StandardOutput(call(paddings, 1)).size() - padded;
        const std::size_t letters = (room - padded) / line;
        const std::string fits = StandardOutput(call(paddings, letters));
        ASSERT_LE(fits.size(), room);
        // Confirms that one more letter does pass the room, so the two runs below stand on either
        // side of the limit.
        ASSERT_GT(fits.size() + line, room);
        const std::string target = small + "/road.txt";
        TProcessResult whole = RunCli(With(call(paddings, letters), {"-o", target}));
        EXPECT_EQ(whole.Status, 0) << whole.Err;
        EXPECT_EQ(whole.Err, "");
        EXPECT_TRUE(ReadFile(target) == fits) << "the file is not the road";
        // Frees the space again, so that the next road is judged against the same room.
        ASSERT_EQ(unlink(target.c_str()), 0);

        TProcessResult refused = RunCli(With(call(paddings, letters + 1), {"-o", target}));
        EXPECT_EQ(refused.Status, 3);
        EXPECT_EQ(refused.Out, "");
        EXPECT_EQ(refused.Err, WriteFailure(target, cause));
        // Refused before the first byte: not even a temporary file may be left.
        EXPECT_EQ(Names(small), std::set<std::string>{});
        // Standard output on that file system is judged the same way.
        const std::string redirected = small + "/out.txt";
        const int out = open(redirected.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(out, 0) << std::strerror(errno);
        TSpawnOptions options;
        options.Stdout = out;
        // No -o here: the program has to find the free space through its own descriptor 1. The
        // parent's copy is closed right after the start.
        TChild child = Spawn(call(paddings, letters + 1), options);
        close(out);
        TProcessResult toStandard = Collect(child);
        EXPECT_EQ(toStandard.Status, 3);
        EXPECT_EQ(toStandard.Err,
                  "analizator-cli: błąd zapisu na standardowe wyjście: " + cause + "\n");
        // The file was created empty by the test itself and has to stay so, which shows that the
        // judgement came before any writing.
        EXPECT_EQ(ReadFile(redirected), "");
        ASSERT_EQ(unlink(redirected.c_str()), 0);
    }
}
#endif

TEST(Cli, CompareHoldsEachPartAgainstTheFirst) {
    const std::string more = "\nWięcej: analizator-cli --help\n";
    // In the first case part 4 differs in row 5, which is 101: with a=1, b=0, c=1 none of ab, ~ac
    // and bc holds, while ab+c gives 1. In the second, ab and a differ only in row 1, which is
    // declared free, so they count as equal. A part whose result is no plain digit cannot be
    // compared and gets null with the reason.
    const TRunCase cases[] = {
        // A student's answer and the textbook's: equal and minimal, not minimal, a wrong one.
        {{"--compare", "ab+~ac+bc;ab+~ac;ab+~ac+bc;ab+c"},
         "Wyrażenie 2 jest równoważne wyrażeniu 1 i jest minimalne.\n"
         "Wyrażenie 3 jest równoważne wyrażeniu 1, ale nie jest minimalne: 3 iloczyny zamiast "
         "2.\n"
         "Wyrażenie 4 różni się od wyrażenia 1 w 1 wierszu: 5. Wiersz 5 (101): wyrażenie 1 daje "
         "0, wyrażenie 4 daje 1.\n",
         "",
         0},
        // The row that differs does not care; --vars lists the variable the answer drops.
        {{"--vars", "ab", "--compare", "--dont-cares", "1", "ab;a"},
         "Wyrażenie 2 jest równoważne wyrażeniu 1 i jest minimalne.\n",
         "",
         0},
        {{"--compare", "--dont-cares-where", "~a~b", "--vars", "ab", "a+b;a=b;1"},
         "Wyrażenie 2 różni się od wyrażenia 1 w 2 wierszach: 1, 2. Wiersz 1 (10): wyrażenie 1 "
         "daje 1, wyrażenie 2 daje 0.\n"
         "Wyrażenie 3 jest równoważne wyrażeniu 1 i jest minimalne.\n",
         "",
         0},
        {{"--compare", "--format", "json", "a+b;a~b+~ab;~~a;b+a"},
         "{\"variables\":[\"a\",\"b\"],\"compare\":[\n"
         "{\"part\":2,\"expression\":\"a~b+~ab\",\"equivalent\":false,\"rows\":[3],\"count\":1,"
         "\"minimal\":null},\n"
         "{\"part\":3,\"expression\":\"~~a\",\"equivalent\":null,\"rows\":null,\"count\":null,"
         "\"minimal\":null,\"reason\":\"Wyrażenia 3 nie można porównać z wyrażeniem 1: wynik "
         "wiersza 10 w wyrażeniu 3 to „~0”, nie 0 ani 1.\"},\n"
         "{\"part\":4,\"expression\":\"b+a\",\"equivalent\":true,\"rows\":[],\"count\":0,"
         "\"minimal\":true}\n"
         "]}\n",
         "",
         0},
        {{"--compare", "a+b"},
         "",
         "analizator-cli: Do porównania potrzeba co najmniej dwóch wyrażeń rozdzielonych „;”.\n",
         2},
        {{"--compare", "--format=json", "a+b"},
         "{\"variables\":[\"a\",\"b\"],\"compare\":null,\"reason\":\"Do porównania potrzeba co "
         "najmniej dwóch wyrażeń rozdzielonych „;”.\"}\n",
         "analizator-cli: Do porównania potrzeba co najmniej dwóch wyrażeń rozdzielonych „;”.\n",
         2},
        {{"--compare", "a**b;a"}, "", "Dwa operatory obok siebie!\n", 1},
        {{"--compare", "--dont-cares", "9", "a;b"},
         "",
         "analizator-cli: Lista wierszy: wiersza 9 nie ma; wiersze są numerowane od 0 do 3.\n",
         2},
        {{"--compare", "--compare", "a;b"},
         "",
         "analizator-cli: opcję --compare podano więcej niż raz" + more,
         2},
        {{"--compare", "--forms", "a;b"},
         "",
         "analizator-cli: --forms i --compare wykluczają się" + more,
         2},
        {{"--compare", "--format", "csv", "a;b"},
         "",
         "analizator-cli: porównanie (--compare) wypisuje się tekstem albo jako json" + more,
         2},
        {{"--compare", "--vars", "ab", "--minterms", "1"},
         "",
         "analizator-cli: --compare porównuje wyrażenia rozdzielone „;”, a --minterms podaje "
         "kolumnę bez wyrażenia" +
             more,
         2},
        {{"--dont-cares", "1", "a;b"},
         "",
         "analizator-cli: wiersze obojętne (--dont-cares, --dont-cares-where) są tylko dla "
         "postaci (--forms, --minterms), kroków metody (--explain), porównania (--compare) i "
         "siatki (--karnaugh)" +
             more,
         2},
    };
    ExpectRuns(cases);
}

TEST(Cli, KarnaughMapOfAnExpressionOrAColumn) {
    const std::string more = "\nWięcej: analizator-cli --help\n";
    // Only the beginning of the picture and its legend are checked, so the drawing itself may
    // change freely.
    const TProcessResult svg = RunCli({"--karnaugh", "svg", "ab+~ac"});
    EXPECT_EQ(svg.Status, 0);
    EXPECT_TRUE(svg.Out.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "))
        << svg.Out;
    EXPECT_NE(svg.Out.find(">Grupy postaci minimalnej: ab+~ac</text>"), std::string::npos);
    // The column of --minterms, its don't-cares, the zeros' groups, to the file of -o.
    TTempDirectory directory;
    const std::string target = directory / "map.tex";
    // With a, b, c and d as 1, 2, 4 and 8, rows 0, 2, 8 and 10 are those where both a and c are 0.
    // Grouping the zeros therefore gives the product ~a~c, and the free row 5 does not disturb it.
    const TProcessResult latex =
        RunCli({"--vars", "abcd", "--minterms", "0,2,8,10", "--dont-cares", "5", "--karnaugh",
                "latex", "--groups", "zeros", "-o", target});
    EXPECT_EQ(latex.Status, 0) << latex.Err;
    const std::string picture = ReadFile(target);
    EXPECT_TRUE(picture.starts_with("% Siatka Karnaugha. Grupy zer postaci minimalnej "
                                    "koniunkcyjnej: ~a~c\n\\begin{tikzpicture}"))
        << picture;
    // The comments in the LaTeX source name each cell by its row number and content, so a free row
    // can be told from a 1 without reading the drawing commands.
    EXPECT_NE(picture.find("% cell 5 X\n"), std::string::npos);
    EXPECT_NE(picture.find("% cell 10 1\n"), std::string::npos);
    // A map needs 2 to 6 variables, a single expression and plain digits as results; the picture's
    // format comes from --karnaugh itself. A refusal caused by the contents stands alone, while
    // one caused by the call adds the hint to --help.
    const TRunCase cases[] = {
        {{"--karnaugh", "svg", "a"},
         "",
         "analizator-cli: Siatkę Karnaugha rysuje się dla 2 do 6 zmiennych; tu jest ich 1.\n",
         2},
        {{"--karnaugh", "latex", "abcdefg"},
         "",
         "analizator-cli: Siatkę Karnaugha rysuje się dla 2 do 6 zmiennych; tu jest ich 7.\n",
         2},
        {{"--karnaugh", "svg", "a;b"},
         "",
         "analizator-cli: siatkę (--karnaugh) rysuje się dla jednego wyrażenia; to ma 2 części "
         "rozdzielone „;”\n",
         2},
        {{"--karnaugh", "svg", "~~a+b"},
         "",
         "analizator-cli: Brak postaci: wynik wiersza 10 to „~0”, nie 0 ani 1.\n",
         2},
        {{"--karnaugh", "svg", "a(b"},
         "",
         "Nieprawidłowa liczba nawiasów otwierających i zamykająych\n",
         1},
        {{"--karnaugh", "pdf", "ab"},
         "",
         "analizator-cli: nieznany format siatki „pdf”; dostępne: svg, latex" + more,
         2},
        {{"--karnaugh"},
         "",
         "analizator-cli: opcja --karnaugh wymaga formatu: svg lub latex" + more,
         2},
        {{"--karnaugh", "svg", "--groups", "twos", "ab"},
         "",
         "analizator-cli: nieznane grupy „twos” w --groups; dostępne: ones, zeros" + more,
         2},
        {{"--groups", "zeros", "ab"},
         "",
         "analizator-cli: opcja --groups działa tylko z --karnaugh" + more,
         2},
        {{"--karnaugh", "svg", "--format", "json", "ab"},
         "",
         "analizator-cli: format siatki podaje --karnaugh; --format nie działa z nią" + more,
         2},
        {{"--karnaugh", "svg", "--compare", "ab;a"},
         "",
         "analizator-cli: --compare i --karnaugh wykluczają się" + more,
         2},
        {{"--karnaugh", "svg", "--karnaugh=latex", "ab"},
         "",
         "analizator-cli: opcję --karnaugh podano więcej niż raz" + more,
         2},
        // A PLA file is a table of outputs: no comparison or map of it, and neither written as
        // one.
        {{"--pla", "f.pla", "--compare"},
         "",
         "analizator-cli: --pla i --compare wykluczają się" + more,
         2},
        {{"--pla", "f.pla", "--karnaugh", "svg"},
         "",
         "analizator-cli: --pla i --karnaugh wykluczają się" + more,
         2},
        {{"--format", "pla", "--karnaugh", "svg", "ab"},
         "",
         "analizator-cli: --karnaugh i --format pla wykluczają się" + more,
         2},
        {{"--format", "pla", "--compare", "ab;a"},
         "",
         "analizator-cli: --compare i --format pla wykluczają się" + more,
         2},
    };
    ExpectRuns(cases);
}
