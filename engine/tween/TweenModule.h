#pragma once
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/tween/Tween.h"

namespace engine {

// Runs the top-level tweens after the frame's routines. The Tweens:: factories add it to the current engine
// on first use. A tween made during a pass (in a callback) starts on the next pass; killed or finished tweens
// are swept after the pass, so callbacks may kill or create tweens freely.
class TweenModule : public EngineModule {
 public:
  void Add(TweenPtr tween);
  void AfterRoutines() override;

  int Kill(int id, bool complete);
  int KillTarget(const Object& target, bool complete);
  int ActiveCount() const;

 private:
  struct Running {
    TweenPtr tween;
    float elapsed = 0.0f;
  };
  template <class Match>
  int KillWhere(Match match, bool complete);

  std::vector<Running> running_;
  std::vector<TweenPtr> pending_;
};

}  // namespace engine
