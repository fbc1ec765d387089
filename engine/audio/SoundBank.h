#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/audio/AudioClip.h"

namespace engine {

// The rendered sounds, made on a thread of its own (in place where there are no threads) so that start-up
// does not wait for them: every effect first, then each track as it is asked for. A sound not rendered yet is
// absent, and playing it is skipped.
class SoundBank {
 public:
  SoundBank() = default;
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // Starts rendering the effects (once).
  void RenderEffects();
  // Queues a track for rendering unless it is rendered or queued; false for a name that is no track.
  bool RequestTrack(std::string_view name);
  AudioClipPtr Find(std::string_view name) const;
  // Blocks until everything asked for so far is rendered (tests, tools).
  void WaitUntilIdle() const;
  // Seconds the thread has spent rendering.
  double RenderSeconds() const;

 private:
  void startThread();  // with mutex_ held
  void run();

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, AudioClipPtr, std::less<>> clips_;
  std::deque<std::string> queue_;  // "" renders the effects
  bool busy_ = false, effectsAsked_ = false, inline_ = false;
  std::atomic<bool> quit_{false};  // also read while rendering, to give up at once
  double renderSeconds_ = 0.0;
  std::thread thread_;
};

}  // namespace engine
