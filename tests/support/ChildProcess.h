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

// A program run as a child process, its standard output and error going to files ("/dev/null" discards
// them, an empty path leaves the test's own). Killed if it still runs when the object goes, and when the test
// process dies, so that a failing or timed-out test leaves nothing behind.
class ChildProcess {
 public:
  // `environment` holds "NAME=value" entries added to the test's own.
  ChildProcess(const std::vector<std::string>& args, std::filesystem::path out, std::filesystem::path err,
               const std::vector<std::string>& environment = {});
  // `body` run in a copy of the test process, which ends when it returns.
  ChildProcess(const std::function<void()>& body, std::filesystem::path out, std::filesystem::path err);
  // `body` given the write end of a pipe whose read end is channel(), for a child that reports as it goes.
  explicit ChildProcess(const std::function<void(int channel)>& body, std::filesystem::path out = {},
                        std::filesystem::path err = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  int channel() const { return channel_; }
  bool Running() const;
  void Signal(int signal) const;
  // True once its standard error holds `text`; false when it ends or `seconds` of wall time pass first.
  bool WaitForError(std::string_view text, double seconds) const;
  // Its exit code once it ends; -1 when a signal ended it, or when `seconds` pass first (then it is killed
  // and timedOut() says so).
  int Wait(double seconds);
  bool timedOut() const { return timedOut_; }
  // Kills it with SIGKILL; true when that kill ended it, false when it had ended before.
  bool Kill();
  std::string Output() const;
  std::string Errors() const;

 private:
  // Runs `inChild` in a forked child with its output redirected; when it returns, the child could not start.
  // `failed` is the pipe that tells the parent so (a body that runs closes it first).
  void Fork(const std::function<void(int failed)>& inChild);

  pid_t pid_ = -1;
  int channel_ = -1;
  bool timedOut_ = false;
  std::filesystem::path out_, err_;
};

}  // namespace testing_support
