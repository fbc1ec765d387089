/*
 * Mixes one-shot effect voices and a looping music track into stereo float frames. The public
 * setters build a Command and queue it through push under the lock. Mix swaps the queue out,
 * applies the commands in the order they were queued, sums everything in mono, limits the sum and
 * writes it to both channels. Voices, track and ramps are touched only while Mix runs, so they
 * need no lock. Positions carry over from one Mix to the next, and voices that reach their end are
 * removed at the close of each.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr float kPauseFadeSeconds = 0.05f;
constexpr float kKnee = 0.75f;
constexpr double kOne = 4294967296.0;  // a sample in 32.32 fixed point

void addScaled(float* __restrict out, const float* src, float gain, int n) {
  for (int i = 0; i < n; ++i) out[i] += src[i] * gain;
}

void addFourScaled(float* __restrict out, const std::array<const float*, 4>& src,
                   const std::array<float, 4>& gain, int n) {
  const float *a = src[0], *b = src[1], *c = src[2], *d = src[3];
  for (int i = 0; i < n; ++i) out[i] += a[i] * gain[0] + b[i] * gain[1] + c[i] * gain[2] + d[i] * gain[3];
}

// Loud sums bend smoothly towards 1 instead of clipping; quiet ones pass untouched.
float limit(float x) {
  const float a = std::abs(x);
  if (a <= kKnee) return x;
  // The bend leaves the knee with slope 1, so there is no kink: 1.0 becomes 0.75 + 0.25 * tanh(1),
  // about 0.94. For large sums tanh rounds towards 1, so the cap keeps the result below it: 2.0
  // gives 0.9999.
  const float bent = kKnee + (1.0f - kKnee) * std::tanh((a - kKnee) / (1.0f - kKnee));
  return std::copysign(std::min(bent, 0.9999f), x);
}

}  // namespace

// At least one voice, so that startVoice has one to replace when full. The reserve lets it append
// up to the cap without allocating during Mix.
Mixer::Mixer(int maxVoices) : maxVoices_(std::max(1, maxVoices)) {
  voices_.reserve(maxVoices_);
}

void Mixer::push(Command command) {
  std::lock_guard lock(mutex_);
  // Only Play is dropped from a full queue. Stops, pauses and volumes still get in, since losing
  // one would leave the mixer in the wrong state.
  if (pending_.size() >= kMaxPending && command.kind == Command::Kind::Play) return;
  pending_.push_back(std::move(command));
}

void Mixer::Play(AudioClipPtr clip, float volume, float pitch) {
  // Written as a negation so that a NaN pitch is refused along with zero and negative ones. An
  // empty clip would break the size - 1 in mixVoice.
  if (!clip || clip->samples.empty() || !(pitch > 0.0f)) return;
  push({.kind = Command::Kind::Play, .clip = std::move(clip), .volume = volume, .pitch = pitch});
}

void Mixer::StopEffects() {
  push({.kind = Command::Kind::StopEffects});
}

void Mixer::PlayMusic(AudioClipPtr clip, float volume, float fadeSeconds) {
  // mixMusic wraps its position modulo the clip's size, so an empty clip must not become the
  // track.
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
      // Cuts the voices at once, without a fade. A Play queued after this command still sounds, as
      // commands apply in order.
      voices_.clear();
      break;
    case Command::Kind::Music:
      if (c.clip != track_) {
        track_ = c.clip;
        trackPosition_ = 0.0;
        // A new track fades in from silence, while the same clip moves on from its current gain.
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
      // A volume change during a stop would raise the gain again, and mixMusic releases the track
      // only once it has settled at 0.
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

void Mixer::mixVoice(Voice& v, float* mono, int frames, float bus) {
  const std::vector<float>& s = v.clip->samples;
  const float* src = s.data();
  const float gain = v.volume * bus;
  if (v.pitch == 1.0f) {
    const std::size_t start = static_cast<std::size_t>(v.position >> 32);
    // Cannot wrap below zero: Mix erases finished voices, so start is less than the size here.
    const int n = static_cast<int>(std::min<std::size_t>(frames, s.size() - start));
    addScaled(mono, src + start, gain, n);
    v.position += static_cast<std::uint64_t>(n) << 32;
    return;
  }
  // Other pitches read between samples: the last readable pair is (size - 2, size - 1).
  const std::uint64_t step = static_cast<std::uint64_t>(static_cast<double>(v.pitch) * kOne);
  const std::uint64_t last = static_cast<std::uint64_t>(s.size() - 1) << 32;
  std::uint64_t p = v.position;
  // Rounds up the steps that begin before the last sample, so src[k + 1] stays in range. With 5
  // samples at pitch 1.5 from 0, the reads fall at 0, 1.5 and 3, so room is 3; 4.5 is past the
  // end.
  const std::uint64_t room = p < last ? (last - p + step - 1) / step : 0;
  const int n = static_cast<int>(std::min<std::uint64_t>(frames, room));
  for (int i = 0; i < n; ++i, p += step) {
    const std::size_t k = static_cast<std::size_t>(p >> 32);
    // The cast keeps the low 32 bits, the fraction: position 1.5 gives k = 1 and f = 0.5, halfway
    // between samples 1 and 2.
    const float f = static_cast<float>(static_cast<std::uint32_t>(p)) * (1.0f / kOne);
    mono[i] += (src[k] + (src[k + 1] - src[k]) * f) * gain;
  }
  // Running short of frames means the clip is used up, so the position jumps to its size, which is
  // what Mix looks for when erasing.
  v.position = n < frames ? static_cast<std::uint64_t>(s.size()) << 32 : p;
}

void Mixer::mixVoices(float* mono, int frames, float bus) {
  // Plain voices that fill the whole buffer go four to a pass over it: the sum stays in a register instead of
  // going through memory once per voice.
  std::array<const float*, 4> src{};
  std::array<float, 4> gain{};
  std::size_t held = 0;
  for (Voice& v : voices_) {
    const std::size_t start = static_cast<std::size_t>(v.position >> 32);
    if (v.pitch != 1.0f || start + static_cast<std::size_t>(frames) > v.clip->samples.size()) {
      mixVoice(v, mono, frames, bus);
      continue;
    }
    src[held] = v.clip->samples.data() + start;
    gain[held] = v.volume * bus;
    v.position += static_cast<std::uint64_t>(frames) << 32;
    if (++held == src.size()) {
      addFourScaled(mono, src, gain, frames);
      held = 0;
    }
  }
  // The one to three voices left without a full group: six plain voices make one pass of four and
  // two single ones.
  for (std::size_t j = 0; j < held; ++j) addScaled(mono, src[j], gain[j], frames);
}

void Mixer::mixMusic(float* mono, int frames, float bus) {
  if (!track_) return;
  const std::vector<float>& s = track_->samples;
  const std::size_t size = s.size();
  std::size_t k = trackPosition_;
  // A paused track takes the other branch even when its gain has settled, because this one would
  // move the position on in silence.
  if (!paused_ && !musicGain_.moving() && !pauseGain_.moving()) {
    // Steady gain, the usual case: whole runs up to the loop point.
    const float gain = musicGain_.value() * pauseGain_.value() * bus;
    for (int i = 0; i < frames;) {
      // With 1000 samples, k = 900 and 256 frames, the runs are 100 and then 156 from the start.
      const int n = static_cast<int>(std::min<std::size_t>(frames - i, size - k));
      addScaled(mono + i, s.data() + k, gain, n);
      i += n;
      k = (k + n) % size;
    }
  } else {
    for (int i = 0; i < frames; ++i) {
      const float pause = pauseGain_.Next();
      const float gain = musicGain_.Next() * pause;
      if (paused_ && pause == 0.0f) break;  // holds its place
      mono[i] += s[k] * gain * bus;
      if (++k == size) k = 0;
    }
  }
  trackPosition_ = k;
  // The track is let go only after a stop has faded out; one merely set to volume 0 keeps running
  // silently.
  if (stopping_ && !musicGain_.moving() && musicGain_.value() == 0.0f) {
    track_.reset();
    stopping_ = false;
  }
}

void Mixer::Mix(float* stereo, int frames) {
  {
    std::lock_guard lock(mutex_);
    // applying_ was cleared by the previous Mix, so the swap hands push an empty vector with its
    // capacity kept, and the commands run outside the lock.
    applying_.swap(pending_);
  }
  for (const Command& c : applying_) apply(c);
  applying_.clear();

  sum_.assign(frames, 0.0f);
  float* e = sum_.data();
  if (master_.moving() || effectsBus_.moving() || musicBus_.moving()) {
    // A bus or the master fading: their gains change sample by sample, so each bus is summed apart.
    music_.assign(frames, 0.0f);
    mixVoices(e, frames, 1.0f);
    mixMusic(music_.data(), frames, 1.0f);
    const float* mu = music_.data();
    for (int i = 0; i < frames; ++i)
      e[i] = master_.Next() * (e[i] * effectsBus_.Next() + mu[i] * musicBus_.Next());
  } else {
    // Steady buses, the usual case: their gains join each voice's and the music's own, in one sum.
    mixVoices(e, frames, master_.value() * effectsBus_.value());
    mixMusic(e, frames, master_.value() * musicBus_.value());
  }
  // Must follow the mixing: the next Mix relies on each remaining voice having samples left.
  std::erase_if(voices_, [](const Voice& v) { return (v.position >> 32) >= v.clip->samples.size(); });

  int loud = 0;  // an int, not a bool, so that the compiler checks four samples at a time
  for (int i = 0; i < frames; ++i) loud |= std::abs(e[i]) > kKnee;
  if (loud)
    for (int i = 0; i < frames; ++i) e[i] = limit(e[i]);
  for (int i = 0; i < frames; ++i) stereo[2 * i] = stereo[2 * i + 1] = e[i];
  framesMixed_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_acq_rel);
}

}  // namespace engine
