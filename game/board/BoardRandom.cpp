/*
 * One generator shared by all callers, so each draw shifts the results of later ones.
 */
#include "game/board/BoardRandom.h"

#include <random>

namespace {

std::mt19937_64& generator() {
  // The fixed seed applies until Seed is called.
  static std::mt19937_64 g(12345);
  return g;
}

}  // namespace

void BoardRandom::Seed(std::uint64_t seed) {
  generator().seed(seed);
}

int BoardRandom::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span =
      static_cast<std::uint64_t>(maxExclusive) - static_cast<std::uint64_t>(minInclusive);
  // Range(2, 5) has span 3; a draw of 7 leaves remainder 1 and gives 3.
  return minInclusive + static_cast<int>(generator()() % span);
}
