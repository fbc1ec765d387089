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
    auto& entries = list();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      Ball* b = entries[i].ball.get();
      if (!b) continue;
      if (kept != i) entries[kept] = entries[i];
      ++kept;
      if (entries[i].engine == &engine) fn(*b);
    }
    entries.resize(kept);
  }

 private:
  struct Entry {
    engine::Ref<Ball> ball;
    const engine::Engine* engine;  // the ball's, which never changes
  };
  static std::vector<Entry>& list();
};
