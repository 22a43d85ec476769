// A test whose check depends on what its process has done before (which
// libraries are loaded, the screen the window system was started with) runs
// its check in a fresh process of the same test program: the test itself,
// alone, selected by its name, with the environment it adds. Whatever the
// tests before it in this process did, and in whatever order they ran, the
// check sees a process that ran nothing else.
//
//   TEST(Suite, Name) {
//       if (!testsupport::InFreshProcess()) return testsupport::RunInFreshProcess();
//       ... the check ...
//   }
#pragma once

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace testsupport {

namespace fresh {
inline constexpr const char* kVariable = "QUILLAROS_TEST_FRESH_PROCESS";

inline std::string CurrentTestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string();
}
}  // namespace fresh

// True in the fresh process RunInFreshProcess started for the current test.
inline bool InFreshProcess() {
    const char* name = std::getenv(fresh::kVariable);
    return name && name == fresh::CurrentTestName();
}

// Runs the current test again, alone, in a fresh process of this test
// program, with `env` (name, value) added to its environment, and reports
// here how it ended there: a failure with what it wrote when it did not
// pass, a skip when it skipped.
inline void RunInFreshProcess(const std::vector<std::pair<std::string, std::string>>& env = {}) {
    const std::string name = fresh::CurrentTestName();
    std::vector<std::string> settings;
    const auto isSet = [&](const char* entry) {
        if (std::strncmp(entry, fresh::kVariable, std::strlen(fresh::kVariable)) == 0 &&
            entry[std::strlen(fresh::kVariable)] == '=')
            return true;
        for (const auto& [variable, value] : env)
            if (std::strncmp(entry, variable.c_str(), variable.size()) == 0 && entry[variable.size()] == '=')
                return true;
        return false;
    };
    for (char** e = environ; *e; ++e)
        if (!isSet(*e)) settings.emplace_back(*e);
    settings.push_back(std::string(fresh::kVariable) + "=" + name);
    for (const auto& [variable, value] : env) settings.push_back(variable + "=" + value);
    std::vector<char*> envp;
    for (std::string& s : settings) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=" + name;
    char* argv[] = {program.data(), filter.data(), nullptr};

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string said;
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;)
            if (n > 0) said.append(buffer, static_cast<size_t>(n));
            else if (errno != EINTR) break;
    }
    ::close(out[0]);
    ASSERT_EQ(spawned, 0) << "the test program could not be started again: " << std::strerror(spawned);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (said.find("[  SKIPPED ] 1 test") != std::string::npos) GTEST_SKIP() << said;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " in a fresh process:\n" << said;
    // A name the filter did not find runs nothing, and passes.
    EXPECT_NE(said.find("[  PASSED  ] 1 test"), std::string::npos) << name << " in a fresh process:\n" << said;
}

}  // namespace testsupport
