/*
 * Forwards each buzz to one process-wide callback, which starts empty, so Vibrate() does nothing
 * until SetVibrator() installs one.
 */
#include "engine/input/Haptics.h"

#include <utility>

namespace engine {
namespace {

Haptics::Vibrator& vibrator() {
  static Haptics::Vibrator v;
  return v;
}

}  // namespace

void Haptics::SetVibrator(Vibrator v) {
  vibrator() = std::move(v);
}

void Haptics::Vibrate(int milliseconds) {
  if (vibrator() && milliseconds > 0) vibrator()(milliseconds);
}

}  // namespace engine
