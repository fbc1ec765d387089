/*
 * Collects named hooks per phase in one shared list and runs a phase's hooks through Guard, so one
 * failure does not stop the rest. Registration has to come before the phase runs, since a later
 * Run of that phase returns at once.
 */
#include "engine/core/StartupHooks.h"

#include <exception>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

struct Hook {
  StartupPhase phase;
  std::string name;
  std::function<void()> run;
};

struct HookState {
  std::vector<Hook> hooks;
  bool ran[2] = {false, false};
};

HookState& hookState() {
  static HookState s;
  return s;
}

}  // namespace

void StartupHooks::Register(StartupPhase phase, std::string name, std::function<void()> hook) {
  auto& s = hookState();
  for (const auto& h : s.hooks)
    if (h.phase == phase && h.name == name) return;  // registering twice keeps one hook
  s.hooks.push_back({phase, std::move(name), std::move(hook)});
}

void StartupHooks::Run(StartupPhase phase) {
  auto& s = hookState();
  bool& ran = s.ran[static_cast<int>(phase)];
  if (ran) return;
  // Set before the hooks run, so a hook that calls Run for its own phase does not start it again.
  ran = true;
  // A copy, because a hook may register others and reallocate the list.
  const auto hooks = s.hooks;
  for (const auto& h : hooks) {
    if (h.phase != phase) continue;
    Guard({LogType::Error, fmt::format("start-up hook {0} failed: ", h.name)}, [&] { h.run(); });
  }
}

bool StartupHooks::HasRun(StartupPhase phase) {
  return hookState().ran[static_cast<int>(phase)];
}

void StartupHooks::ResetForTests() {
  hookState() = HookState{};
}

}  // namespace engine
