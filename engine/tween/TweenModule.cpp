/*
 * Advances the top-level tweens once a frame. New ones wait in pending_ until AfterRoutines moves
 * them to running_, adds the frame's time to each and removes those that ended. A tween inside a
 * sequence is left out of running, killing and counting alike. Both lists are searched, so a tween
 * can be killed or counted before its first pass.
 */
#include "engine/tween/TweenModule.h"

#include <exception>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

void TweenModule::Add(TweenPtr tween) {
  if (tween) pending_.push_back(std::move(tween));
}

void TweenModule::AfterRoutines() {
  std::vector<TweenPtr> starting;
  starting.swap(pending_);
  for (TweenPtr& tween : starting)
    if (tween->IsActive() && !tween->inSequence()) running_.push_back({std::move(tween)});

  const float dt = Time::deltaTime();
  // Tweens made during the pass go to pending_, so running_ keeps its size and addresses here.
  for (Running& run : running_) {
    const TweenPtr tween = run.tween;  // a callback may drop the caller's last handle
    if (!tween->IsActive() || tween->inSequence()) continue;
    // GoTo gets the total time, not the step: with a dt of 0.02 the third pass hands it 0.06.
    run.elapsed += dt;
    // A tween whose update fails is killed, so the sweep below drops it and it does not fail again
    // next frame.
    if (!Guard([&] { tween->GoTo(run.elapsed); })) tween->Kill();
  }
  std::erase_if(running_,
                [](const Running& run) { return !run.tween->IsActive() || run.tween->inSequence(); });
}

template <class Match>
int TweenModule::KillWhere(Match match, bool complete) {
  // Collected first: completing a tween runs callbacks that may add or kill others.
  std::vector<TweenPtr> found;
  for (const Running& run : running_)
    if (run.tween->IsActive() && !run.tween->inSequence() && match(*run.tween)) found.push_back(run.tween);
  for (const TweenPtr& tween : pending_)
    if (tween->IsActive() && !tween->inSequence() && match(*tween)) found.push_back(tween);
  int killed = 0;
  for (const TweenPtr& tween : found) {
    // Completing an earlier match may have ended this one, which is then not counted.
    if (!tween->IsActive()) continue;
    if (!Guard([&] { tween->Kill(complete); })) tween->Kill();
    ++killed;
  }
  return killed;
}

int TweenModule::Kill(int id, bool complete) {
  return KillWhere([id](const Tween& t) { return t.id() == id; }, complete);
}

int TweenModule::KillTarget(const Object& target, bool complete) {
  return KillWhere([&target](const Tween& t) { return t.Targets(target); }, complete);
}

int TweenModule::ActiveCount() const {
  int count = 0;
  for (const Running& run : running_) count += run.tween->IsActive() && !run.tween->inSequence();
  for (const TweenPtr& tween : pending_) count += tween->IsActive() && !tween->inSequence();
  return count;
}

}  // namespace engine
