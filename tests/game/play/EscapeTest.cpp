/*
 * Checks what the Escape key does to open panels, both pop-up windows and the end-of-level panels.
 * The setup starts a game with a ball in hand. Each test opens panels through the managers, sends
 * a key press through the input queue and reads which panels are still active. The waits after
 * opening and closing matter because the windows are animated.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "game/board/MixManager.h"
#include "game/screens/LegoWindow.h"
#include "game/screens/PropWindow.h"
#include "game/screens/SettingWindow.h"
#include "game/screens/UIManager.h"
#include "tests/game/play/PlayFixture.h"

namespace {

class EscapeTest : public PlayFixture {
 protected:
  void SetUp() override { StartUntilBallReady(); }
  void Escape() {
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    // The queued key is handled by a frame, so one frame runs before the longer wait.
    Frames(1);
    Seconds(0.4);  // a closing window pops out
  }
  UIManager& ui() { return *UIManager::Instance(); }
  MixManager& mix() { return *MixManager::Instance(); }
};

TEST_F(EscapeTest, ClosesEachPopUpWindow) {
  struct Case {
    std::string name;
    std::function<void()> open;
    engine::GameObject* panel;
  };
  // The panel addresses are taken once, up front: the windows exist while hidden, and opening them
  // activates the same objects.
  const std::vector<Case> cases = {
      {"settings", [this] { ui().showSettingWindow(); }, &SettingWindow::Instance()->gameObject()},
      {"props", [this] { ui().showPropWindow(PropType::BOMB); }, &PropWindow::Instance()->gameObject()},
      {"collection", [this] { ui().showLegoWindow(); }, &LegoWindow::Instance()->gameObject()},
  };
  for (const Case& c : cases) {
    c.open();
    Seconds(0.4);
    ASSERT_TRUE(c.panel->activeSelf()) << c.name;
    Escape();
    EXPECT_FALSE(c.panel->activeSelf()) << c.name;
  }
}

TEST_F(EscapeTest, ClosesOnlyTheTopmostPanelEachTime) {
  mix().showSuccessPanel();
  Seconds(0.4);
  ui().showSettingWindow();
  Seconds(0.4);
  // Read with both panels open, so that the first Escape can be shown to pay nothing and the
  // second to pay the reward.
  const int gold = game().goldNum;

  Escape();
  EXPECT_FALSE(SettingWindow::Instance()->gameObject().activeSelf()) << "the window over the success panel";
  EXPECT_TRUE(mix().successPanel->activeSelf());
  EXPECT_EQ(game().goldNum, gold);

  Escape();
  EXPECT_FALSE(mix().successPanel->activeSelf());
  EXPECT_GT(game().goldNum, gold) << "left by its plain reward";
  EXPECT_TRUE(mix().goalPanel->activeSelf()) << "which leads to the next goal, as a tap does";

  // The goal panel was opened by the previous Escape, so closing all three layers takes three
  // presses.
  Escape();
  EXPECT_FALSE(mix().goalPanel->activeSelf());
}

TEST_F(EscapeTest, WithNoPanelOpenDoesNothing) {
  // Hand, view angle and live ball count are recorded or checked together, because a stray key
  // could act on the game as well as on a panel.
  const engine::GameObject* inHand = game().current.get();
  const float yaw = BoardYaw();
  Escape();
  EXPECT_EQ(game().current.get(), inHand);
  EXPECT_TRUE(game().canMove);
  EXPECT_FLOAT_EQ(BoardYaw(), yaw);
  EXPECT_EQ(manager().liveCount(), 0u) << "nothing launched";
  EXPECT_FALSE(engine::Application::quitRequested());
  for (engine::GameObject* panel :
       {&SettingWindow::Instance()->gameObject(), &PropWindow::Instance()->gameObject(),
        &LegoWindow::Instance()->gameObject(), mix().successPanel, mix().goalPanel})
    EXPECT_FALSE(panel->activeSelf()) << panel->name();
}

}  // namespace
