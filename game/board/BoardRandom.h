#pragma once
#include <cstdint>

// The board's own stream of random numbers (the next ball's number, the camera shake), seeded from the
// engine's generator when the game starts. The SDK draws from the engine's generator too, at moments a
// server or an ad network chooses (a configuration answer picking its variant, a mediation pick); on a
// stream of its own the board plays the same game for a seed whenever those answers come.
class BoardRandom {
 public:
  static void Seed(std::uint64_t seed);
  // Integer in [minInclusive, maxExclusive); min when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
};
