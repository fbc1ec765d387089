#pragma once
#include <cstdint>
#include <random>

namespace engine {

// The one engine-wide generator; seeded from --seed, so a run is repeatable.
class Random {
 public:
  static void InitState(std::uint64_t seed);
  // Integer in [minInclusive, maxExclusive); min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  // Float in [min, max].
  static float Range(float min, float max);
  static float value();  // [0, 1]
  static std::mt19937_64& generator();
};

}  // namespace engine
