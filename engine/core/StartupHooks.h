#pragma once
#include <functional>
#include <string>

namespace engine {

enum class StartupPhase { BeforeSceneLoad, AfterSceneLoad };

// Hooks that the layers register (each layer's RegisterStartupHooks) and that app/ runs once per phase.
class StartupHooks {
 public:
  static void Register(StartupPhase phase, std::string name, std::function<void()> hook);
  // Runs each hook of the phase once, in registration order; a hook that throws is logged and skipped.
  static void Run(StartupPhase phase);
  static bool HasRun(StartupPhase phase);
  static void ResetForTests();
};

}  // namespace engine
