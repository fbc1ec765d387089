#include "engine/audio/Audio.h"

#include <vector>

#include "engine/audio/ProceduralSounds.h"
#include "engine/core/Application.h"

namespace engine {
namespace {

constexpr float kSwitchFadeSeconds = 0.1f;

struct State {
  // Destroyed in reverse: the device stops pulling before the mixer goes.
  std::unique_ptr<Mixer> mixer;
  std::unique_ptr<AudioOutput> output;
  Subscription focus;
  bool background = false;

  bool effectsOn = true;
  std::string track = "calm";
  bool musicWanted = false;
  float musicVolume = 1.0f;
  float musicFade = 0.0f;
  bool userPaused = false;
  std::vector<std::function<bool()>> holds;

  // What the mixer was last told.
  AudioClipPtr sentClip;
  bool sentPaused = false;
};

State& state() {
  static State s;
  return s;
}

SoundBank& theBank() {
  static SoundBank bank;
  return bank;
}

bool held(const State& s) {
  if (s.userPaused || s.background) return true;
  for (const auto& hold : s.holds)
    if (hold()) return true;
  return false;
}

}  // namespace

bool Audio::Open(const DeviceOpener& open) {
  State& s = state();
  // A new device replaces the old one, and what the game asked for stays: a device opened after the game
  // started (the window opens its device after the first frame) plays the music that was asked for.
  s.focus.Reset();
  s.output.reset();
  s.mixer.reset();
  s.sentClip.reset();
  s.sentPaused = false;
  auto mixer = std::make_unique<Mixer>();
  std::unique_ptr<AudioOutput> output = open ? open(*mixer) : nullptr;
  if (!output) return false;
  s.mixer = std::move(mixer);
  s.output = std::move(output);
  s.focus = Application::focusChanged().Subscribe([](bool focused) {
    state().background = !focused;
    Update();
  });
  theBank().RenderEffects();
  if (s.musicWanted) theBank().RequestTrack(s.track);
  if (!s.effectsOn) s.mixer->SetBusVolume(AudioBus::Effects, 0.0f, 0.0f);
  Update();
  return true;
}

void Audio::Close() {
  State& s = state();
  s.focus.Reset();
  s.output.reset();
  s.mixer.reset();
  // Everything asked for starts afresh but the holds, which their owners register once.
  State fresh;
  fresh.holds = std::move(s.holds);
  s = std::move(fresh);
}

bool Audio::IsOpen() {
  return state().output != nullptr;
}

Mixer* Audio::mixer() {
  return state().mixer.get();
}

SoundBank& Audio::bank() {
  return theBank();
}

void Audio::PlayEffect(std::string_view name, float volume, float pitch) {
  State& s = state();
  if (!s.mixer || !s.effectsOn) return;
  if (AudioClipPtr clip = theBank().Find(name)) s.mixer->Play(std::move(clip), volume, pitch);
}

void Audio::SetEffectsOn(bool on) {
  State& s = state();
  if (s.effectsOn == on) return;
  s.effectsOn = on;
  if (!s.mixer) return;
  s.mixer->SetBusVolume(AudioBus::Effects, on ? 1.0f : 0.0f, kSwitchFadeSeconds);
}

bool Audio::EffectsOn() {
  return state().effectsOn;
}

bool Audio::SetMusicTrack(std::string_view name) {
  if (!ProceduralSounds::IsTrack(name)) return false;
  State& s = state();
  s.track = name;
  if (s.mixer && s.musicWanted) theBank().RequestTrack(name);
  Update();
  return true;
}

const std::string& Audio::MusicTrack() {
  return state().track;
}

void Audio::PlayMusic(float volume, float fadeSeconds) {
  State& s = state();
  s.musicWanted = true;
  s.musicVolume = volume;
  s.musicFade = fadeSeconds;
  if (s.mixer) theBank().RequestTrack(s.track);
  if (s.mixer && s.sentClip) s.mixer->SetMusicVolume(volume, fadeSeconds);
  Update();
}

void Audio::StopMusic(float fadeSeconds) {
  State& s = state();
  s.musicWanted = false;
  if (s.mixer && s.sentClip) s.mixer->StopMusic(fadeSeconds);
  s.sentClip.reset();
}

void Audio::PauseMusic() {
  state().userPaused = true;
  Update();
}

void Audio::ResumeMusic() {
  state().userPaused = false;
  Update();
}

void Audio::SetMusicVolume(float volume) {
  State& s = state();
  s.musicVolume = volume;
  if (s.mixer && s.sentClip) s.mixer->SetMusicVolume(volume, kSwitchFadeSeconds);
}

bool Audio::MusicWanted() {
  return state().musicWanted;
}

void Audio::AddMusicHold(std::function<bool()> holding) {
  if (holding) state().holds.push_back(std::move(holding));
}

void Audio::Update() {
  State& s = state();
  if (!s.mixer) return;
  // Without a thread for the sounds, a slice of them each frame: the frame rate barely notices, and the
  // effects and the music are ready within a second or so of the first frame.
  constexpr double kSliceSeconds = 0.008;
  theBank().RenderFor(kSliceSeconds);
  const bool paused = held(s);
  if (paused != s.sentPaused) {
    s.mixer->SetMusicPaused(paused);
    s.sentPaused = paused;
  }
  if (!s.musicWanted) return;
  AudioClipPtr clip = theBank().Find(s.track);
  if (!clip || clip == s.sentClip) return;
  s.mixer->PlayMusic(clip, s.musicVolume, s.musicFade);
  s.sentClip = std::move(clip);
}

}  // namespace engine
