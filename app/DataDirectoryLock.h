#pragma once
#include <filesystem>

namespace app {

// An exclusive lock on a file inside the data directory, held until the process ends: a second game on the
// same directory would append to record files the first one renames and deletes. The kernel lets go of it
// when the process dies, however it dies, so runs one after another are never locked out.
class DataDirectoryLock {
 public:
  explicit DataDirectoryLock(const std::filesystem::path& dataDir);
  ~DataDirectoryLock();
  DataDirectoryLock(const DataDirectoryLock&) = delete;
  DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

  // Another process holds the lock.
  bool busy() const { return busy_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool busy_ = false;
};

}  // namespace app
