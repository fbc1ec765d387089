/*
 * Runs the ad layer's startup hooks by hand on the headless engine and checks what one
 * AfterSceneLoad run leaves behind: a static flag, a stored preference, a scene object, a live
 * tracker and a log line.
 */
#include <gtest/gtest.h>

#include "engine/core/StartupHooks.h"
#include "sdk/ad/AdStartup.h"
#include "sdk/ad/NativeADSizeCalc.h"
#include "sdk/ad/RewardAdCloseHandler.h"
#include "sdk/tracking/ThinkingDataTracker.h"
#include "tests/sdk/ad/AdTestSupport.h"

namespace {

class AdStartupTest : public ad_testing::AdFixture {};

TEST_F(AdStartupTest, AfterTheFirstSceneTheCloseHandlerTheCalculatorAndTheThinkingDataTrackerStart) {
  WriteAppConfig(R"("trackingIOKey": "tk", "thinkingdataKey": "td")");
  VexoGames::ad::RegisterStartupHooks();
  // Registering must start nothing by itself; the flag may change only when the phase runs.
  EXPECT_FALSE(RewardAdCloseHandler::isInit);
  engine::StartupHooks::Run(engine::StartupPhase::AfterSceneLoad);
  EXPECT_TRUE(RewardAdCloseHandler::isInit);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("TrackIOFirstTime"));
  EXPECT_NE(engine::GameObject::Find("NativeADSizeCalc(Clone)"), nullptr);
  EXPECT_TRUE(VexoGames::Tracking::ThinkingDataTracker::IsInstantiated());
  EXPECT_TRUE(log.Has("ThinkingData Init"));
}

}  // namespace
