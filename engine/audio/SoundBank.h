#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/ProceduralSounds.h"

namespace engine {

// The rendered sounds, made on a thread of its own so that start-up does not wait for them: every effect
// first, then each track as it is asked for. Where there are no threads (the page) they are made in slices
// between frames instead, an effect or a note of a track at a time, so that the first frame does not wait
// for them either. A sound not rendered yet is absent, and playing it is skipped.
class SoundBank {
 public:
  enum class Rendering { OnAThread, InSlices };
  explicit SoundBank(Rendering rendering = Rendering::OnAThread)
      : slices_(rendering == Rendering::InSlices) {}
  ~SoundBank();
  SoundBank(const SoundBank&) = delete;
  SoundBank& operator=(const SoundBank&) = delete;

  // Starts rendering the effects (once).
  void RenderEffects();
  // Queues a track for rendering unless it is rendered or queued; false for a name that is no track.
  bool RequestTrack(std::string_view name);
  AudioClipPtr Find(std::string_view name) const;
  // In slices: renders what is queued for about `seconds`, at least one slice: an effect or a note (once a
  // frame, from Audio::Update). Does nothing where a thread renders.
  void RenderFor(double seconds);
  // Blocks until everything asked for so far is rendered (tests, tools); in slices, renders it in place.
  void WaitUntilIdle();
  // Seconds the thread has spent rendering.
  double RenderSeconds() const;

 private:
  void startThread();  // with mutex_ held
  void run();
  bool renderSlice();  // false when nothing is queued

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, AudioClipPtr, std::less<>> clips_;
  std::deque<std::string> queue_;  // "" renders the effects
  bool busy_ = false, effectsAsked_ = false, slices_;
  std::size_t nextEffect_ = 0;                            // in slices: of the effects being made
  std::unique_ptr<ProceduralSounds::TrackRender> track_;  // in slices: the track being made, and its name
  std::string trackName_;
  std::atomic<bool> quit_{false};  // also read while rendering, to give up at once
  double renderSeconds_ = 0.0;
  std::thread thread_;
};

}  // namespace engine
