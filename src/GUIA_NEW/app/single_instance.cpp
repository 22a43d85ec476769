#include "app/single_instance.h"

#include <QDir>
#include <QFileInfo>

namespace app {

SingleInstance::SingleInstance(const QString& path) : path_(path), lock_(std::make_unique<QLockFile>(path)) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Only a dead holder makes the lock stale, never its age.
    lock_->setStaleLockTime(0);
    locked_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() {
    if (locked_) lock_->unlock();
}

}  // namespace app
