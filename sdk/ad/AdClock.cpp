/*
 * Gives the ad code its current local time, from a replaceable function when one is set and from
 * the system clock otherwise.
 */
#include "sdk/ad/AdClock.h"

#include <chrono>

namespace VexoGames::ad {
namespace {

std::function<Utils::LocalDateTime()>& override() {
  static std::function<Utils::LocalDateTime()> now;
  return now;
}

}  // namespace

Utils::LocalDateTime AdClock::Now() {
  if (override()) return override()();
  using namespace std::chrono;
  const auto now = floor<milliseconds>(system_clock::now());
  const auto whole = floor<seconds>(now);
  // The conversion takes whole seconds, so the milliseconds are added back: 12.345 s converts 12
  // and adds 345 ms.
  return Utils::GameUtils::ToLocalDateTime(static_cast<std::int32_t>(whole.time_since_epoch().count())) +
         (now - whole);
}

void AdClock::SetForTests(std::function<Utils::LocalDateTime()> now) {
  override() = std::move(now);
}

}  // namespace VexoGames::ad
