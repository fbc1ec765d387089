/*
 * Follows the end of a level from the winning merge through the success panel and its reward to
 * the panel with the next goal. A helper puts a ball one step below the goal on the board and has
 * the game merge it. The tests then tap the reward buttons and compare the gold and the look of
 * the shown models, where number picture and colour both derive from one id.
 */
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "game/board/GoalController.h"
#include "game/board/MixManager.h"
#include "game/board/NumManager.h"
#include "game/screens/GoalPanel.h"
#include "game/screens/SuccessWindow.h"
#include "tests/game/play/PlayFixture.h"

namespace {

class LevelEndTest : public PlayFixture {
 protected:
  void SetUp() override { StartUntilBallReady(); }

  // A merge that makes the goal of the level.
  void ReachGoal() {
    const int goalId = game().goalId();
    // A merge raises the id by one: for the goal 512, which is id 8, the ball placed is id 7.
    Ball& ball = PlaceBall(goalId - 1, {3.0f, 0.6f, 0.0f});
    game().generateMergeBall(ball.gameObject());
    Frames(2);
  }
  static bool Shows(engine::GameObject& model, int id) {
    auto* projector = model.GetComponentInChildren<engine::Projector>(true);
    auto* renderer = model.GetComponent<engine::MeshRenderer>();
    // Pictures go by the full id, but the colours repeat after ten: id 10 has colour 0 and id 11
    // colour 1.
    return projector && renderer && projector->material() == NumManager::Instance()->getNumMaterialById(id) &&
           renderer->sharedMaterial() == GameController::Instance()->colorMaterials[id % 10];
  }
  MixManager& mix() { return *MixManager::Instance(); }
};

TEST_F(LevelEndTest, MadeGoalShowsTheSuccessPanelAndTheRewardLeadsToTheNextGoal) {
  game().level = 1;
  ReachGoal();  // 512
  EXPECT_EQ(game().level, 2);
  ASSERT_TRUE(mix().successPanel->activeSelf());
  EXPECT_TRUE(mix().mix->gameObject().activeSelf());
  EXPECT_TRUE(Shows(*SuccessController::Instance()->obj, 8)) << "512 in colour 8";
  EXPECT_TRUE(game().current) << "play goes on under the panel";

  auto& window = *SuccessWindow::Instance();
  const int gold = game().goldNum;
  Tap(*window.videoBtn);
  // The video button pays three times the base, the free button in the other test pays it once.
  EXPECT_EQ(game().goldNum, gold + 3 * window.baseGold);
  EXPECT_FALSE(mix().successPanel->activeSelf());
  ASSERT_TRUE(mix().goalPanel->activeSelf());
  EXPECT_TRUE(Shows(*GoalController::Instance()->obj, 9)) << "then 1024 in colour 9";
  EXPECT_TRUE(Shows(*GoalController::Instance()->map, 9));

  Frames(10);
  EXPECT_GT(GoalController::Instance()->y, 0.0f) << "the goal model spins";
  Tap(*mix().goalPanel->GetComponent<GoalPanel>()->closeBtn);
  EXPECT_FALSE(mix().goalPanel->activeSelf());
  EXPECT_FALSE(mix().mix->gameObject().activeSelf());
  // Closing the panel must also reset the spin angle, which was above zero a moment ago.
  EXPECT_EQ(GoalController::Instance()->y, 0.0f);
}

TEST_F(LevelEndTest, TheLastGoalShowsTheTopNumberAfterTheFreeReward) {
  game().level = 3;
  ReachGoal();  // 2048
  EXPECT_TRUE(Shows(*SuccessController::Instance()->obj, 10)) << "2048 in colour 0";
  const int gold = game().goldNum;
  Tap(*SuccessWindow::Instance()->freeBtn);
  EXPECT_EQ(game().goldNum, gold + SuccessWindow::Instance()->baseGold);
  EXPECT_TRUE(Shows(*GoalController::Instance()->obj, 11)) << "4096, picture 11, colour 1";
}

}  // namespace
