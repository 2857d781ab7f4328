// Runs analizator-cli as a real process and checks what it writes and how it exits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

struct TProcessResult {
    std::string Out;
    std::string Err;
    int Status = -1;
};

TProcessResult RunCli(std::vector<std::string> arguments, const std::string& input = "") {
    arguments.insert(arguments.begin(), ANALIZATOR_CLI);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int in[2], out[2], err[2];
    EXPECT_EQ(pipe(in), 0);
    EXPECT_EQ(pipe(out), 0);
    EXPECT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    EXPECT_EQ(write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(in[1]);

    TProcessResult result;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.Out, &result.Err};
    int open = 2;
    while (open > 0) {
        poll(fds, 2, -1);
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP)) != 0) {
                char buffer[4096];
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                } else {
                    sinks[i]->append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

const std::string AbPlusCTable = "000 || 0\n100 || 0\n010 || 0\n110 || 1\n"
                                 "001 || 1\n101 || 1\n011 || 1\n111 || 1\n";

} // namespace

TEST(Cli, PrintsTheTable) {
    TProcessResult result = RunCli({"ab+c"});
    EXPECT_EQ(result.Out, AbPlusCTable);
    EXPECT_EQ(result.Err, "");
    EXPECT_EQ(result.Status, 0);
}

TEST(Cli, ErrorLinesGoToStandardErrorWithStatusOne) {
    const std::pair<std::string, std::string> cases[] = {
        {"(a+b", "Nieprawidłowa liczba nawiasów otwierających i zamykająych\n"},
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

TEST(Cli, HandTypedVariables) {
    EXPECT_EQ(RunCli({"--vars", "a", "a*b"}).Out, "0 || 0*b\n1 || b\n");
    EXPECT_EQ(RunCli({"--vars=ba", "a>b"}).Out, "00 || 1\n10 || 1\n01 || 0\n11 || 1\n");
    EXPECT_EQ(RunCli({"--vars", "", "a+1"}).Out, " || a+1\n");
}

TEST(Cli, ReadsTheExpressionFromStandardInput) {
    EXPECT_EQ(RunCli({"-"}, "ab+c\n").Out, AbPlusCTable);
    EXPECT_EQ(RunCli({"-"}, "a>b;a=b\r\nignored\n").Out,
              "00 || 1;1\n10 || 0;0\n01 || 1;0\n11 || 1;1\n");
    EXPECT_EQ(RunCli({"--", "-"}, "a\n").Out, "0 || 0\n1 || 1\n");
}

TEST(Cli, PolishLettersPassThrough) {
    EXPECT_EQ(RunCli({"ą+a"}).Out, "0 || ą\n1 || ą+1\n");
    EXPECT_EQ(RunCli({"--vars", "ą", "ą*ł"}).Out, "0 || 0*ł\n1 || ł\n");
}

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

TEST(Cli, Usage) {
    TProcessResult help = RunCli({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_NE(help.Out.find("Użycie: analizator-cli"), std::string::npos);
    for (const std::vector<std::string>& wrong :
         {std::vector<std::string>{}, {"--bogus", "a"}, {"--vars"}, {"a", "b"}, {"--vars", "a"}}) {
        TProcessResult result = RunCli(wrong);
        EXPECT_EQ(result.Status, 2);
        EXPECT_EQ(result.Out, "");
        EXPECT_NE(result.Err.find("Użycie: analizator-cli"), std::string::npos);
    }
}

TEST(Cli, StreamsALargeTable) {
    TProcessResult result = RunCli({"abcdefghijklmnop+q"});
    EXPECT_EQ(result.Status, 0);
    const std::size_t rows = std::size_t{1} << 17;
    EXPECT_EQ(result.Out.size(), rows * std::string("00000000000000000 || 0\n").size());
    EXPECT_EQ(result.Out.substr(result.Out.size() - 23), "11111111111111111 || 1\n");
}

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
    usleep(300000);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "still making rows before the interrupt";
    kill(pid, SIGINT);
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) {
            usleep(5000);
        }
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    EXPECT_TRUE(ended) << "not ended within a second of SIGINT";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT);
}
