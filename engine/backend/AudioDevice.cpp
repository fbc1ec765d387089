#include "engine/backend/AudioDevice.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine::backend {
namespace {

constexpr int kFramesPerBuffer = 1024;  // about 21 ms: a merge is heard within one buffer

void pull(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                  bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::LogWarning(fmt::format("No sound device ({0}); playing silently", SDL_GetError()));
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = kAudioSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kFramesPerBuffer;
  want.callback = pull;
  want.userdata = &mixer;
  // No changes allowed: SDL converts to whatever the hardware takes, so the mixer always sees its own format.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (id == 0) {
    Debug::LogWarning(fmt::format("No sound device ({0}); playing silently", SDL_GetError()));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(id, 0);
  return std::unique_ptr<AudioDevice>(new AudioDevice(id));
}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(id_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool OpenAudio() {
  return Audio::Open([](Mixer& mixer) -> std::unique_ptr<AudioOutput> { return AudioDevice::Open(mixer); });
}

}  // namespace engine::backend
