#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"

// Small generators for sounds made in code: oscillators, noise, envelopes and one-pole and two-pole filters.
// Times are in seconds, frequencies in hertz, at kAudioSampleRate.
namespace engine::synth {

inline constexpr float kPi = 3.14159265f;
inline constexpr float kDt = 1.0f / kAudioSampleRate;

inline float Note(float semitonesFromA4) {
  return 440.0f * std::exp2(semitonesFromA4 / 12.0f);
}

// White noise from its own generator, so sounds never draw from the game's random stream.
class Noise {
 public:
  explicit Noise(std::uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1u) {}
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_) * (2.0f / 4294967296.0f) - 1.0f;
  }
  std::uint32_t NextInt(std::uint32_t n) {
    Next();
    return state_ % n;
  }

 private:
  std::uint32_t state_;
};

// sin(2 pi x / kSineSteps) for x in [0, kSineSteps], from a table with linear steps between its entries:
// within 4e-7 of the exact value. The sounds take tens of thousands of sines each, and a library sine costs
// several times a table's two reads.
inline constexpr int kSineSteps = 4096;
inline float TableSine(float x) {
  static const std::array<float, kSineSteps + 1> table = [] {
    std::array<float, kSineSteps + 1> t{};
    for (int i = 0; i <= kSineSteps; ++i)
      t[i] = static_cast<float>(std::sin(2.0 * std::numbers::pi * i / kSineSteps));
    return t;
  }();
  const int whole = static_cast<int>(x);
  const float part = x - static_cast<float>(whole);
  const int i = whole & (kSineSteps - 1);  // x = kSineSteps is a whole turn
  return table[i] + (table[i + 1] - table[i]) * part;
}

// sin(2 pi turns), for a phase counted from 0 (up to millions of turns); a double, so that a phase of
// hundreds of turns keeps its fraction.
inline float Sine(double turns) {
  const double part = turns - static_cast<double>(static_cast<std::int64_t>(turns));
  return TableSine(static_cast<float>((part < 0.0 ? part + 1.0 : part) * kSineSteps));
}

// A phase that follows a frequency which may change every sample (sweeps, vibrato).
class Phase {
 public:
  float Sine(float hz) {
    const float s = TableSine(phase_ * kSineSteps);
    phase_ += hz * kDt;
    if (phase_ >= 1.0f) phase_ -= 1.0f;  // a step is less than a turn
    return s;
  }

 private:
  float phase_ = 0.0f;
};

// The sine and cosine of a steady frequency, stepped a sample at a time by a rotation: in double, so that
// over minutes of samples the pair neither drifts in phase nor fades.
class Rotation {
 public:
  explicit Rotation(float hz) {
    const double w = 2.0 * std::numbers::pi * hz / kAudioSampleRate;
    cosStep_ = std::cos(w);
    sinStep_ = std::sin(w);
  }
  float Sin() const { return static_cast<float>(sin_); }
  float Cos() const { return static_cast<float>(cos_); }
  void Next() {
    const double s = sin_ * cosStep_ + cos_ * sinStep_;
    cos_ = cos_ * cosStep_ - sin_ * sinStep_;
    sin_ = s;
  }

 private:
  double sin_ = 0.0, cos_ = 1.0, cosStep_, sinStep_;
};

// start * exp(-t / seconds) a sample at a time from t = 0: a product a sample instead of an exp.
class Decay {
 public:
  explicit Decay(float seconds, double start = 1.0)
      : value_(start), factor_(std::exp(-static_cast<double>(kDt) / seconds)) {}
  float Next() {
    const float v = static_cast<float>(value_);
    value_ *= factor_;
    return v;
  }

 private:
  double value_;  // a double, so that tens of thousands of products do not drift
  double factor_;
};

// A linear attack, then an exponential fall with the given time constant, a sample at a time from its start.
class Pluck {
 public:
  // The fall runs from t = 0, lifted so that it is exp(-(t - attack) / decay) wherever the attack ends.
  Pluck(float attack, float decay)
      : attack_(attack), fall_(decay, std::exp(static_cast<double>(attack) / decay)) {}
  float Next() {
    const float t = static_cast<float>(samples_++) * kDt;
    const float fall = fall_.Next();
    return t < attack_ ? t / attack_ : fall;
  }

 private:
  float attack_;
  int samples_ = 0;
  Decay fall_;
};

// Attack, hold at 1 until `release` seconds before `length`, then a linear release to 0.
inline float Swell(float t, float attack, float release, float length) {
  if (t < 0.0f || t >= length) return 0.0f;
  const float in = attack > 0.0f ? std::min(1.0f, t / attack) : 1.0f;
  const float out = release > 0.0f ? std::min(1.0f, (length - t) / release) : 1.0f;
  return in * out;
}

// One-pole low-pass; `Set` may be called every sample for a moving cutoff.
class LowPass {
 public:
  void Set(float hz) { a_ = 1.0f - std::exp(-2.0f * kPi * hz * kDt); }
  float Next(float x) { return z_ += a_ * (x - z_); }

 private:
  float a_ = 1.0f, z_ = 0.0f;
};

// Two-pole band-pass of constant peak gain (the cookbook's biquad).
class BandPass {
 public:
  BandPass(float hz, float q) {
    const float w = 2.0f * kPi * hz * kDt;
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    b0_ = alpha / a0;
    a1_ = -2.0f * std::cos(w) / a0;
    a2_ = (1.0f - alpha) / a0;
  }
  float Next(float x) {
    const float y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_, x1_ = x;
    y2_ = y1_, y1_ = y;
    return y;
  }

 private:
  float b0_, a1_, a2_;
  float x1_ = 0.0f, x2_ = 0.0f, y1_ = 0.0f, y2_ = 0.0f;
};

inline std::vector<float> Silence(float seconds) {
  return std::vector<float>(static_cast<std::size_t>(seconds * kAudioSampleRate), 0.0f);
}

// Scales so that the loudest sample is `peak`.
inline void Normalize(std::vector<float>& s, float peak) {
  float top = 0.0f;
  for (float x : s) top = std::max(top, std::abs(x));
  if (top <= 0.0f) return;
  for (float& x : s) x *= peak / top;
}

}  // namespace engine::synth
