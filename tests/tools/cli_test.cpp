// The command line of every tool and benchmark: --help prints the usage and
// ends with 0; an unknown option is refused with the usage and status 2 and
// does nothing else; oqscript on a terminal without a file says how to use it
// instead of waiting for a script.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // -1: killed after the time limit
    std::string out, err;
};

// Reads `fd` until its end or the deadline; false when the deadline came first.
bool ReadAll(int fd, std::string& into, std::chrono::steady_clock::time_point deadline) {
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) return true;
        into.append(buf, static_cast<size_t>(n));
    }
}

// Runs `program` with `args` in `cwd`, standard input from /dev/null (or a
// terminal when `terminal`); one that has not ended after two minutes (far
// beyond what a busy machine under the sanitizers takes) is killed.
Outcome RunTool(const std::string& program, const std::vector<std::string>& args, const fs::path& cwd,
            bool terminal = false) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
    int master = -1;
    const pid_t pid = terminal ? ::forkpty(&master, nullptr, nullptr, nullptr) : ::fork();
    if (pid == 0) {
        if (!terminal) {
            const int in = ::open("/dev/null", O_RDONLY);
            ::dup2(in, 0);
        }
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        if (::chdir(cwd.c_str()) != 0) _exit(126);
        ::execv(argv[0], argv.data());
        _exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Outcome o;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    const bool ended = ReadAll(out[0], o.out, deadline) && ReadAll(err[0], o.err, deadline);
    if (!ended) ::kill(pid, SIGKILL);
    int st = 0;
    ::waitpid(pid, &st, 0);
    if (ended && WIFEXITED(st)) o.status = WEXITSTATUS(st);
    ::close(out[0]);
    ::close(err[0]);
    if (master >= 0) ::close(master);
    return o;
}

std::vector<std::string> Programs() {
    std::vector<std::string> names = {"quillar-mkdb", "oqregister", "oqscript", "quillar-mkpictures"};
    for (const char* b : {"bench_guide", "bench_import", "bench_print", "bench_print_guide", "bench_report",
                          "bench_ruletables", "bench_validation", "bench_report_window", "bench_lists",
                          "bench_guide_form", "bench_line_dialog"})
        names.push_back(b);
    return names;
}

}  // namespace

TEST(CommandLine, EveryToolAnswersHelpAndRefusesUnknownOptions) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv home("QUILLAROS_HOME", dir.path().string());
    testsupport::ScopedEnv registry("QUILLAROS_REGISTRY", dir.file("classes.reg"));
    for (const std::string& name : Programs()) {
        SCOPED_TRACE(name);
        const std::string program = std::string(OQ_BIN_DIR) + "/" + name;
        ASSERT_TRUE(fs::exists(program)) << program << " is not built";
        for (const char* help : {"--help", "-h"}) {
            const Outcome o = RunTool(program, {help}, dir.path());
            EXPECT_EQ(o.status, 0) << help;
            EXPECT_EQ(o.out.rfind("usage: " + name, 0), 0u) << o.out;
            EXPECT_EQ(o.err, "");
        }
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"--bogus"}, {"-x", "file"}, {"file", "--bogus"}}) {
            const Outcome o = RunTool(program, args, dir.path());
            EXPECT_EQ(o.status, 2) << args[0];
            EXPECT_EQ(o.out, "");
            const std::string bad = args[0] == "file" ? args[1] : args[0];
            EXPECT_EQ(o.err.rfind(name + ": unknown option " + bad + "\nusage: " + name, 0), 0u) << o.err;
        }
        // Nothing was made of the options: no file named after them.
        EXPECT_TRUE(std::none_of(fs::directory_iterator(dir.path()), fs::directory_iterator(),
                                 [](const fs::directory_entry& e) { return e.path().filename().string()[0] == '-'; }));
    }
}

TEST(CommandLine, OqscriptOnATerminalWithoutAFileShowsItsUsage) {
    testsupport::TempDir dir;
    testsupport::ScopedEnv registry("QUILLAROS_REGISTRY", dir.file("classes.reg"));
    const std::string oqscript = std::string(OQ_BIN_DIR) + "/oqscript";
    const Outcome o = RunTool(oqscript, {}, dir.path(), true);
    EXPECT_EQ(o.status, 2) << "oqscript waited on the terminal";
    EXPECT_EQ(o.err.rfind("usage: oqscript", 0), 0u) << o.err;
    // Not a terminal: the script comes from standard input (here empty).
    EXPECT_EQ(RunTool(oqscript, {}, dir.path()).status, 0);
    // "--" ends the options: a file named "-x" is a script.
    testsupport::WriteFile(dir.file("-x"), "Print 1 + 1\n");
    const Outcome named = RunTool(oqscript, {"--", "-x"}, dir.path());
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.out, "2\n");
}
