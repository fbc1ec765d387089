#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "tests/game/board/BoardFixture.h"

namespace {

class Rest : public BoardFixture {
 protected:
  // Balls of different numbers, a little apart, in a ring around the centre.
  void Ring(int count, float radius) {
    for (int i = 0; i < count; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(count);
      const int id = i % 10;
      PlaceBall(id, {radius * std::cos(a), RestingHeight(id) + 0.05f, radius * std::sin(a)});
    }
  }
  // Seconds until the registry first reports rest, or a negative number if it did not within `limit`.
  double SecondsToRest(double limit) {
    for (double t = 0; t < limit; t += kFrame) {
      Frames(1);
      if (manager().detectAllBalls()) return t;
    }
    return -1.0;
  }
};

TEST_F(Rest, ASleepingPileIsAtRestAndOneMovingBallIsEnoughToBreakIt) {
  StartBoardWithoutDrift();
  EXPECT_FALSE(manager().detectAllBalls()) << "an empty registry is never at rest";
  Ring(6, 4.0f);
  Frames(1);
  EXPECT_FALSE(manager().detectAllBalls()) << "balls just dropped on the floor";
  Seconds(4.0);
  for (const auto& b : manager().balls) EXPECT_TRUE(b->rigidbody()->IsSleeping());
  EXPECT_TRUE(manager().detectAllBalls());

  manager().balls.front()->rigidbody()->AddForce({0.0f, 0.0f, 8.0f}, engine::ForceMode::VelocityChange);
  Frames(1);
  EXPECT_FALSE(manager().detectAllBalls());
}

TEST_F(Rest, ABoardFrozenForAMergeIsPausedNotAtRest) {
  StartBoardWithoutDrift();
  Ring(4, 4.0f);
  Seconds(3.0);
  ASSERT_TRUE(manager().detectAllBalls());
  game().isMerging = true;
  Frames(1);
  for (const auto& b : manager().balls) ASSERT_TRUE(b->rigidbody()->isKinematic());
  EXPECT_FALSE(manager().detectAllBalls()) << "frozen bodies read zero velocity without being at rest";
  game().isMerging = false;
  Frames(1);
  EXPECT_FALSE(manager().detectAllBalls()) << "a ball needs a moment of stillness after a freeze";
}

TEST_F(Rest, APileHeldTogetherByTheDriftComesToRestWithinAFewSeconds) {
  StartBoard();
  Seconds(1.2);  // the drift starts with the board
  ASSERT_TRUE(game().canMagnet);
  game().needMagnet = true;
  Ring(12, 3.5f);
  for (const auto& b : manager().balls) b->canCompound = false;  // only the settling is under test
  const double t = SecondsToRest(6.0);
  EXPECT_GE(t, 0.0) << "the drift never let the pile rest";
  EXPECT_LE(t, 6.0);
}

// The drift keeps running over a settled pile: pressed against the balls in front of them, the balls must
// hold still, not shimmer, and still close a gap that opens in front of them.
TEST_F(Rest, ASettledPileHoldsStillUnderTheDriftAndClosesAGapInFront) {
  StartBoard();
  Seconds(1.2);
  game().needMagnet = true;
  Ring(12, 3.5f);
  for (const auto& b : manager().balls) b->canCompound = false;
  Seconds(8.0);
  auto positions = [this] {
    std::vector<glm::vec3> p;
    for (const auto& b : manager().balls) p.push_back(b->transform().position());
    return p;
  };
  const std::vector<glm::vec3> before = positions();
  float widest = 0.0f;
  for (int i = 0; i < 100; ++i) {
    Frames(1);
    const std::vector<glm::vec3> now = positions();
    for (std::size_t k = 0; k < now.size(); ++k) widest = std::max(widest, glm::distance(before[k], now[k]));
  }
  EXPECT_LT(widest, 0.02f) << "a ball of the pile wandered " << widest << " over 2 s";

  // The ball nearest the centre goes: the ones behind it must move in.
  Ball* inner = nullptr;
  for (const auto& b : manager().balls)
    if (!inner || glm::length(b->transform().position()) < glm::length(inner->transform().position()))
      inner = b.get();
  const glm::vec3 gap = inner->transform().position();
  inner->DisapperLost();
  Frames(1);
  float nearest = 1e9f;
  for (const auto& b : manager().balls)
    if (b) nearest = std::min(nearest, glm::distance(b->transform().position(), gap));
  Seconds(3.0);
  float nearestAfter = 1e9f;
  for (const auto& b : manager().balls)
    if (b) nearestAfter = std::min(nearestAfter, glm::distance(b->transform().position(), gap));
  EXPECT_LT(nearestAfter, nearest - 0.3f) << "the pile did not close the gap";
}

TEST_F(Rest, AComboIsPaidOnceTheBoardHasComeToRest) {
  StartBoard();
  Seconds(1.2);
  Ring(6, 3.0f);
  engine::GameObject& any = engine::GameObject::Create("any");
  game().comboBalls.assign(2, engine::Ref<engine::GameObject>(&any));
  for (int i = 0; i < 300 && game().coinsPaid == 0; ++i) Frames(1);
  EXPECT_EQ(game().coinsPaid, 1);
  EXPECT_TRUE(manager().detectAllBalls());
}

}  // namespace
