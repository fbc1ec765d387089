/*
 * Plays merges, purchases and prop changes on a running board, then checks both the live
 * GameController and what PlayerPrefs holds. Stored progress is read when the board starts, so a
 * test that needs earlier progress writes its keys before StartBoard. Merges come from placing two
 * equal, overlapping balls and stepping the engine, with the drift off where it would move them. A
 * merge raises score and level, and it is through the level that the map's marker gets its
 * material and number.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/board/MaterialPool.h"
#include "game/board/NumManager.h"
#include "tests/game/board/BoardFixture.h"

namespace {

using engine::PlayerPrefs;

class Progress : public BoardFixture {
 protected:
  // Two balls of this id touching on the floor; they merge on the next step.
  void MergePair(int id, float z = 0.0f) {
    // The resting height also serves as the radius. The centres are 2r - 0.04 apart, so the pair
    // overlaps by 0.04 and is in contact from the first step, without needing any push.
    const float r = RestingHeight(id);
    PlaceBall(id, {-r + 0.02f, r, z});
    PlaceBall(id, {r - 0.02f, r, z});
    Frames(15);  // the merge, and the pop of the merged ball
  }
  const engine::MaterialPtr& markerMaterial() {
    return game().map->GetComponent<engine::MeshRenderer>()->sharedMaterial();
  }
  const engine::MaterialPtr& markerNumber() {
    return game().map->GetComponentInChildren<engine::Projector>(true)->material();
  }
};

// The start also writes the shape list, so the stored text is checked besides the list in memory.
TEST_F(Progress, AnEmptyStoreStartsAFreshGameAndStoresShapeZero) {
  StartBoard();
  const GameController& g = game();
  EXPECT_EQ(g.level, 0);
  EXPECT_EQ(g.currScore, 0);
  EXPECT_EQ(g.bestScore, 0);
  EXPECT_EQ(g.goldNum, 0);
  EXPECT_EQ(g.freeNum + g.magnetNum + g.vibrateNum + g.bombNum, 0);
  EXPECT_EQ(g.shapeId, 0);
  EXPECT_EQ(g.shapeIDs, std::vector<int>{0});
  EXPECT_EQ(PlayerPrefs::GetString("shapeIDs"), "0");
  EXPECT_EQ(g.goalNums[g.level], 256);
}

// The keys must be in the store before StartBoard, which reads them. Shape ids are joined with a
// bar, so "0|1|2" comes back as {0, 1, 2}.
TEST_F(Progress, StoredProgressIsReadBack) {
  PlayerPrefs::SetInt("level", 2);
  PlayerPrefs::SetInt("goldNum", 55);
  PlayerPrefs::SetInt("bombNum", 3);
  PlayerPrefs::SetInt("bestScore", 900);
  PlayerPrefs::SetInt("currScore", 40);
  PlayerPrefs::SetString("shapeIDs", "0|1|2");
  StartBoard();
  EXPECT_EQ(game().level, 2);
  EXPECT_EQ(game().goldNum, 55);
  EXPECT_EQ(game().bombNum, 3);
  EXPECT_EQ(game().bestScore, 900);
  EXPECT_EQ(game().currScore, 40);
  EXPECT_EQ(game().shapeIDs, (std::vector<int>{0, 1, 2}));
}

// The two waits bracket the moment of readiness between 1.9 s and 2.2 s after the start. A first
// ball has an id from 0 to 3, which stands for the numbers 2 to 16.
TEST_F(Progress, AFirstBallIsReadyInHandAboutOneSecondAfterTheBoardAppears) {
  StartBoard();
  Seconds(1.9);
  EXPECT_FALSE(game().canMove);
  Seconds(0.3);
  ASSERT_TRUE(game().canMove);
  ASSERT_TRUE(game().current);
  const Ball* b = game().current->GetComponent<Ball>();
  EXPECT_EQ(b->state, BallState::BORN);
  EXPECT_GE(b->id, 0);
  EXPECT_LE(b->id, 3);
  EXPECT_TRUE(game().map->activeSelf());
}

// An id stands for the number 2^(id + 1), so two balls of id 6 make id 7, the 256. The next goal,
// 512, is id 8, hence the index into the materials.
TEST_F(Progress, MakingTheGoalRaisesAndStoresTheLevelOnce) {
  StartBoardWithoutDrift();
  int levelUps = 0;
  game().levelUp.Add([&](int) { ++levelUps; });

  MergePair(6);  // two 128s make 256, the goal of level 0
  EXPECT_EQ(game().level, 1);
  EXPECT_EQ(PlayerPrefs::GetInt("level", -1), 1);
  EXPECT_EQ(levelUps, 1);
  EXPECT_EQ(markerMaterial(), game().colorMaterials[8]) << "the 512 goal is painted with colour 8";
  EXPECT_EQ(markerNumber(), NumManager::Instance()->getNumMaterialById(8));

  // Placed 3 units away so that the new 256 does not touch the first one; the two would otherwise
  // merge into 512 and reach the goal of level 1.
  MergePair(6, 3.0f);  // a later 256 is just a ball
  EXPECT_EQ(game().level, 1);
  EXPECT_EQ(levelUps, 1);
}

// Level 4 asks for 4096, id 11, which two balls of id 10 make. Level 5 then has no further goal,
// so the marker stays on id 11.
TEST_F(Progress, TwoTwentyFortyEightsMakeTheLastGoalAndNothingGoesPastIt) {
  PlayerPrefs::SetInt("level", 4);
  StartBoardWithoutDrift();
  MergePair(10);
  ASSERT_EQ(LiveBalls(), 1);
  EXPECT_EQ(manager().balls.front()->id, GameController::kTopId);
  EXPECT_EQ(game().nums[GameController::kTopId], 4096);
  EXPECT_EQ(game().level, 5);
  EXPECT_EQ(PlayerPrefs::GetInt("level"), 5);
  EXPECT_EQ(markerNumber(), NumManager::Instance()->getNumMaterialById(11))
      << "the marker keeps the last goal";

  // Two 4096s touch and stay; a universal ball on a 4096 counts its points but the ball stays 4096.
  MergePair(GameController::kTopId, 4.0f);
  // The ball from the first merge plus the two that did not merge with each other.
  EXPECT_EQ(LiveBalls(), 3);
  Ball& top = *manager().balls.front();
  game().generateMergeBall(top.gameObject());
  EXPECT_EQ(top.id, GameController::kTopId);
  EXPECT_EQ(game().level, 5);
}

TEST_F(Progress, ALevelOutsideTheLadderShowsTheLastGoalAndNeverLevelsUp) {
  PlayerPrefs::SetInt("level", 9);
  StartBoard();
  Seconds(1.2);  // the appear animation paints the marker
  EXPECT_EQ(markerNumber(), NumManager::Instance()->getNumMaterialById(11));
  // Switched off only after the appear animation, because the drift starts with the board. The
  // pair then merges where it was placed.
  game().canMagnet = false;
  // This makes a 256, the goal of level 0, so a level wrongly treated as 0 would show up as a
  // level change.
  MergePair(6);
  EXPECT_EQ(game().level, 9);
}

TEST_F(Progress, BestScoreIsStoredOnlyWhenPassed) {
  StartBoardWithoutDrift();
  // Set in memory only, so the key stays absent until the game itself stores a new best. Each
  // merge of two id 0 balls scores 10: the first total equals this best, the second, 20, passes
  // it.
  game().bestScore = 10;
  MergePair(0);
  EXPECT_EQ(game().currScore, 10);
  EXPECT_FALSE(PlayerPrefs::HasKey("bestScore")) << "a score equal to the best is not a new best";
  MergePair(0, 3.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("bestScore"), 20);
}

TEST_F(Progress, GoldIsPaidOnlyWhenThereIsEnough) {
  StartBoard();
  game().addGold(30);
  EXPECT_EQ(PlayerPrefs::GetInt("goldNum"), 30);
  bool bought = false;
  // One more than the 30 in hand is refused without running the callback; exactly 30 is accepted
  // and leaves zero.
  game().costGold(31, [&] { bought = true; });
  EXPECT_FALSE(bought);
  EXPECT_EQ(game().goldNum, 30);
  game().costGold(30, [&] { bought = true; });
  EXPECT_TRUE(bought);
  EXPECT_EQ(game().goldNum, 0);
  // The default of -1 tells a stored zero from a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("goldNum", -1), 0);
}

TEST_F(Progress, PropCountsAreStoredUnderTheirKeys) {
  StartBoard();
  game().changePropNum(PropType::BOMB, 2);
  // Counts are not held at zero: one taken from an empty count is stored as -1.
  game().changePropNum(PropType::FREE, -1);
  // A value that names no prop must leave the four counts as they are.
  game().changePropNum(static_cast<PropType>(7), 5);
  EXPECT_EQ(PlayerPrefs::GetInt("bombNum"), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("freeNum"), -1);
  EXPECT_EQ(game().propCount(PropType::MAGNET) + game().propCount(PropType::VIBRATE), 0);
}

// The coin's scale is its price divided by 10, so a price of 15 gives 1.5. The price does not grow
// steadily with the combo: 2 and 3 pay 20, 4 pays 10 and 5 pays 15.
TEST_F(Progress, AComboOfThreePaysTwentyAndAComboOfFourOnlyTen) {
  struct Case {
    int combo;
    int price;
    float scale;
  };
  StartBoardWithoutDrift();
  // A combo is paid only on a board at rest, and an empty board never counts as resting, so one
  // sleeping ball is needed.
  Ball& resting = PlaceBall(0, {2.0f, RestingHeight(0), 2.0f});
  Seconds(3.0);  // asleep on the floor
  ASSERT_TRUE(manager().detectAllBalls());
  for (const Case c : {Case{3, 20, 2.0f}, Case{4, 10, 1.0f}, Case{2, 20, 2.0f}, Case{5, 15, 1.5f}}) {
    SCOPED_TRACE(c.combo);
    const int coins = game().coinsPaid;
    // The same ball is entered repeatedly, since the number of entries decides the price.
    for (int i = 0; i < c.combo; ++i) game().comboBalls.emplace_back(&resting.gameObject());
    Frames(1);
    ASSERT_EQ(game().coinsPaid, coins + 1);
    EXPECT_TRUE(game().comboBalls.empty());
    auto coinsOnBoard = engine::Engine::Current().FindObjectsOfType<Ball>();
    const Ball* coin = nullptr;
    for (const Ball* b : coinsOnBoard)
      if (b->state == BallState::COIN && b->price == c.price) coin = b;
    ASSERT_NE(coin, nullptr);
    EXPECT_FLOAT_EQ(coin->transform().localScale().x, c.scale);
    // Removed at once so that a later case cannot find it: combos of 3 and 2 both look for a coin
    // priced 20.
    engine::DestroyImmediate(const_cast<Ball*>(coin)->gameObject());
  }
}

TEST_F(Progress, NumberMaterialsAreMadeOncePerIdHoweverOftenBallsArePainted) {
  StartBoardWithoutDrift();
  Ball& b = PlaceBall(0, {3.0f, RestingHeight(0), 3.0f});
  // 50 rounds over 12 ids repaint one ball 600 times, yet only 12 number materials may exist
  // afterwards.
  for (int round = 0; round < 50; ++round)
    for (int id = 0; id <= GameController::kTopId; ++id) {
      b.id = id;
      b.modifiedSelf();
    }
  NumManager& numbers = *NumManager::Instance();
  EXPECT_EQ(numbers.cachedCount(), static_cast<std::size_t>(GameController::kTopId + 1));
  EXPECT_EQ(numbers.getNumMaterialById(4), numbers.getNumMaterialById(4));
  EXPECT_EQ(MaterialPool::Instance()->created(), GameController::kTopId + 1)
      << "no material beyond the pool's own";
  // The first id past the top gives null instead of a new material.
  EXPECT_EQ(numbers.getNumMaterialById(12), nullptr);
}

TEST_F(Progress, AnEmptyBoardNeverPaysACombo) {
  StartBoard();
  engine::GameObject& any = engine::GameObject::Create("any");
  // Three entries would pay a coin on a resting board, but no ball is registered here, so the
  // board never counts as at rest.
  game().comboBalls.assign(3, engine::Ref<engine::GameObject>(&any));
  Frames(30);
  EXPECT_EQ(game().coinsPaid, 0);
}

}  // namespace
