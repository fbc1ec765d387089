#pragma once
#include <functional>

#include "sdk/config/core/GameUtils.h"

namespace VexoGames::ad {

// The wall clock of the ad layer (splash spacing, the close handler's registration time), on the device's
// local time. Tests set their own.
class AdClock {
 public:
  static Utils::LocalDateTime Now();
  // An empty function restores the system clock.
  static void SetForTests(std::function<Utils::LocalDateTime()> now);
};

}  // namespace VexoGames::ad
