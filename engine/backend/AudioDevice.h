#pragma once
#include <memory>

#include "engine/audio/Audio.h"

namespace engine::backend {

// The SDL2 audio device, pulling 48 kHz float stereo from a mixer in SDL's audio thread. SDL_AUDIODRIVER
// picks the driver ("dummy" plays nowhere, "disk" writes the samples to SDL_DISKAUDIOFILE).
class AudioDevice : public AudioOutput {
 public:
  // Null, with one warning in the log, when there is no device to play on.
  static std::unique_ptr<AudioDevice> Open(Mixer& mixer);
  ~AudioDevice() override;

 private:
  explicit AudioDevice(unsigned id) : id_(id) {}
  unsigned id_;
};

// Audio::Open with this device.
bool OpenAudio();

}  // namespace engine::backend
