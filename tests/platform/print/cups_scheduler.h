// A CUPS scheduler of the test's own: cupsd in the foreground on a socket in
// a temporary folder, with its configuration, spool, state and logs there.
// While it lives, this process's libcups and the commands a test runs
// (lpadmin, lpstat, cupsreject) talk to it only. It can be stopped and
// started again on the same socket, its queues kept. Where it cannot start,
// WhyNot says why (the tests then skip).
#pragma once

#include <cups/cups.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "test_support.h"

namespace printtest {

class Scheduler {
public:
    Scheduler() {
        namespace fs = std::filesystem;
        if (::access(kCupsd, X_OK) != 0) {
            why_ = "cupsd is not installed (package cups)";
            return;
        }
        if (::access("/usr/sbin/lpadmin", X_OK) != 0) {
            why_ = "lpadmin is not installed (package cups-client)";
            return;
        }
        root_ = dir_.path();
        socket_ = (root_ / "cups.sock").string();
        for (const char* sub : {"etc", "spool", "spool/tmp", "cache", "state", "log"})
            fs::create_directories(root_ / sub);
        std::string user;
        if (::geteuid() == 0) {
            // As root the scheduler runs its filters and backends as an
            // unprivileged user, who must reach the folder.
            const passwd* lp = ::getpwnam("lp");
            const group* lpGroup = ::getgrnam("lp");
            if (!lp || !lpGroup) {
                why_ = "the scheduler runs as root here, and there is no user lp to run its jobs";
                return;
            }
            user = "User lp\nGroup lp\n";
            for (const auto& e : fs::recursive_directory_iterator(root_))
                if (::chown(e.path().c_str(), 0, lpGroup->gr_gid) != 0) break;
            if (::chown(root_.c_str(), 0, lpGroup->gr_gid) != 0) {
                why_ = "cannot give the scheduler's folder to group lp";
                return;
            }
            for (const auto& e : fs::recursive_directory_iterator(root_)) fs::permissions(e.path(), fs::perms(0775));
        }
        fs::permissions(root_, fs::perms(0775));
        std::ofstream(root_ / "etc/cupsd.conf")
            << "Listen " << socket_ << "\n"
            << "LogLevel warn\nWebInterface No\nBrowsing No\nBrowseLocalProtocols none\nDefaultAuthType None\n"
               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
               "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
               "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n";
        const std::string r = root_.string();
        std::ofstream(root_ / "etc/cups-files.conf")
            << "ServerRoot " << r << "/etc\nRequestRoot " << r << "/spool\nTempDir " << r << "/spool/tmp\n"
            << "CacheDir " << r << "/cache\nStateDir " << r << "/state\nAccessLog " << r << "/log/access_log\n"
            << "ErrorLog " << r << "/log/error_log\nPageLog " << r << "/log/page_log\nFileDevice Yes\n"
            << user << "SystemGroup root\n";

        // The client side of this process, and the commands run below, talk
        // to this scheduler only.
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        ::setenv("QUILLAROS_TEST_CUPS_SOCKET", socket_.c_str(), 1);
        cupsSetServer(socket_.c_str());
        ready_ = Start();
    }

    ~Scheduler() {
        Stop();
        ::unsetenv("CUPS_SERVER");
        ::unsetenv("QUILLAROS_TEST_CUPS_SOCKET");
        cupsSetServer(nullptr);
    }

    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    bool Ready() const { return ready_; }
    const std::string& WhyNot() const { return why_; }

    // Starts cupsd and waits until it answers; false (WhyNot says why) when
    // it does not.
    bool Start() {
        if (pid_ > 0) return true;
        const std::string conf = (root_ / "etc/cupsd.conf").string(), files = (root_ / "etc/cups-files.conf").string();
        pid_ = ::fork();
        if (pid_ == 0) {
            const int null = ::open("/dev/null", O_RDWR);
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // Up to a minute: a busy machine under the sanitizers starts it late.
        for (int i = 0; i < 600; ++i) {
            if (Run("lpstat -r | grep -q 'is running'")) return true;
            int st;
            if (::waitpid(pid_, &st, WNOHANG) == pid_) {
                pid_ = -1;
                why_ = "cupsd ended at once: " + Log();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (Run("lpstat -r | grep -q 'is running'")) return true;
        why_ = "cupsd did not answer on " + socket_ + ": " + Log();
        return false;
    }

    // Ends cupsd and waits until it is gone: nothing answers on its socket.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int st;
        ::waitpid(pid_, &st, 0);
        pid_ = -1;
    }

    // Runs a shell command against this scheduler; true when it succeeds.
    static bool Run(const std::string& command) {
        const int rc = std::system((command + " >/dev/null 2>&1").c_str());
        return rc != -1 && WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
    }

    // The titles of the jobs a queue has had, in order.
    static std::vector<std::string> JobTitles(const std::string& queue) {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
        std::vector<std::string> titles;
        for (int i = 0; i < n; ++i) titles.emplace_back(jobs[i].title ? jobs[i].title : "");
        cupsFreeJobs(n, jobs);
        return titles;
    }

private:
    static constexpr const char* kCupsd = "/usr/sbin/cupsd";

    std::string Log() const {
        std::ifstream in(root_ / "log/error_log");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.empty() ? "(no log)" : text;
    }

    testsupport::TempDir dir_;
    std::filesystem::path root_;
    std::string socket_;
    pid_t pid_ = -1;
    bool ready_ = false;
    std::string why_;
};

}  // namespace printtest
