// The names of the files in a folder that are opened from now on, by this
// process or any, as the system tells them (inotify). A listing of the
// folder opens the folder itself, which names no file. Header only, with
// Qt's strings: for the window tests and the probes, which link no test
// framework.
#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QString>
#include <QStringList>

namespace testsupport {

class OpenedInFolder {
public:
    explicit OpenedInFolder(const QString& folder) {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ >= 0 && ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN) < 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~OpenedInFolder() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenedInFolder(const OpenedInFolder&) = delete;
    OpenedInFolder& operator=(const OpenedInFolder&) = delete;

    // Whether the folder is watched (false: no inotify, or no such folder).
    bool Watching() const { return fd_ >= 0; }

    // The names opened since the watch began, or since the last Take, each
    // once, in the order they were first opened.
    QStringList Names() {
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(p);
                if (event->len > 0) {
                    const QString name = QFile::decodeName(event->name);
                    if (!name.isEmpty() && !names_.contains(name)) names_ << name;
                }
                p += sizeof(inotify_event) + event->len;
            }
        }
        return names_;
    }
    // The names so far, forgotten for what follows.
    QStringList Take() {
        const QStringList names = Names();
        names_.clear();
        return names;
    }

private:
    int fd_ = -1;
    QStringList names_;
};

}  // namespace testsupport
