#include "game/board/Magnetic.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/board/Ball.h"
#include "game/board/GameController.h"

namespace {

// Every ball within the search sphere that has a rigid body, once even if it has several colliders. The
// lists are the component's own: this runs every physics step.
template <class Fn>
void forEachBall(const Magnetic& m, std::vector<engine::Collider*>& found,
                 std::vector<engine::Rigidbody*>& seen, Fn fn) {
  const glm::vec3 centre = m.transform().position() + m.m_Position;
  engine::Physics::OverlapSphere(centre, m.m_Radius, found, m.m_MagneticLayers);
  seen.clear();
  for (engine::Collider* collider : found) {
    engine::GameObject& o = collider->gameObject();
    auto* body = o.GetComponent<engine::Rigidbody>();
    auto* ball = o.GetComponent<Ball>();
    if (!body || !ball) continue;
    if (std::find(seen.begin(), seen.end(), body) != seen.end()) continue;
    seen.push_back(body);
    fn(*ball, *body);
  }
}

bool drifts(const Ball& ball, const GameController& game) {
  return ball.isGround && ball.state != BallState::BORN && !game.isMerging && !ball.inHand();
}

}  // namespace

void Magnetic::FixedUpdate() {
  if (!GameController::IsInstantiated()) return;
  const GameController* game = GameController::Instance();
  if (driftPause_ > 0.0f) {
    driftPause_ -= engine::Time::fixedDeltaTime();
    return;
  }
  if (game->canMagnet && game->needMagnet) magnetBall();
}

void Magnetic::magnetBall() {
  const GameController* game = GameController::IsInstantiated() ? GameController::Instance() : nullptr;
  if (!game) return;
  forEachBall(*this, found_, seen_, [game](Ball& ball, engine::Rigidbody& body) {
    if (!drifts(ball, *game)) return;
    const glm::vec3 p = ball.transform().position();
    body.SetVelocity({-p.x, 0.0f, -p.z});
  });
}

void Magnetic::repulseBall() {
  const GameController* game = GameController::IsInstantiated() ? GameController::Instance() : nullptr;
  if (!game) return;
  const glm::vec3 m = transform().position();
  forEachBall(*this, found_, seen_, [game, m](Ball& ball, engine::Rigidbody& body) {
    if (!drifts(ball, *game)) return;
    const glm::vec3 b = ball.transform().position();
    body.AddForce(glm::vec3(m.x - b.x, 0.0f, m.z - b.z) * -2000.0f, engine::ForceMode::Force);
  });
  driftPause_ = pushSeconds;
}

void Magnetic::magnetBalls() {
  forEachBall(*this, found_, seen_, [this](Ball& ball, engine::Rigidbody& body) {
    if (ball.state == BallState::BORN || ball.haveCollision) return;
    engine::Debug::Log("发生磁吸 " + std::to_string(ball.id));
    const glm::vec3 p = ball.transform().position();
    body.AddForce(glm::vec3(-p.x, 0.0f, -p.z) * m_Force, engine::ForceMode::Force);
  });
}
