#pragma once
#include <functional>

namespace engine {

// A short buzz of the device. The desktop has none; a platform that can buzz (the browser's
// navigator.vibrate) installs its vibrator at start-up.
class Haptics {
 public:
  using Vibrator = std::function<void(int milliseconds)>;
  static void SetVibrator(Vibrator vibrator);
  static void Vibrate(int milliseconds);
};

}  // namespace engine
