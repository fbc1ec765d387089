#pragma once
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace testing_support {

// Power at one frequency over a stretch of samples (Goertzel), per sample.
inline double PowerAt(const std::vector<float>& s, std::size_t from, std::size_t count, double hz) {
  const double k = 2.0 * std::cos(2.0 * std::numbers::pi * hz / engine::kAudioSampleRate);
  double a = 0.0, b = 0.0;
  for (std::size_t i = from; i < from + count && i < s.size(); ++i) {
    const double c = s[i] + k * a - b;
    b = a, a = c;
  }
  return (a * a + b * b - k * a * b) / static_cast<double>(count * count);
}

}  // namespace testing_support
