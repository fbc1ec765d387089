#pragma once
#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"

namespace engine {

// A gain that moves in a straight line to its target over a number of samples and lands on it exactly.
class Ramp {
 public:
  explicit Ramp(float value = 1.0f) : value_(value), target_(value) {}

  void Set(float target, float seconds) {
    target_ = target;
    remaining_ = std::max(0, static_cast<int>(std::lround(seconds * kAudioSampleRate)));
    if (remaining_ == 0) value_ = target;
    step_ = remaining_ > 0 ? (target - value_) / static_cast<float>(remaining_) : 0.0f;
  }
  float Next() {
    if (remaining_ > 0 && --remaining_ == 0) return value_ = target_;
    if (remaining_ > 0) value_ += step_;
    return value_;
  }
  float value() const { return value_; }
  float target() const { return target_; }
  bool moving() const { return remaining_ > 0; }

 private:
  float value_;
  float target_;
  float step_ = 0.0f;
  int remaining_ = 0;
};

}  // namespace engine
