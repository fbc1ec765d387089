#pragma once
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

namespace testing_support {

// fork() for a child that must not outlive the process that forked it: the child gets SIGKILL when its parent
// dies, even when a time-out kills the parent with no chance to clean up. A child whose parent died before
// the signal was set ends at once. Returns as fork() does; the caller still reaps the child.
inline pid_t BoundFork() {
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
  }
  return pid;
}

}  // namespace testing_support
