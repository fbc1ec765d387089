#pragma once
#include <cstdint>
#include <random>

#include "engine/core/Component.h"

namespace app {

// --bot: whenever a ball is ready in hand, turns the board to a random angle and launches it. Its own
// generator, seeded from --seed, so the game's random numbers are the same with or without it.
class BoardBot : public engine::Component {
 public:
  explicit BoardBot(std::uint64_t seed) : random_(seed ^ 0x9e3779b97f4a7c15ull) {}
  void Update() override;

  int launches() const { return launches_; }

 private:
  std::mt19937_64 random_;
  int launches_ = 0;
};

}  // namespace app
