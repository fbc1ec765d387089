/*
 * Steps an engine frame by frame with the developer panel attached to an object, and checks how it
 * reacts to keys and what it reports while ads are not yet initialised.
 */
#include <gtest/gtest.h>

#include "app/DeveloperPanel.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "tests/support/EngineFixture.h"

namespace {

using DeveloperPanelTest = testing_support::EngineFixture;

TEST_F(DeveloperPanelTest, F1ShowsAndHidesThePanelOncePerPress) {
  auto& panel = engine::GameObject::Create("SdkHost").AddComponent<app::DeveloperPanel>();
  StepFrames(1);
  EXPECT_FALSE(panel.visible());

  // A queued key takes effect in the next stepped frame, so visible() is read only after
  // StepFrames.
  engine::Input::QueueKeyDown(engine::KeyCode::F1);
  StepFrames(1);
  EXPECT_TRUE(panel.visible());
  StepFrames(3);
  EXPECT_TRUE(panel.visible()) << "a press counts in its own frame only";

  // Another function key must leave the panel as it is.
  engine::Input::QueueKeyDown(engine::KeyCode::F2);
  StepFrames(1);
  EXPECT_TRUE(panel.visible());

  engine::Input::QueueKeyDown(engine::KeyCode::F1);
  StepFrames(1);
  EXPECT_FALSE(panel.visible());
}

TEST_F(DeveloperPanelTest, BeforeTheHostHasStartedAdsTheAdButtonsSaySoAndTheStatusTellsWhatIsMissing) {
  auto& panel = engine::GameObject::Create("SdkHost").AddComponent<app::DeveloperPanel>();
  StepFrames(1);
  // Member pointers put all three ad buttons through the same check without a host having started.
  for (void (app::DeveloperPanel::*show)() :
       {&app::DeveloperPanel::ShowRewardedVideo, &app::DeveloperPanel::ShowInterstitial,
        &app::DeveloperPanel::ShowSplash}) {
    (panel.*show)();
    EXPECT_EQ(panel.lastAction(), "ads are not initialised yet");
  }
  // Read after the calls, because its "Last:" line repeats the message they left in lastAction.
  const std::string status = panel.StatusText();
  EXPECT_NE(status.find("Configuration: none yet"), std::string::npos) << status;
  EXPECT_NE(status.find("Ads: not initialised"), std::string::npos) << status;
  EXPECT_NE(status.find("Last: ads are not initialised yet"), std::string::npos) << status;
}

}  // namespace
