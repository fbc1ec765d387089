#include "game/board/BallRoster.h"

#include "game/board/Ball.h"

void BallRoster::Add(Ball& ball) {
  list().push_back({&ball, &ball.gameObject().engine()});
}

std::vector<BallRoster::Entry>& BallRoster::list() {
  // Never freed: balls of an engine torn down at exit may still be listed.
  static auto* entries = new std::vector<Entry>();
  return *entries;
}
