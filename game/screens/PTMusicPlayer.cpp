/*
 * Passes music requests to the engine's music channel: a path is cut down to a bare track name,
 * and volumes are held within 0 to 1. Starting and stopping share one fade length, while pausing
 * and resuming pass none.
 */
#include "game/screens/PTMusicPlayer.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"

namespace PTMusicPlayer {
namespace {

constexpr float kFadeSeconds = 0.4f;

float clamped(float volume) {
  return std::clamp(volume, 0.0f, 1.0f);
}

}  // namespace

void ChangeMusicPath(std::string_view path) {
  // "music/calm.ogg" gives "calm", and a plain "calm" stays as it is.
  const std::string name = std::filesystem::path(path).stem().string();
  if (!engine::Audio::SetMusicTrack(name))
    engine::Debug::LogWarning(fmt::format("PTMusicPlayer: no music named '{0}'", path));
}

void PlayAudio(float volume) {
  engine::Audio::PlayMusic(clamped(volume), kFadeSeconds);
}

void StopAudio() {
  engine::Audio::StopMusic(kFadeSeconds);
}

void PauseAudio() {
  engine::Audio::PauseMusic();
}

void ResumeAudio() {
  engine::Audio::ResumeMusic();
}

void SetVolume(float volume) {
  engine::Audio::SetMusicVolume(clamped(volume));
}

}  // namespace PTMusicPlayer
