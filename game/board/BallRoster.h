#pragma once
#include <cstddef>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"

class Ball;

// Every ball that has woken, in any engine: on the board, in hand or a coin. The drift walks these each
// physics step instead of searching the whole world for them.
class BallRoster {
 public:
  static void Add(Ball& ball);

  // The live balls of the engine, in the order they woke; the dead are dropped on the way.
  template <class Fn>
  static void ForEach(const engine::Engine& engine, Fn fn) {
    auto& balls = list();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < balls.size(); ++i) {
      Ball* b = balls[i].get();
      if (!b) continue;
      if (kept != i) balls[kept] = balls[i];
      ++kept;
      if (&OwnerEngine(*b) == &engine) fn(*b);
    }
    balls.resize(kept);
  }

 private:
  static const engine::Engine& OwnerEngine(const Ball& ball);
  static std::vector<engine::Ref<Ball>>& list();
};
