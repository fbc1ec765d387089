#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Ramp.h"

namespace engine {

enum class AudioBus { Effects, Music };

// The voices of the effects and the one looping music channel, mixed into interleaved stereo.
// Everything but Mix and FramesMixed is for the main thread: calls are queued under a lock and applied at
// the start of the next Mix, so the audio thread never waits on the game for longer than a vector swap.
class Mixer {
 public:
  static constexpr int kDefaultVoices = 16;
  // Queued calls beyond this (a device that stopped pulling) are dropped.
  static constexpr std::size_t kMaxPending = 1024;

  explicit Mixer(int maxVoices = kDefaultVoices);

  // A new voice; over the cap the oldest voice is stopped for it.
  void Play(AudioClipPtr clip, float volume = 1.0f, float pitch = 1.0f);
  void StopEffects();
  // Loops the clip; a different clip starts from its beginning, the same one keeps its place.
  void PlayMusic(AudioClipPtr clip, float volume, float fadeSeconds);
  void StopMusic(float fadeSeconds);
  void SetMusicVolume(float volume, float fadeSeconds);
  // A paused track fades out briefly and keeps its place.
  void SetMusicPaused(bool paused);
  void SetBusVolume(AudioBus bus, float volume, float fadeSeconds);
  void SetMasterVolume(float volume, float fadeSeconds = 0.0f);

  // Audio thread: fills `frames` frames of interleaved stereo, never outside (-1, 1).
  void Mix(float* stereo, int frames);
  // Any thread: frames mixed so far, the position in the output of what is queued now.
  std::uint64_t FramesMixed() const { return framesMixed_.load(std::memory_order_acquire); }

 private:
  struct Command {
    enum class Kind { Play, StopEffects, Music, StopMusic, MusicVolume, Pause, BusVolume, Master } kind;
    AudioClipPtr clip = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    float seconds = 0.0f;
    bool flag = false;
    AudioBus bus = AudioBus::Effects;
  };
  struct Voice {
    AudioClipPtr clip;
    std::uint64_t position = 0;  // in samples, 32.32 fixed point
    float volume = 1.0f;
    float pitch = 1.0f;
    std::uint64_t started = 0;
  };

  void push(Command command);
  void apply(const Command& c);
  void startVoice(const Command& c);
  // Each adds into `mono`, scaled by `bus` besides its own gains.
  void mixVoices(float* mono, int frames, float bus);
  void mixVoice(Voice& v, float* mono, int frames, float bus);
  void mixMusic(float* mono, int frames, float bus);

  std::mutex mutex_;
  std::vector<Command> pending_;  // guarded by mutex_
  std::atomic<std::uint64_t> framesMixed_{0};

  // Audio thread only.
  std::vector<Command> applying_;
  std::vector<Voice> voices_;
  int maxVoices_;
  std::uint64_t started_ = 0;
  std::vector<float> sum_;    // the mono mix; while a bus fades, the effects until the music joins them
  std::vector<float> music_;  // while a bus fades
  AudioClipPtr track_;
  std::size_t trackPosition_ = 0;
  bool stopping_ = false;
  bool paused_ = false;
  Ramp musicGain_{0.0f}, pauseGain_{1.0f}, effectsBus_{1.0f}, musicBus_{1.0f}, master_{1.0f};
};

}  // namespace engine
