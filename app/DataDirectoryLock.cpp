#include "app/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"

namespace app {

DataDirectoryLock::DataDirectoryLock(const std::filesystem::path& dataDir)
    : path_(dataDir / "instance.lock") {
  // Close-on-exec: a browser started by the game must not keep the directory locked after the game ends.
  fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    // A directory that cannot be written to runs on without stored files anyway; nothing to guard.
    engine::Debug::LogWarning(
        fmt::format("Data directory lock {0} cannot be opened: {1}", path_.string(), std::strerror(errno)));
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  busy_ = errno == EWOULDBLOCK;
  if (!busy_)
    engine::Debug::LogWarning(
        fmt::format("Data directory lock {0} cannot be taken: {1}", path_.string(), std::strerror(errno)));
  ::close(fd_);
  fd_ = -1;
}

DataDirectoryLock::~DataDirectoryLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace app
