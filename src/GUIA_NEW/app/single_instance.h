// One running instance per user: whoever holds the lock file runs.
#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

namespace app {

// Takes the lock file at `path` when it is free. A lock left by a process
// that no longer runs is taken over; a lock held by a running process (this
// one included) is not, however old it is.
class SingleInstance {
public:
    explicit SingleInstance(const QString& path);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another holder had the lock: this one must not run.
    bool PrevInstance() const { return !locked_; }
    const QString& path() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool locked_ = false;
};

}  // namespace app
