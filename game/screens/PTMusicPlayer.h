#pragma once
#include <string_view>

// The music player: the game's generated tracks on the engine's music channel.
namespace PTMusicPlayer {
// Picks a generated track by name ("calm", "breeze"; a path's folders and extension are ignored); an unknown
// name is logged and the current track stays.
void ChangeMusicPath(std::string_view path);
// Starts the track at `volume` (0 to 1) with a short fade in.
void PlayAudio(float volume);
// Fades the track out.
void StopAudio();
void PauseAudio();
void ResumeAudio();
void SetVolume(float volume);
}  // namespace PTMusicPlayer
