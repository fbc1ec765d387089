/*
 * Keeps the registry of launched balls and decides when they have all come to rest. Each Update
 * first advances every live ball's rest clock, then, if a combo of at least two balls is pending,
 * asks detectAllBalls and has GameController generate the coin. The clocks live on the balls
 * themselves, so they must be refreshed before the question is asked.
 */
#include "game/board/BallManager.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/board/Ball.h"
#include "game/board/GameController.h"

void BallManager::addBalls(Ball& ball) {
  balls.emplace_back(&ball);
}

void BallManager::removeBall(const Ball& ball) {
  const auto it = std::find_if(balls.begin(), balls.end(),
                               [&ball](const engine::Ref<Ball>& r) { return r.get() == &ball; });
  if (it != balls.end()) balls.erase(it);
}

void BallManager::removeAllBalls() {
  for (int i = static_cast<int>(balls.size()) - 1; i >= 0; --i) {
    // One vanishing ball may take more than its own entry out of the list, so the index is checked
    // again before use.
    if (i >= static_cast<int>(balls.size())) continue;
    if (Ball* b = balls[i].get())
      b->DisapperNoEffect();
    else
      balls.erase(balls.begin() + i);
  }
}

std::size_t BallManager::liveCount() const {
  return static_cast<std::size_t>(std::count_if(
      balls.begin(), balls.end(), [](const engine::Ref<Ball>& r) { return static_cast<bool>(r); }));
}

bool BallManager::detectAllBalls() {
  // An empty board does not count as resting; dead references and balls without a body are passed
  // over.
  if (balls.empty()) return false;
  const GameController* game = GameController::TryInstance();
  const bool frozen = game && (game->isMerging || !game->needMagnet);
  for (const auto& ref : balls) {
    const Ball* b = ref.get();
    if (!b) continue;
    const engine::Rigidbody* body = b->rigidbody();
    if (!body) continue;
    // A frozen body reads zero velocity without being at rest; a sleeping one reads exactly zero at rest.
    if (body->isKinematic() || (frozen && b->state != BallState::BORN)) return false;
    if (!body->IsSleeping() && b->stillTime < restSeconds) return false;
  }
  return true;
}

void BallManager::Update() {
  const float dt = engine::Time::deltaTime();
  for (const auto& ref : balls) {
    Ball* b = ref.get();
    if (!b) continue;
    const engine::Rigidbody* body = b->rigidbody();
    const glm::vec3 p = b->transform().position();
    // Distance is measured from the anchor, not the last frame, so slow creep counts as movement:
    // at 0.1 per frame the second frame is 0.2 away, beyond 0.15, and the clock restarts.
    if (!body || body->isKinematic() || glm::distance(p, b->restAnchor) > restDistance) {
      b->restAnchor = p;
      b->stillTime = 0.0f;
    } else {
      b->stillTime += dt;
    }
  }
  GameController* game = GameController::TryInstance();
  if (game && game->comboBalls.size() > 1 && detectAllBalls()) game->generateCoinBall();
}
