/*
 * Exercises the layer that draws tips and dialogs on the desktop, and the logging that takes its
 * place when there is nothing to draw on. Requests enter through the bridge or through GamePlugin,
 * and the tests then read the overlay's current card, its queues and the recorded browser
 * addresses. Tips leave the screen as time is stepped, while a dialog stays until one of its
 * buttons is pressed. Drawing has to be switched on with SetDrawWithoutWindow before the first
 * request, because the tests run without a window.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/native/DesktopBridge.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "sdk/platform/GamePlugin.h"
#include "sdk/platform/desktop/DesktopOverlay.h"
#include "sdk/platform/desktop/DesktopPlugins.h"
#include "tests/sdk/config/ConfigTestSupport.h"
#include "tests/sdk/platform/RecordingBrowser.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ProcessState.h"

namespace {

namespace A = VexoGames::Android;
using A::DesktopOverlay;
using sdk_config_testing::LogCapture;
using VexoGames::Utils::GamePlugin;

// The desktop bridge as app/ installs it, with a "browser" that writes down the address it is given.
class DesktopOverlayTest : public testing_support::EngineFixture, private testing_support::FreshProcessState {
 protected:
  DesktopOverlayTest() { bridge_ = A::InstallDesktopBridge({.browser = browser_.path()}); }

  std::vector<std::string> Opened() { return browser_.Opened(*bridge_); }

  // The ASSERT leaves only this helper when the index is out of range; the calling test records
  // the failure and carries on with its next line.
  static void Press(DesktopOverlay& overlay, std::size_t button) {
    ASSERT_LT(button, overlay.dialogButtons().size());
    overlay.dialogButtons()[button]->onClick.Invoke();
  }

  platform_testing::RecordingBrowser browser_;
  std::shared_ptr<engine::DesktopBridge> bridge_;
};

TEST_F(DesktopOverlayTest, WithoutAWindowTipsAndDialogsAreOnlyLoggedAndDialogsDismissed) {
  LogCapture log;
  std::vector<int> choices;
  bridge_->ShowToast("奖励即将到账");
  bridge_->ShowDialog(
      {"Rate us", "Enjoying it?", {"Yes", "Later"}, [&](int choice) { choices.push_back(choice); }});
  EXPECT_TRUE(log.Has("Tip: 奖励即将到账"));
  EXPECT_TRUE(log.Has("Dialog: Rate us: Enjoying it? [Yes | Later]"));
  // Choice -1 means dismissed without a button. The callback has already run here although no
  // frame was stepped, so a caller waiting for an answer is not left hanging.
  EXPECT_EQ(choices, std::vector<int>{-1});
  EXPECT_EQ(DesktopOverlay::Current(), nullptr) << "nothing to draw on";
}

TEST_F(DesktopOverlayTest, TipsShowOneAfterAnotherFadingInAndOutOverTwoSecondsAcrossSceneLoads) {
  DesktopOverlay::SetDrawWithoutWindow(true);
  engine().RegisterScene("Next", [] { engine::GameObject::Create("Board"); });
  LogCapture log;
  bridge_->ShowToast("Reward on its way");
  bridge_->ShowToast("提示开启");
  EXPECT_TRUE(log.Has("Tip: Reward on its way")) << "still logged";
  DesktopOverlay* overlay = DesktopOverlay::Current();
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(overlay->toastText(), nullptr);
  EXPECT_EQ(overlay->toastText()->text, "Reward on its way");
  // The second tip waits in the queue, and the one being shown is not counted in it.
  EXPECT_EQ(overlay->waitingToasts(), 1u);

  StepSeconds(0.1);  // half the fade in
  EXPECT_NEAR(overlay->toastAlpha(), 0.5f, 0.1f);
  // The load happens while the tip is still fading in. Overlay and tip must both survive it, which
  // the pointer comparison below checks.
  engine().LoadScene("Next");
  StepSeconds(0.9);
  ASSERT_EQ(DesktopOverlay::Current(), overlay) << "kept across the scene load";
  EXPECT_FLOAT_EQ(overlay->toastAlpha(), 1.0f);
  StepSeconds(0.85);  // 1.85 s: fading out
  EXPECT_LT(overlay->toastAlpha(), 0.7f);
  EXPECT_GT(overlay->toastAlpha(), 0.0f);
  EXPECT_EQ(overlay->toastText()->text, "Reward on its way");

  // The steps add up to 0.1 + 0.9 + 0.85 + 0.2 = 2.05 s, just past the two seconds of the first
  // tip.
  StepSeconds(0.2);  // past 2 s: the next one
  ASSERT_NE(overlay->toastText(), nullptr);
  EXPECT_EQ(overlay->toastText()->text, "提示开启");
  EXPECT_EQ(overlay->waitingToasts(), 0u);
  // The second tip started about 0.05 s ago at most, so another 2.1 s outlasts it and, with an
  // empty queue, its object goes away as well.
  StepSeconds(2.1);
  EXPECT_EQ(overlay->toastText(), nullptr);
  EXPECT_EQ(engine().Find("Toast"), nullptr);

  // A new tip after a quiet spell starts at once.
  bridge_->ShowToast("Thank you!");
  ASSERT_NE(overlay->toastText(), nullptr);
  EXPECT_EQ(overlay->toastText()->text, "Thank you!");
}

TEST_F(DesktopOverlayTest, DialogButtonsAnswerThePromptsAsTheirCallbacksDo) {
  DesktopOverlay::SetDrawWithoutWindow(true);
  LogCapture log;
  GamePlugin::showUpdatePrompt(false, "发现新版本", "修复了一些问题",
                               "https://updates.example.invalid/ballmerge");
  GamePlugin::showCommentPrompt();  // waits behind the update prompt
  EXPECT_FALSE(log.Has("Dialog:")) << "drawn, not logged";
  DesktopOverlay* overlay = DesktopOverlay::Current();
  ASSERT_NE(overlay, nullptr);
  ASSERT_TRUE(overlay->dialogOpen());
  EXPECT_EQ(overlay->dialogTitle()->text, "发现新版本");
  EXPECT_EQ(overlay->dialogMessage()->text, "修复了一些问题");
  ASSERT_EQ(overlay->dialogButtons().size(), 2u);
  EXPECT_EQ(overlay->waitingDialogs(), 1u);
  StepFrames(2);
  EXPECT_TRUE(overlay->dialogOpen()) << "a dialog waits for its answer";

  // Kept because after the press dialogButtons()[0] belongs to the next card, and the late click
  // below has to hit the old one.
  const engine::Ref<engine::Button> update = overlay->dialogButtons()[0];
  Press(*overlay, 0);  // Update
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://updates.example.invalid/ballmerge"});
  ASSERT_TRUE(overlay->dialogOpen()) << "the comment prompt follows";
  ASSERT_EQ(overlay->dialogButtons().size(), 2u);
  EXPECT_EQ(overlay->waitingDialogs(), 0u);
  ASSERT_TRUE(update) << "still there until the frame ends";
  update->onClick.Invoke();  // a second click on the card going away
  EXPECT_TRUE(overlay->dialogOpen()) << "does not answer the next card";
  EXPECT_EQ(Opened().size(), 1u);
  // Index 0 now means the first button of the comment prompt, which answers with a tip and opens
  // no address.
  Press(*overlay, 0);  // Rate
  EXPECT_FALSE(overlay->dialogOpen());
  ASSERT_NE(overlay->toastText(), nullptr);
  EXPECT_EQ(overlay->toastText()->text, "Thank you!");
  // dialogOpen() turns false at once, but the card's object is removed only when the frame ends,
  // so the lookup needs one step first.
  StepFrames(1);
  EXPECT_EQ(engine().Find("Dialog"), nullptr);

  // A forced update has no way around it; "Later" of the comment prompt does nothing more.
  GamePlugin::showUpdatePrompt(true, "", "", "");
  ASSERT_TRUE(overlay->dialogOpen());
  // An empty title is replaced by a default one, while the single button shows that the forced
  // form drops "Later".
  EXPECT_EQ(overlay->dialogTitle()->text, "A new version is available");
  EXPECT_EQ(overlay->dialogButtons().size(), 1u);
  Press(*overlay, 0);
  GamePlugin::showCommentPrompt();
  Press(*overlay, 1);
  EXPECT_FALSE(overlay->dialogOpen());
  // Still the one address from the first prompt: the forced prompt had an empty address, and
  // "Later" opens nothing.
  EXPECT_EQ(Opened().size(), 1u);
}

}  // namespace
