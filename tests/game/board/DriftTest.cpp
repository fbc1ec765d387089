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

}  // namespace
