#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "game/board/Magnetic.h"
#include "tests/game/board/BoardFixture.h"

namespace {

class Drift : public BoardFixture {};

// The shake's push goes to each ball once, however many colliders it has and wherever the query finds them.
TEST_F(Drift, TheShakePushesABallWithSeveralCollidersOnce) {
  StartBoardWithoutDrift();
  Ball& plain = PlaceBall(0, {3.0f, RestingHeight(0), 0.0f});
  Ball& doubled = PlaceBall(0, {-3.0f, RestingHeight(0), 0.0f});
  doubled.gameObject().AddComponent<engine::SphereCollider>().SetRadius(0.4f);
  Ball& between = PlaceBall(1, {0.0f, RestingHeight(1), 3.0f});
  Frames(5);
  ASSERT_TRUE(plain.isGround && doubled.isGround && between.isGround);
  Magnetic::Instance()->repulseBall();
  Frames(1);
  const float pushed = glm::length(plain.rigidbody()->velocity());
  EXPECT_GT(pushed, 1.0f);
  EXPECT_NEAR(glm::length(doubled.rigidbody()->velocity()), pushed, 0.05f * pushed);
  EXPECT_NEAR(glm::length(between.rigidbody()->velocity()), pushed, 0.05f * pushed);
}

// A combo's coin is never in the ball registry, yet it drifts like a ball once it lies on the floor.
TEST_F(Drift, ACoinOnTheFloorDriftsToTheMiddle) {
  StartBoardWithoutDrift();
  game().generateCoinBall();
  Ball* coin = nullptr;
  for (Ball* b : engine().FindObjectsOfType<Ball>())
    if (b->state == BallState::COIN) coin = b;
  ASSERT_NE(coin, nullptr);
  Seconds(2.0);
  ASSERT_TRUE(coin->isGround);
  const float before = glm::length(glm::vec2(coin->transform().position().x, coin->transform().position().z));
  game().canMagnet = true;
  Seconds(0.5);
  const float after = glm::length(glm::vec2(coin->transform().position().x, coin->transform().position().z));
  EXPECT_LT(after, 0.75f * before);  // at a speed equal to its distance: e^-0.5 of it is left
}

}  // namespace
