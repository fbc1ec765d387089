#include "game/board/Magnetic.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"
#include "game/board/Ball.h"
#include "game/board/GameController.h"

namespace {

// Every ball within the search sphere that has a rigid body, as OverlapSphere over the layers searched
// decides it, and that the caller wants: asked ball by ball, since a board holds hundreds of balls and a
// search of the whole world finds each of them only to look up its components again.
template <class Wants, class Fn>
void forEachBall(const Magnetic& m, Wants wants, Fn fn) {
  engine::Engine& engine = m.gameObject().engine();
  const engine::SphereOverlap search(engine, m.transform().position() + m.m_Position, m.m_Radius,
                                     m.m_MagneticLayers);
  engine::Registry<Ball>::ForEach(engine, [&](Ball& ball) {
    if (!wants(ball)) return;
    engine::Rigidbody* body = ball.rigidbody();
    if (body && search.Reports(*body)) fn(ball, *body);
  });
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

// Grounded, launched and not in hand, while no merge runs; the ball in hand is looked up once a step.
auto drifting(const GameController& game) {
  return [held = game.current.get(), merging = game.isMerging](const Ball& ball) {
    return !merging && ball.isGround && ball.state != BallState::BORN && &ball.gameObject() != held;
  };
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
  forEachBall(*this, drifting(*game), [](Ball& ball, engine::Rigidbody& body) {
    forgetLeft(ball);
    const glm::vec3 p = ball.transform().position();
    body.SetVelocity(unblocked({-p.x, 0.0f, -p.z}, ball.touching));
  });
}

void Magnetic::repulseBall() {
  const GameController* game = GameController::TryInstance();
  if (!game) return;
  const glm::vec3 m = transform().position();
  forEachBall(*this, drifting(*game), [m](Ball& ball, engine::Rigidbody& body) {
    const glm::vec3 b = ball.transform().position();
    body.AddForce(glm::vec3(m.x - b.x, 0.0f, m.z - b.z) * -2000.0f, engine::ForceMode::Force);
  });
  driftPause_ = pushSeconds;
}

void Magnetic::magnetBalls() {
  const auto wanted = [](const Ball& ball) { return ball.state != BallState::BORN && !ball.haveCollision; };
  forEachBall(*this, wanted, [this](Ball& ball, engine::Rigidbody& body) {
    engine::Debug::Log("发生磁吸 " + std::to_string(ball.id));
    const glm::vec3 p = ball.transform().position();
    body.AddForce(glm::vec3(-p.x, 0.0f, -p.z) * m_Force, engine::ForceMode::Force);
  });
}
