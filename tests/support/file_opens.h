// How many times a file is opened while a step runs, as the system tells it
// (inotify): by any name, a hard link or another spelling of its path
// included, since the watch is on the file itself.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace testsupport {

// The openings of the file at `path` while `step` runs (closings are
// watched too: the system makes one of events alike that follow each
// other); -1 when the file cannot be watched.
inline int OpensDuring(const std::string& path, const std::function<void()>& step) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    EXPECT_GE(fd, 0);
    if (fd < 0 || ::inotify_add_watch(fd, path.c_str(), IN_OPEN | IN_CLOSE) < 0) {
        if (fd >= 0) ::close(fd);
        step();
        return -1;
    }
    step();
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if (event->mask & IN_OPEN) ++opens;
            p += sizeof(inotify_event) + event->len;
        }
    }
    ::close(fd);
    return opens;
}

}  // namespace testsupport
