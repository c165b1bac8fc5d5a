#include "Engine/DataOwnership.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Engine/Log.h"

namespace Engine {

FolderLock::FolderLock(const std::string& folder) {
    const std::string path = folder + "/" + FILE_NAME;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        LogWarning("No lock on the data folder (" + path + ": " + std::strerror(errno) +
                   "); saving as if this copy held it");
        held_ = true;
        return;
    }
    held_ = ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    if (!held_) {
        LogWarning("The data folder " + folder +
                   " is in use by another copy of the game: this one saves nothing until it ends");
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);  // lets the lock go
    }
}

bool FolderLock::TryTake() {
    if (held_) {
        return true;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        return false;
    }
    held_ = true;
    LogInfo("The other copy of the game has ended: this one saves from now on");
    NotifyChanged(true);
    return true;
}

}  // namespace Engine
