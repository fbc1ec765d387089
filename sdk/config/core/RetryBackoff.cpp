/*
 * Computes a capped exponential wait and draws the random factor that spreads it.
 */
#include "sdk/config/core/RetryBackoff.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace VexoGames::Utils {

double RetryBackoffSeconds(int failures, double jitter, double first, double longest) {
  // With the defaults, failures 4 gives a base of 8 and failures 10 gives 300, not 512; zero or
  // less counts as 1.
  const double base = std::min(longest, first * std::ldexp(1.0, std::clamp(failures, 1, 30) - 1));
  return base * (0.5 + 0.5 * std::clamp(jitter, 0.0, 1.0));
}

double RetryJitter() {
  static std::mt19937_64 generator{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

}  // namespace VexoGames::Utils
