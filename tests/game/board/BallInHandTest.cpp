#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/game/board/BoardFixture.h"

namespace {

// The ball in hand can vanish before it is launched; the hand must never stay empty for good.
class BallInHand : public BoardFixture {
 protected:
  void SetUp() override {
    StartBoardWithoutDrift();
    Seconds(1.2);  // the first ball is ready in hand
    ASSERT_TRUE(game().canMove);
    ASSERT_TRUE(game().current);
  }
  Ball& Hand() { return *game().current->GetComponent<Ball>(); }
  bool ReadyInHand() { return game().canMove && game().current && game().current->activeSelf(); }
};

TEST_F(BallInHand, AnOrdinaryBallThatMergesAwayIsFollowedByTheNextSpawn) {
  const engine::GameObject* merged = game().current.get();
  Hand().DisapperMerge();  // as when an equal ball of a pile grown to the launch point takes it
  Frames(3);
  ASSERT_FALSE(game().current);
  EXPECT_FALSE(game().canMove);  // counts as launched: the guide is off until the next ball is ready

  Seconds(2.0);
  ASSERT_TRUE(ReadyInHand());
  EXPECT_NE(game().current.get(), merged);
  EXPECT_EQ(Hand().state, BallState::BORN);
}

TEST_F(BallInHand, ASpecialBallThatVanishesGivesTheHiddenBallBackWithoutARefund) {
  game().freeNum = 1;
  const engine::GameObject* hidden = game().current.get();
  ASSERT_TRUE(game().generateFreeBall());
  Seconds(0.5);
  ASSERT_EQ(Hand().state, BallState::FREE);
  Hand().DisapperNoEffect();  // as when it touches a ball on its way out of the hand
  Frames(3);

  ASSERT_TRUE(ReadyInHand());
  EXPECT_EQ(game().current.get(), hidden);
  EXPECT_EQ(game().freeNum, 0);
  EXPECT_FALSE(game().lastBall);
}

TEST_F(BallInHand, AShapeChangeDuringTheSpawnLeavesTheRebuiltBallPlayable) {
  Hand().DisapperMerge();
  Seconds(0.9);  // the next ball is rising into the hand
  ASSERT_TRUE(game().current);
  ASSERT_FALSE(game().canMove);
  game().shapeId = 1;
  game().changeAllBalls();

  Seconds(1.5);
  ASSERT_TRUE(ReadyInHand());
  EXPECT_EQ(Hand().state, BallState::BORN);
}

}  // namespace
