/*
 * Runs a program or a function in a forked child whose output goes to files, and lets the parent
 * signal, watch, await or kill it. The constructors go through Fork, which learns over a
 * close-on-exec pipe whether the child got going before the constructor returns. A positive pid_
 * means a child that still has to be reaped; Wait, Kill and a failed start set it to -1, and later
 * calls then leave processes alone. The destructor kills and reaps a child that is left.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/BoundFork.h"

extern char** environ;

namespace testing_support {
namespace {

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file the child's stream goes to; none for an empty path, which leaves the stream as it is.
struct Redirect {
  int fd = -1;
  bool ok = true;
  // dup2 clears close-on-exec on the copy, so the stream survives an exec while the file's own
  // descriptor does not.
  bool To(int stream) const { return fd < 0 || ::dup2(fd, stream) >= 0; }
};

Redirect OpenOutput(const std::filesystem::path& path) {
  // An empty path yields ok with no descriptor, whereas a failed open yields not ok and keeps Fork
  // from forking.
  if (path.empty()) return {};
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return {fd, fd >= 0};
}

// The pointers lead into the strings themselves, so texts must outlive them unchanged. The closing
// null is the end mark execve needs.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (auto& t : texts) pointers.push_back(t.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

bool PollFor(double seconds, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last check counts a condition met during the final sleep, and means done runs at least
  // once even for zero seconds.
  return done();
}

ChildProcess::ChildProcess(const std::vector<std::string>& args, std::filesystem::path out,
                           std::filesystem::path err, const std::vector<std::string>& environment)
    : out_(std::move(out)), err_(std::move(err)) {
  // Everything the child needs is built before the fork: after it, only async-signal-safe calls.
  std::vector<std::string> argTexts = args;
  std::vector<std::string> envTexts;
  for (char** e = environ; *e; ++e) envTexts.emplace_back(*e);
  envTexts.insert(envTexts.end(), environment.begin(), environment.end());
  const std::vector<char*> argv = Pointers(argTexts), envp = Pointers(envTexts);
  // execve returns only on failure, and Fork then passes its errno to the parent.
  Fork([&](int) { ::execve(argv[0], argv.data(), envp.data()); });
}

ChildProcess::ChildProcess(const std::function<void()>& body, std::filesystem::path out,
                           std::filesystem::path err)
    : ChildProcess([&body](int) { body(); }, std::move(out), std::move(err)) {}

ChildProcess::ChildProcess(const std::function<void(int channel)>& body, std::filesystem::path out,
                           std::filesystem::path err)
    : out_(std::move(out)), err_(std::move(err)) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return;
  // No exec closes `failed` here, so the child does it before the body; otherwise the parent's
  // read in Fork would block until the body ended.
  Fork([&](int failed) {
    ::close(failed);
    ::close(ends[0]);
    // A body that returns ends in _exit(0), which skips exit handlers and flushes no stdio, so the
    // body must flush its own buffered output.
    body(ends[1]);
    ::_exit(0);
  });
  ::close(ends[1]);  // so that the channel ends when the child does
  if (pid_ > 0)
    channel_ = ends[0];
  else
    ::close(ends[0]);
}

void ChildProcess::Fork(const std::function<void(int failed)>& inChild) {
  const Redirect o = OpenOutput(out_), e = OpenOutput(err_);
  // The child writes to `failed` only when it could not start; a successful exec closes it unwritten.
  int failed[2] = {-1, -1};
  std::fflush(nullptr);  // nothing buffered before the fork is written twice
  // If a file or the pipe could not be opened, nothing is forked and pid_ keeps its earlier value,
  // which therefore must not be 0.
  if (o.ok && e.ok && ::pipe2(failed, O_CLOEXEC) == 0) pid_ = BoundFork();
  if (pid_ == 0) {
    if (o.To(1) && e.To(2)) inChild(failed[1]);
    // errno is saved first, before the write can change it.
    const int error = errno;
    (void)!::write(failed[1], &error, sizeof error);
    ::_exit(127);
  }
  // The parent must drop its own write end, or the read below would never see the end of the pipe.
  for (const int fd : {o.fd, e.fd, failed[1]})
    if (fd >= 0) ::close(fd);
  if (pid_ > 0) {
    int error = 0;
    ssize_t n;
    while ((n = ::read(failed[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    // Zero bytes mean the child started; an error number means it did not, so it is reaped here
    // and forgotten.
    if (n > 0) {
      ::waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  if (failed[0] >= 0) ::close(failed[0]);
}

ChildProcess::~ChildProcess() {
  if (channel_ >= 0) ::close(channel_);
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

void ChildProcess::Signal(int signal) const {
  if (pid_ > 0) ::kill(pid_, signal);
}

bool ChildProcess::WaitForError(std::string_view text, double seconds) const {
  bool found = false;
  PollFor(seconds, [&] {
    // Asked before the read: a child that wrote the text and ended in between is still found.
    const bool running = Running();
    found = readAll(err_).find(text) != std::string::npos;
    return found || !running;
  });
  return found;
}

bool ChildProcess::Running() const {
  siginfo_t info{};
  // WNOWAIT leaves the exit status for Wait or Kill to collect. While the child runs, waitid
  // succeeds with si_pid at 0.
  return pid_ > 0 && ::waitid(P_PID, pid_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
}

// Gives the exit code, so exit(3) returns 3, and -1 for no child, a time-out or death by a signal;
// timedOut_ marks the time-out.
int ChildProcess::Wait(double seconds) {
  if (pid_ <= 0) return -1;
  int status = 0;
  if (!PollFor(seconds, [&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; })) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    status = -1;
    timedOut_ = true;
  }
  pid_ = -1;
  return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True only if SIGKILL ended the child: one that had already exited but was not reaped keeps its
// own status and gives false.
bool ChildProcess::Kill() {
  if (pid_ <= 0) return false;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// While the child still runs, the last line may be incomplete.
std::string ChildProcess::Output() const {
  return readAll(out_);
}

std::string ChildProcess::Errors() const {
  return readAll(err_);
}

}  // namespace testing_support
