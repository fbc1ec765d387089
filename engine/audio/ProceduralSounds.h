#pragma once
#include <atomic>
#include <cstdint>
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

}  // namespace engine::ProceduralSounds
