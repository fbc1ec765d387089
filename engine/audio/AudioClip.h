#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Every clip and the mixer's output run at this rate; the device converts when the hardware wants another.
inline constexpr int kAudioSampleRate = 48000;

// A mono sound, rendered once and shared by every voice that plays it.
struct AudioClip {
  std::string name;
  std::vector<float> samples;

  double seconds() const { return static_cast<double>(samples.size()) / kAudioSampleRate; }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
