/*
 * Drives the shape collection window with pointer taps and checks the gold, the chosen shape, the
 * stored preferences and the balls on the board. The setup starts a playable game and opens the
 * window, so a test can tap its buttons at once. The tests write gold and owned shapes straight
 * into the game controller, then tap and read the result back from the same live objects.
 */
#include "engine/storage/PlayerPrefs.h"
#include "game/screens/LegoWindow.h"
#include "game/screens/UIManager.h"
#include "tests/game/play/PlayFixture.h"

namespace {

class CollectionTest : public PlayFixture {
 protected:
  void SetUp() override {
    StartUntilBallReady();
    UIManager::Instance()->showLegoWindow();
    Seconds(0.3);
  }
  LegoWindow& window() { return *LegoWindow::Instance(); }
};

TEST_F(CollectionTest, UnlockTakesAHundredGoldAndSelectsTheNextShapeAndRebuildsTheBalls) {
  ASSERT_EQ(window().legos.size(), 5u);
  Ball& old = PlaceBall(4, {2.0f, 0.6f, 0.0f});
  // One gold short of the price: the tap must change neither the gold nor the owned shapes.
  // Exactly 100 then succeeds and leaves 0.
  game().goldNum = 99;
  Tap(*window().unlockBtn);
  EXPECT_EQ(game().goldNum, 99);
  EXPECT_EQ(game().shapeIDs.size(), 1u);

  game().goldNum = 100;
  Tap(*window().unlockBtn);
  EXPECT_EQ(game().goldNum, 0);
  EXPECT_EQ(game().shapeId, 1);
  EXPECT_EQ(engine::PlayerPrefs::GetString("shapeIDs", ""), "0|1");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("shapeId", -1), 1);
  EXPECT_FALSE(window().legos[1]->isLocked);
  EXPECT_TRUE(window().legos[1]->selected->gameObject().activeSelf());
  EXPECT_FALSE(window().legos[0]->selected->gameObject().activeSelf());
  EXPECT_TRUE(old.vanishing()) << "every ball is rebuilt in the new shape";
  ASSERT_EQ(manager().liveCount(), 1u);
  EXPECT_EQ(manager().balls.front()->id, 4);
}

TEST_F(CollectionTest, TappingTheSelectedOrALockedShapeDoesNothingAndAFullCollectionCostsNothing) {
  Tap(window().legos[0]->prop ? *window().legos[0]->prop : *window().closeBtn);
  Tap(*window().legos[3]->prop);
  EXPECT_EQ(game().shapeId, 0);
  // Writing the list directly bypasses the unlock, so the window has to be refreshed before a tap
  // can select shape 3.
  game().shapeIDs = {0, 1, 2, 3, 4};
  window().refreshLegoWindow();
  Tap(*window().legos[3]->prop);
  EXPECT_EQ(game().shapeId, 3);
  game().goldNum = 500;
  Tap(*window().unlockBtn);
  EXPECT_EQ(game().goldNum, 500);
  Tap(*window().addGoldBtn);
  EXPECT_EQ(game().goldNum, 600);
  Tap(*window().closeBtn);
  EXPECT_FALSE(window().gameObject().activeSelf());
}

}  // namespace
