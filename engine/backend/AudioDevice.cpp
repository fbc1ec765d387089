#include "engine/backend/AudioDevice.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine::backend {
namespace {

constexpr int kFramesPerBuffer = 1024;  // about 21 ms: a merge is heard within one buffer

// SDL falls back to ALSA, whose library prints errors of its own on a machine without sound; a Linux machine
// that can play has a sound card or a sound server's socket, so look for those first.
bool mayHaveSound() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return true;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  const std::filesystem::path dir(runtime);
  return std::filesystem::exists(dir / "pulse" / "native", ec) ||
         std::filesystem::exists(dir / "pipewire-0", ec);
#else
  return true;
#endif
}

void pull(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                  bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(Mixer& mixer) {
  if (!mayHaveSound()) {
    Debug::LogWarning("No sound device (no sound card or sound server); playing silently");
    return nullptr;
  }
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
