#include "game/board/BallRoster.h"

#include "game/board/Ball.h"

void BallRoster::Add(Ball& ball) {
  list().emplace_back(&ball);
}

const engine::Engine& BallRoster::OwnerEngine(const Ball& ball) {
  return ball.gameObject().engine();
}

std::vector<engine::Ref<Ball>>& BallRoster::list() {
  // Never freed: balls of an engine torn down at exit may still be listed.
  static auto* balls = new std::vector<engine::Ref<Ball>>();
  return *balls;
}
