#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"

// The game's sounds, made in code like its art: each a few generators from engine/audio/Synth.h, short, soft
// and below full scale.
namespace engine::ProceduralSounds {

// Combo steps with a sound of their own; longer combos repeat the last.
inline constexpr int kComboSteps = 10;

// The effects by name: "launch", "merge1" … "merge11" (the ladder index of the ball a merge makes), "combo1"
// … "combo10" (each step higher; rendered apiece, so the mixer plays every effect at its own pitch), "coin",
// "universal", "magnet", "bomb", "shake", "tap", "panelOpen", "panelClose", "levelUp".
std::vector<std::string> EffectNames();
// The named effect; empty for an unknown name.
AudioClip Effect(std::string_view name);
// The main tone of the merge that makes ladder index `id`: higher with each step of the ladder.
float MergeFrequency(int id);

// The music tracks by name, each rendered from its seed.
std::vector<std::string> TrackNames();
bool IsTrack(std::string_view name);
// A calm loop of at least `minSeconds` that joins its end to its start without a seam. A `stop` that turns
// true gives up early (the result is then of no use).
AudioClip Track(std::string_view name, float minSeconds = 60.0f, const std::atomic<bool>* stop = nullptr);

// The same track made a note at a time (the last step adds the echo and closes the loop), for a platform
// without threads that spreads the work over frames. Done at once for a name that is no track.
class TrackRender {
 public:
  explicit TrackRender(std::string_view name, float minSeconds = 60.0f);
  ~TrackRender();
  bool Done() const;
  void Step();
  // The finished track (what Track gives); no samples before it is done.
  AudioClip Take();

 private:
  struct State;
  void planBar();
  void finish();
  std::string name_;
  std::unique_ptr<State> state_;
  std::vector<float> samples_;
};

}  // namespace engine::ProceduralSounds
