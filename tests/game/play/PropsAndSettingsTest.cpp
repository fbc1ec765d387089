/*
 * Drives the props and the settings window in the running scene, partly through button taps and
 * partly by calling the game directly, then checks counts, stored values and what is shown. Waits
 * between steps let windows pop in and balls move before the next check. The frame rate label is
 * tested last, on a bare engine without the scene.
 */
#include <vector>

#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "game/board/BoardKeeper.h"
#include "game/board/ShakeCamera.h"
#include "game/screens/FpsDisplay.h"
#include "game/screens/GameWindow.h"
#include "game/screens/PropWindow.h"
#include "game/screens/SettingWindow.h"
#include "game/screens/UIManager.h"
#include "tests/game/play/PlayFixture.h"
#include "tests/support/ScopedLanguage.h"

namespace {

class PropsTest : public PlayFixture {
 protected:
  void SetUp() override { StartUntilBallReady(); }
  PropWindow& props() { return *PropWindow::Instance(); }
};

TEST_F(PropsTest, MagnetPairsEqualBallsInRegistryOrderAndLeavesTheOddOneOut) {
  game().canMagnet = false;
  std::vector<Ball*> balls;
  const std::vector<int> ids{1, 2, 1, 2, 1};  // 4, 8, 4, 8, 4
  // The balls stand in a row at x = -6, -3, 0, 3 and 6, so indices 0 and 2 pair up, then 1 and 3,
  // and index 4 has no partner.
  for (std::size_t i = 0; i < ids.size(); ++i)
    balls.push_back(&PlaceBall(ids[i], {-6.0f + 3.0f * static_cast<float>(i), 0.6f, 2.0f}));
  Frames(10);
  std::vector<float> rest;
  for (Ball* b : balls) rest.push_back(b->transform().position().y);
  game().magnetBalls();
  // Sampled while the pairs are in the air; half a second later the second ball of each pair must
  // be above or on the first.
  Seconds(0.46);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_GT(balls[i]->transform().position().y, rest[i] + 1.5f) << i;
  EXPECT_NEAR(balls[4]->transform().position().y, rest[4], 0.05f) << "the third 4 stays where it is";
  Seconds(0.5);
  EXPECT_NEAR(balls[2]->transform().position().x, balls[0]->transform().position().x, 0.2f)
      << "the second 4 is dropped onto the first";
  EXPECT_NEAR(balls[3]->transform().position().x, balls[1]->transform().position().x, 0.2f);
}

TEST_F(PropsTest, CancellingASpecialBallBringsBackTheHiddenBallAndRefundsOne) {
  game().freeNum = 2;
  engine::GameObject* hidden = game().current.get();
  const int id = hidden->GetComponent<Ball>()->id;
  // The prop is spent and stored at once, 2 to 1, before the special ball has replaced the
  // ordinary one.
  ASSERT_TRUE(game().generateFreeBall());
  EXPECT_EQ(game().freeNum, 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("freeNum", -1), 1);
  Seconds(0.12);
  ASSERT_NE(game().current.get(), hidden);
  EXPECT_EQ(game().current->GetComponent<Ball>()->state, BallState::FREE);
  EXPECT_FALSE(hidden->activeSelf());
  Seconds(0.3);
  EXPECT_TRUE(GameWindow::Instance()->clickBlocked);

  GameWindow::Instance()->reducePropBall();
  Seconds(0.15);
  // The same object must return, not a new ball with an equal id: it was only deactivated in the
  // meantime.
  EXPECT_EQ(game().current.get(), hidden);
  EXPECT_TRUE(hidden->activeSelf());
  EXPECT_EQ(hidden->GetComponent<Ball>()->id, id);
  EXPECT_EQ(game().freeNum, 2);
  EXPECT_FALSE(GameWindow::Instance()->clickBlocked);
}

TEST_F(PropsTest, ABallPropIsRefusedWithoutABallInHandAndCostsNothing) {
  Press(kBoardPoint);
  Release(kBoardPoint);
  // No frames are stepped after the release, because the next ball would soon fill the hand and
  // the refusal could not be seen.
  ASSERT_FALSE(game().current);
  game().bombNum = 1;
  EXPECT_FALSE(game().generateBombBall());
  EXPECT_EQ(game().bombNum, 1);

  // 500 is more than the price of 300, so the purchase can only fail for want of a ball in hand.
  game().goldNum = 500;
  props().renderProps(PropType::MAGNET);
  props().gameObject().SetActive(true);
  props().handleGetClick();
  EXPECT_EQ(game().goldNum, 500) << "refused, so not paid";
  EXPECT_EQ(game().magnetNum, 0);
}

TEST_F(PropsTest, ShakeFromThePropWindowWithNoneLeftAddsOneAndUsesIt) {
  UIManager::Instance()->showPropWindow(PropType::VIBRATE);
  Seconds(0.3);
  Tap(*props().videoGetBtn);
  // The count goes from 0 to 1 and back to 0 within the tap, so the running shake is the proof
  // that it was used.
  EXPECT_EQ(game().vibrateNum, 0);
  EXPECT_TRUE(ShakeCamera::Instance()->m_BisOnShake);
  EXPECT_FALSE(props().gameObject().activeSelf());
}

TEST_F(PropsTest, BuyingNeedsThreeHundredGold) {
  // Set before the window opens and held to the end of the test, because the tip is compared with
  // its Chinese text.
  testing_support::ScopedLanguage chinese("Chinese");
  UIManager::Instance()->showPropWindow(PropType::MAGNET);
  Seconds(0.3);
  game().goldNum = 299;
  Tap(*props().coinGetBtn);
  EXPECT_TRUE(props().gameObject().activeSelf());
  EXPECT_EQ(game().goldNum, 299);
  game().goldNum = 300;
  Tap(*props().coinGetBtn);
  EXPECT_EQ(game().goldNum, 0);
  EXPECT_EQ(game().magnetNum, 0) << "added and used";
  Seconds(0.4);
  EXPECT_EQ(game().current->GetComponent<Ball>()->state, BallState::MAGNET);
  EXPECT_EQ(GameWindow::Instance()->tipsText->text, "吸取相同物体");
}

TEST_F(PropsTest, AFreshInstallShowsEverySwitchOnAndATapStoresOffThenOn) {
  auto& settings = *SettingWindow::Instance();
  UIManager::Instance()->showSettingWindow();
  Seconds(0.3);
  for (engine::Button* b : {settings.bgmBtn, settings.soundBtn, settings.vibrateBtn}) {
    auto& state = *b->gameObject().GetComponent<SwitchState>();
    EXPECT_TRUE(state.isOn) << state.name;
    EXPECT_TRUE(state.onObj->activeSelf());
    Tap(*b);
    EXPECT_FALSE(state.isOn);
    // The stored value is the reverse of the switch: 1 means off and 0 means on. The default of -1
    // tells a missing key from a stored 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt(state.name, -1), 1);
    Tap(*b);
    EXPECT_EQ(engine::PlayerPrefs::GetInt(state.name, -1), 0);
  }
}

TEST_F(PropsTest, TheSwitchesShowTheirStoredStateInTheFrameTheWindowFirstOpens) {
  engine::PlayerPrefs::SetInt("soundOff", 1);
  auto& settings = *SettingWindow::Instance();
  // No frame is stepped before the checks, so the switches must already be right when this call
  // returns. With soundOff at 1 only the sound switch shows its off picture.
  UIManager::Instance()->showSettingWindow();  // what the gear's tap does, before this frame is drawn
  for (engine::Button* b : {settings.bgmBtn, settings.soundBtn, settings.vibrateBtn}) {
    const auto& state = *b->gameObject().GetComponent<SwitchState>();
    const bool off = state.name == "soundOff";
    EXPECT_EQ(state.onObj->activeInHierarchy(), !off) << state.name;
    EXPECT_EQ(state.offObj->activeInHierarchy(), off) << state.name;
  }
}

TEST_F(PropsTest, ResetFromTheSettingsClearsTheBoardAndKeepsTheRest) {
  PlaceBall(2, {2.0f, 0.6f, 0.0f});
  PlaceBall(3, {-2.0f, 0.6f, 0.0f});
  game().goldNum = 40;
  auto& settings = *SettingWindow::Instance();
  UIManager::Instance()->showSettingWindow();
  Seconds(0.3);
  game().saveBoard();
  // Makes sure two balls really were stored; otherwise an empty record after the reset would prove
  // nothing.
  ASSERT_EQ(BoardRecord::Parse(engine::PlayerPrefs::GetString(BoardKeeper::kKey))->balls.size(), 2u);
  Tap(*settings.resetBtn);
  Frames(2);
  EXPECT_EQ(manager().liveCount(), 0u);
  // The default text parses as an empty board, so the check holds whether the reset removes the
  // key or stores a board without balls.
  const auto kept =
      BoardRecord::Parse(engine::PlayerPrefs::GetString(BoardKeeper::kKey, R"({"score":0,"balls":[]})"));
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->balls.empty()) << "the kept board is cleared too";
  EXPECT_TRUE(settings.gameObject().activeSelf());
  EXPECT_TRUE(game().current);
  EXPECT_EQ(game().goldNum, 40);
  Tap(*settings.continueBtn);
  Seconds(0.3);
  EXPECT_FALSE(settings.gameObject().activeSelf());
}

// Start and Update are called by hand, as no frames are stepped here. Update counts its own frame
// on top of the 60, and 61 / 0.52 = 117.3 is shown as 117. The interval start is set again for
// each language because a reading restarts the count.
TEST(FpsDisplayTest, SixtyOneFramesInFiftyTwoHundredthsReadsOneHundredSeventeen) {
  testing_support::TempDir dir;
  engine::Engine engine;
  engine::GameObject& o = engine::GameObject::Create("fps");
  auto& label = o.AddComponent<engine::Text>();
  auto& fps = o.AddComponent<FpsDisplay>();
  fps.Start();
  for (const auto& [language, shown] : {std::pair{"Chinese", "FPS：117"}, std::pair{"English", "FPS: 117"}}) {
    testing_support::ScopedLanguage scoped(language);
    fps.lastInterval = engine::Time::realtimeSinceStartup() - 0.52;
    fps.frames = 60;
    fps.Update();
    EXPECT_EQ(label.text, shown);
    EXPECT_EQ(fps.frames, 0);
  }
}

}  // namespace
