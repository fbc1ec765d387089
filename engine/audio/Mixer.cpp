#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kPauseFadeSeconds = 0.05f;
constexpr float kKnee = 0.75f;

// Loud sums bend smoothly towards 1 instead of clipping; quiet ones pass untouched.
float limit(float x) {
  const float a = std::abs(x);
  if (a <= kKnee) return x;
  const float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
  return std::copysign(std::min(bent, 0.9999f), x);
}

}  // namespace

Mixer::Mixer(int maxVoices) : maxVoices_(std::max(1, maxVoices)) {
  voices_.reserve(maxVoices_);
}

void Mixer::push(Command command) {
  std::lock_guard lock(mutex_);
  if (pending_.size() >= kMaxPending && command.kind == Command::Kind::Play) return;
  pending_.push_back(std::move(command));
}

void Mixer::Play(AudioClipPtr clip, float volume, float pitch) {
  if (!clip || clip->samples.empty() || !(pitch > 0.0f)) return;
  push({.kind = Command::Kind::Play, .clip = std::move(clip), .volume = volume, .pitch = pitch});
}

void Mixer::StopEffects() {
  push({.kind = Command::Kind::StopEffects});
}

void Mixer::PlayMusic(AudioClipPtr clip, float volume, float fadeSeconds) {
  if (!clip || clip->samples.empty()) return;
  push({.kind = Command::Kind::Music, .clip = std::move(clip), .volume = volume, .seconds = fadeSeconds});
}

void Mixer::StopMusic(float fadeSeconds) {
  push({.kind = Command::Kind::StopMusic, .seconds = fadeSeconds});
}

void Mixer::SetMusicVolume(float volume, float fadeSeconds) {
  push({.kind = Command::Kind::MusicVolume, .volume = volume, .seconds = fadeSeconds});
}

void Mixer::SetMusicPaused(bool paused) {
  push({.kind = Command::Kind::Pause, .flag = paused});
}

void Mixer::SetBusVolume(AudioBus bus, float volume, float fadeSeconds) {
  push({.kind = Command::Kind::BusVolume, .volume = volume, .seconds = fadeSeconds, .bus = bus});
}

void Mixer::SetMasterVolume(float volume, float fadeSeconds) {
  push({.kind = Command::Kind::Master, .volume = volume, .seconds = fadeSeconds});
}

void Mixer::startVoice(const Command& c) {
  Voice voice{.clip = c.clip, .volume = c.volume, .pitch = c.pitch, .started = ++started_};
  if (static_cast<int>(voices_.size()) < maxVoices_) {
    voices_.push_back(std::move(voice));
    return;
  }
  auto oldest = std::min_element(voices_.begin(), voices_.end(),
                                 [](const Voice& a, const Voice& b) { return a.started < b.started; });
  *oldest = std::move(voice);
}

void Mixer::apply(const Command& c) {
  switch (c.kind) {
    case Command::Kind::Play:
      startVoice(c);
      break;
    case Command::Kind::StopEffects:
      voices_.clear();
      break;
    case Command::Kind::Music:
      if (c.clip != track_) {
        track_ = c.clip;
        trackPosition_ = 0.0;
        musicGain_.Set(0.0f, 0.0f);
      }
      stopping_ = false;
      musicGain_.Set(c.volume, c.seconds);
      break;
    case Command::Kind::StopMusic:
      stopping_ = true;
      musicGain_.Set(0.0f, c.seconds);
      break;
    case Command::Kind::MusicVolume:
      if (!stopping_) musicGain_.Set(c.volume, c.seconds);
      break;
    case Command::Kind::Pause:
      paused_ = c.flag;
      pauseGain_.Set(c.flag ? 0.0f : 1.0f, kPauseFadeSeconds);
      break;
    case Command::Kind::BusVolume:
      (c.bus == AudioBus::Music ? musicBus_ : effectsBus_).Set(c.volume, c.seconds);
      break;
    case Command::Kind::Master:
      master_.Set(c.volume, c.seconds);
      break;
  }
}

void Mixer::mixVoice(Voice& v, float* mono, int frames) {
  const std::vector<float>& s = v.clip->samples;
  const float* src = s.data();
  const float volume = v.volume;
  if (v.pitch == 1.0f) {
    // The common case: whole-sample steps, no interpolation.
    const std::size_t start = static_cast<std::size_t>(v.position);
    const int n = static_cast<int>(std::min<std::size_t>(frames, s.size() - start));
    for (int i = 0; i < n; ++i) mono[i] += src[start + i] * volume;
    v.position = n < frames ? static_cast<double>(s.size()) : v.position + n;
    return;
  }
  // Other pitches read between samples, in 32.32 fixed point: the last readable pair is (size - 2, size - 1).
  constexpr double kOne = 4294967296.0;
  const std::uint64_t step = static_cast<std::uint64_t>(static_cast<double>(v.pitch) * kOne);
  const std::uint64_t last = static_cast<std::uint64_t>(s.size() - 1) << 32;
  std::uint64_t p = static_cast<std::uint64_t>(v.position * kOne);
  const std::uint64_t room = p < last ? (last - p + step - 1) / step : 0;
  const int n = static_cast<int>(std::min<std::uint64_t>(frames, room));
  for (int i = 0; i < n; ++i, p += step) {
    const std::size_t k = static_cast<std::size_t>(p >> 32);
    const float f = static_cast<float>(static_cast<std::uint32_t>(p)) * (1.0f / 4294967296.0f);
    mono[i] += (src[k] + (src[k + 1] - src[k]) * f) * volume;
  }
  v.position = n < frames ? static_cast<double>(s.size()) : static_cast<double>(p) / kOne;
}

void Mixer::mixMusic(float* mono, int frames) {
  if (!track_) return;
  const std::vector<float>& s = track_->samples;
  const std::size_t size = s.size();
  std::size_t k = static_cast<std::size_t>(trackPosition_);
  if (!paused_ && !musicGain_.moving() && !pauseGain_.moving()) {
    // Steady gain, the usual case: whole runs up to the loop point.
    const float gain = musicGain_.value() * pauseGain_.value();
    for (int i = 0; i < frames;) {
      const int n = static_cast<int>(std::min<std::size_t>(frames - i, size - k));
      const float* src = s.data() + k;
      for (int j = 0; j < n; ++j) mono[i + j] = src[j] * gain;
      i += n;
      k = (k + n) % size;
    }
  } else {
    for (int i = 0; i < frames; ++i) {
      const float pause = pauseGain_.Next();
      const float gain = musicGain_.Next() * pause;
      if (paused_ && pause == 0.0f) break;  // holds its place
      mono[i] = s[k] * gain;
      if (++k == size) k = 0;
    }
  }
  trackPosition_ = static_cast<double>(k);
  if (stopping_ && !musicGain_.moving() && musicGain_.value() == 0.0f) {
    track_.reset();
    stopping_ = false;
  }
}

void Mixer::Mix(float* stereo, int frames) {
  {
    std::lock_guard lock(mutex_);
    applying_.swap(pending_);
  }
  for (const Command& c : applying_) apply(c);
  applying_.clear();

  effects_.assign(frames, 0.0f);
  music_.assign(frames, 0.0f);
  for (Voice& v : voices_) mixVoice(v, effects_.data(), frames);
  std::erase_if(voices_,
                [](const Voice& v) { return v.position >= static_cast<double>(v.clip->samples.size()); });
  mixMusic(music_.data(), frames);

  float* e = effects_.data();
  const float* mu = music_.data();
  if (master_.moving() || effectsBus_.moving() || musicBus_.moving()) {
    for (int i = 0; i < frames; ++i)
      e[i] = master_.Next() * (e[i] * effectsBus_.Next() + mu[i] * musicBus_.Next());
  } else {
    const float ge = master_.value() * effectsBus_.value(), gm = master_.value() * musicBus_.value();
    for (int i = 0; i < frames; ++i) e[i] = e[i] * ge + mu[i] * gm;
  }
  float peak = 0.0f;
  for (int i = 0; i < frames; ++i) peak = std::max(peak, std::abs(e[i]));
  if (peak > kKnee)
    for (int i = 0; i < frames; ++i) e[i] = limit(e[i]);
  for (int i = 0; i < frames; ++i) stereo[2 * i] = stereo[2 * i + 1] = e[i];
  framesMixed_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_acq_rel);
}

}  // namespace engine
