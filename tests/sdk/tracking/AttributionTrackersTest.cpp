/*
 * Checks how AdjustDataTracker answers questions about the install status and what the Adjust and
 * Firebase trackers send to the native side. The network name is kept by static functions, so the
 * tests that depend on it set it first. Messages from the native side enter through
 * NativeBridge::SendMessage and take effect once a frame is stepped, while outgoing calls are read
 * from the fixture's recording bridge.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/native/NativeBridge.h"
#include "sdk/tracking/AdjustDataTracker.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/FirebaseDataTracker.h"
#include "tests/sdk/tracking/TrackingFixture.h"

namespace {

class AttributionTrackersTest : public tracking_test::TrackingFixture {
 protected:
  AdjustDataTracker& adjust() { return *AdjustDataTracker::Instance(); }
};

}  // namespace

TEST_F(AttributionTrackersTest, TheInstallStatusIsAnsweredFromTheStoredNetworkOrKeptUntilOneArrives) {
  struct Case {
    const char* stored;
    std::optional<bool> answer;
  };
  // The comparison ignores case, any other name means not organic, and an empty name means not
  // known yet, so no answer is given.
  for (const Case c :
       {Case{"Organic", true}, Case{"ORGANIC", true}, Case{"some network", false}, Case{"", std::nullopt}}) {
    SCOPED_TRACE(c.stored);
    AdjustDataTracker::SetAdjustAttributionNetWork(c.stored);
    std::optional<bool> answered;
    adjust().GetInstallStatus([&](bool organic) { answered = organic; });
    EXPECT_EQ(answered, c.answer);
  }
}

TEST_F(AttributionTrackersTest, AKeptActionIsAnsweredByTheAttributionResultNotBySettingTheNetwork) {
  AdjustDataTracker::SetAdjustAttributionNetWork("");
  std::optional<bool> answered;
  adjust().GetInstallStatus([&](bool organic) { answered = organic; });
  // Storing a name directly must not run the kept action; only the attribution message does that.
  AdjustDataTracker::SetAdjustAttributionNetWork("organic");
  EXPECT_FALSE(answered);
  // Emptied again, so that the name found at the end can only have come from the message.
  AdjustDataTracker::SetAdjustAttributionNetWork("");
  engine::NativeBridge::SendMessage("AdjustDataTracker", "OnAttributionChanged", "Organic");
  StepFrames(1);
  EXPECT_EQ(answered, true);
  EXPECT_EQ(AdjustDataTracker::AdjustAttributionNetWork(), "Organic");
}

TEST_F(AttributionTrackersTest, TheAdjustTrackerRegistersAndSendsNothing) {
  AdjustDataTracker::DoSomething();
  auto& manager = *VexoGames::Tracking::DataTrackingManager::Instance();
  EXPECT_EQ(manager.TrackerCount(), 1u);
  // Drops whatever was called during registration, leaving only the calls made by trackEvent.
  bridge_->ClearCalls();
  manager.trackEvent("Level_Start", nullptr, nullptr);
  for (const auto& call : bridge_->calls()) EXPECT_EQ(call.className.find("Adjust"), std::string::npos);
}

TEST_F(AttributionTrackersTest, FirebaseGetsTheParametersAsJsonOrNothingWhenThereAreNone) {
  VexoGames::Tracking::FirebaseDataTracker firebase;
  firebase.init("");
  VexoGames::Utils::StringMap parameters{{"a", "1"}};
  firebase.trackEvent("Level_Start", "", &parameters, nullptr);
  firebase.trackEvent("Level_Finish", "", nullptr, nullptr);
  const auto calls = bridge_->CallsTo("cn.vexo.plugin.FirebasePlugin.logEvent");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].args[1].AsString(), R"({"a": "1"})");
  // A null map is passed on as null, not as the text "{}".
  EXPECT_TRUE(calls[1].args[1].IsNull());
  EXPECT_EQ(bridge_->CallsTo("cn.vexo.plugin.FirebasePlugin.init").size(), 1u);
}
