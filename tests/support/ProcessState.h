#pragma once

namespace testing_support {

// Puts back what a test can leave behind in the process: the engine's statics (quit flag, input, vibrator,
// sound output, screen, focus, reachability, start-up hooks, render settings, log switches and listeners,
// native bridge, the stored settings' open connection, the language variables of the environment) and the
// SDK's (service
// hooks, records and their loader, texts, error reporter, trackers, ad close handler and clock, window
// registry, default font). The persistent data path stays: a fixture that stores points it at its own
// folder.
void ResetProcessState();

// A fixture's base, listed after the engine fixture: the process is reset once the engine is up and before
// the fixture's own members and body set anything, and again before the engine goes.
class FreshProcessState {
 protected:
  FreshProcessState() { ResetProcessState(); }
  ~FreshProcessState() { ResetProcessState(); }
  FreshProcessState(const FreshProcessState&) = delete;
  FreshProcessState& operator=(const FreshProcessState&) = delete;
};

}  // namespace testing_support
