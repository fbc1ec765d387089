#include "game/board/Magnetic.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "game/board/Ball.h"
#include "game/board/GameController.h"

namespace {

// Every ball within the search sphere that has a rigid body, once even if it has several colliders (the
// first of them counts). Duplicates are found by sorting, not by a search for each ball: the board may hold
// hundreds. The lists are the component's own: this runs every physics step.
template <class Fn>
void forEachBall(const Magnetic& m, Magnetic::Lists& lists, Fn fn) {
  const glm::vec3 centre = m.transform().position() + m.m_Position;
  engine::Physics::OverlapSphere(centre, m.m_Radius, lists.found, m.m_MagneticLayers);
  auto& balls = lists.balls;
  balls.clear();
  for (engine::Collider* collider : lists.found) {
    engine::GameObject& o = collider->gameObject();
    auto* body = o.GetComponent<engine::Rigidbody>();
    auto* ball = o.GetComponent<Ball>();
    if (body && ball) balls.push_back({body, ball});
  }
  auto& order = lists.byBody;
  order.resize(balls.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
  std::sort(order.begin(), order.end(), [&balls](std::uint32_t a, std::uint32_t b) {
    return balls[a].body != balls[b].body ? std::less<>{}(balls[a].body, balls[b].body) : a < b;
  });
  for (std::size_t k = 1; k < order.size(); ++k)
    if (balls[order[k]].body == balls[order[k - 1]].body) balls[order[k]].ball = nullptr;
  for (const Magnetic::Found& f : balls)
    if (f.ball) fn(*f.ball, *f.body);
}

// The solver parts resting balls by a hair, and the contact ends; a touch counts until the two centres are
// this much farther apart than when they last touched, so a pile does not flicker between pushed and held.
constexpr float kTouchSlop = 0.05f;

// Drops the touches that no longer hold: the other ball is gone or has moved away.
void forgetLeft(Ball& ball) {
  const glm::vec3 p = ball.transform().position();
  std::erase_if(ball.touching, [p](const Ball::Touch& t) {
    return !t.other || glm::distance(p, t.other->transform().position()) > t.reach + kTouchSlop;
  });
}

// A touch stands in the drift's way only when the other ball lies within this angle of the way to the
// centre (cosine): balls side by side must still be pushed together, or a ring of them would hold as an
// arch and never gather.
constexpr float kInFrontCos = 0.5f;

// The drift velocity d without what would push the ball into a ball in front of it: the nearest velocity
// to d that moves away from or along every such touch. Across the floor this is d itself, d slid along one
// touch, or nothing when the ball sits in a pocket; a pile pressed together then stops instead of being
// shoved into itself every step.
glm::vec3 unblocked(glm::vec3 d, const std::vector<Ball::Touch>& touching) {
  const float speed = glm::length(d);
  if (speed <= 0.0f) return d;
  auto inFront = [d, speed](const Ball::Touch& t) { return glm::dot(d, t.normal) <= -kInFrontCos * speed; };
  auto allows = [&touching, &inFront](glm::vec3 v) {
    for (const Ball::Touch& t : touching)
      if (inFront(t) && glm::dot(v, t.normal) < -1e-5f) return false;
    return true;
  };
  if (allows(d)) return d;
  glm::vec3 best{0.0f};
  for (const Ball::Touch& t : touching) {
    if (!inFront(t)) continue;
    const glm::vec3 slid = d - glm::dot(d, t.normal) * t.normal;
    if (glm::dot(slid, slid) > glm::dot(best, best) && allows(slid)) best = slid;
  }
  return best;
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
  const GameController* game = GameController::TryInstance();
  if (!game) return;
  forEachBall(*this, lists_, [game](Ball& ball, engine::Rigidbody& body) {
    if (!drifts(ball, *game)) return;
    forgetLeft(ball);
    const glm::vec3 p = ball.transform().position();
    body.SetVelocity(unblocked({-p.x, 0.0f, -p.z}, ball.touching));
  });
}

void Magnetic::repulseBall() {
  const GameController* game = GameController::TryInstance();
  if (!game) return;
  const glm::vec3 m = transform().position();
  forEachBall(*this, lists_, [game, m](Ball& ball, engine::Rigidbody& body) {
    if (!drifts(ball, *game)) return;
    const glm::vec3 b = ball.transform().position();
    body.AddForce(glm::vec3(m.x - b.x, 0.0f, m.z - b.z) * -2000.0f, engine::ForceMode::Force);
  });
  driftPause_ = pushSeconds;
}

void Magnetic::magnetBalls() {
  forEachBall(*this, lists_, [this](Ball& ball, engine::Rigidbody& body) {
    if (ball.state == BallState::BORN || ball.haveCollision) return;
    engine::Debug::Log("发生磁吸 " + std::to_string(ball.id));
    const glm::vec3 p = ball.transform().position();
    body.AddForce(glm::vec3(-p.x, 0.0f, -p.z) * m_Force, engine::ForceMode::Force);
  });
}
