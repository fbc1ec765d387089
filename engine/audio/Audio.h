#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"

namespace engine {

// A device that pulls its samples from a mixer (engine/backend has the SDL one); closing it is destroying it.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
};

// The process's sound: one mixer fed by one device, the rendered sounds, and the music the game asked for.
// Main thread only. Without an open device every call only keeps its state: nothing is rendered or mixed,
// and a device opened later plays the music that was asked for.
class Audio {
 public:
  using DeviceOpener = std::function<std::unique_ptr<AudioOutput>(Mixer&)>;

  // A fresh mixer and the device `open` makes for it, in place of any open one; what was asked for stays.
  // False (and silence) when it makes none.
  static bool Open(const DeviceOpener& open);
  // The device goes first, then the mixer; what was asked for returns to its start (music off, effects on,
  // "calm"), the holds stay.
  static void Close();
  static bool IsOpen();
  // The open mixer (tests); null while closed.
  static Mixer* mixer();
  static SoundBank& bank();

  // An effect by name (engine/audio/ProceduralSounds.h); skipped while effects are off or not rendered.
  static void PlayEffect(std::string_view name, float volume = 1.0f, float pitch = 1.0f);
  // Off cuts the effects that play with a short fade.
  static void SetEffectsOn(bool on);
  static bool EffectsOn();

  // Picks a generated track by name; false, keeping the current one, for a name that is none.
  static bool SetMusicTrack(std::string_view name);
  static const std::string& MusicTrack();
  static void PlayMusic(float volume, float fadeSeconds);
  static void StopMusic(float fadeSeconds);
  static void PauseMusic();
  static void ResumeMusic();
  static void SetMusicVolume(float volume);
  static bool MusicWanted();
  // The music also pauses while the window is in the background and while any of these holds.
  static void AddMusicHold(std::function<bool()> holding);

  // Once a frame: renders a slice of the sounds where no thread does, starts the music once its track is
  // rendered and follows the pauses.
  static void Update();
};

}  // namespace engine
