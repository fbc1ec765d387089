/*
 * Draws all its values from one 64-bit Mersenne Twister with a fixed initial seed, so results
 * depend on the order of calls.
 */
#include "engine/core/Random.h"

namespace engine {

std::mt19937_64& Random::generator() {
  static std::mt19937_64 g(12345);
  return g;
}

void Random::InitState(std::uint64_t seed) {
  generator().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // Unsigned wrap-around still yields the width: from -5 to 5 it is 10.
  const std::uint64_t span = static_cast<std::uint64_t>(maxExclusive) - minInclusive;
  return minInclusive + static_cast<int>(generator()() % span);
}

float Random::Range(float min, float max) {
  return min + (max - min) * value();
}

float Random::value() {
  return static_cast<float>(static_cast<double>(generator()() >> 11) * (1.0 / 9007199254740991.0));
}

}  // namespace engine
