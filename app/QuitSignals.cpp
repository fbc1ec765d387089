#include "app/QuitSignals.h"

#include <csignal>
#include <initializer_list>

namespace app {
namespace {

volatile std::sig_atomic_t caught = 0;

void onQuitSignal(int signal) {
  caught = signal;
}

}  // namespace

void CatchQuitSignals() {
  struct sigaction action = {};
  action.sa_handler = onQuitSignal;
  sigemptyset(&action.sa_mask);
  // Interrupted system calls go on (a write to the settings file among them).
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

const char* CaughtQuitSignal() {
  switch (caught) {
    case 0:
      return nullptr;
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "SIGHUP";
  }
}

}  // namespace app
