#pragma once
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A real process gives no clock to drive: polls `done` on the wall until it holds or `seconds` pass.
bool PollFor(double seconds, const std::function<bool()>& done);

// A program run as a child process, its standard output and error going to files. Killed if it still runs
// when the object goes, and when the test process dies.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& args, std::filesystem::path out, std::filesystem::path err);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  bool Running() const;
  void Signal(int signal) const;
  // True once its standard error holds `text`; false when it ends or `seconds` of wall time pass first.
  bool WaitForError(std::string_view text, double seconds) const;
  // Its exit code once it ends; -1 when a signal ended it, or when `seconds` pass first (then it is killed).
  int Wait(double seconds);
  std::string Output() const;
  std::string Errors() const;

 private:
  pid_t pid_ = -1;
  std::filesystem::path out_, err_;
};

}  // namespace testing_support
