/*
 * Drives the example window from outside: it is opened through the demo component or a static
 * call, its level text follows a static event, and simulated pointer taps close it. Each test
 * steps 0.3 s before tapping, then checks the manager's registry for the window's absence.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/RectTransform.h"
#include "sdk/uiframework/ExampleWindow.h"
#include "tests/sdk/uiframework/FrameworkFixture.h"

namespace framework_testing {
namespace {

class ExampleWindowTest : public FrameworkFixture {
 protected:
  // Canvases are updated first so the rectangle reflects the current layout. It holds x, y, width
  // and height, so (100, 200, 80, 40) is tapped at its centre, (140, 220).
  void TapOn(const engine::Component& widget) {
    engine::Canvas::ForceUpdateCanvases();
    const glm::vec4 r = widget.gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
    Tap({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
  }
};

TEST_F(ExampleWindowTest, TheDemoOpensTheWindowWhichFollowsTheLevelEventUntilItCloses) {
  auto& demo = engine::GameObject::Create("Demo").AddComponent<ExampleDemo>();
  demo.level = 5;
  StepFrames(1);
  auto window = GameUIManager::GetUI<ExampleWindow>();
  ASSERT_NE(window, nullptr);
  auto* ctrl = dynamic_cast<ExampleWindowCtrl*>(window->CtrlBase());
  ASSERT_NE(ctrl, nullptr);
  ASSERT_TRUE(ctrl->levelText && ctrl->okButton && ctrl->titleText);
  EXPECT_EQ(ctrl->levelText->text, "第 5 关");
  EXPECT_EQ(window->mSortingLayer, static_cast<int>(EWindowPriority::UILayer30));

  ExampleWindow::ExampleFEvent.BroadCastEvent(7);
  EXPECT_EQ(ctrl->levelText->text, "第 7 关");

  StepSeconds(0.3);
  TapOn(*ctrl->okButton);
  EXPECT_EQ(GameUIManager::GetUI<ExampleWindow>(), nullptr);
  // Taken before the reset below, since the panel is reached through the window; the Ref turns
  // false once the panel is destroyed.
  engine::Ref<engine::GameObject> panel = window->mPanelRoot;
  window.reset();
  // The panel still shrinks after the window object is gone; the event must not reach it.
  ExampleWindow::ExampleFEvent.BroadCastEvent(8);
  StepSeconds(0.3);
  EXPECT_FALSE(panel);
  EXPECT_EQ(ExampleWindow::ExampleFEvent.HandlerCount(), 0u);
}

TEST_F(ExampleWindowTest, ATapOnTheMaskClosesTheWindow) {
  ExampleDemo::Open(2);
  StepSeconds(0.3);
  Tap({30.0f, 30.0f});
  EXPECT_EQ(GameUIManager::GetUI<ExampleWindow>(), nullptr);
}

}  // namespace
}  // namespace framework_testing
