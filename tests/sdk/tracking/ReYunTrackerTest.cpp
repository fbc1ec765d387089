/*
 * Checks the requests and log lines that tracking calls produce, using the fixture's local server
 * as the report target. A remote configuration turns the reports on and supplies their base URL;
 * without it a call still reaches the native SDK through the bridge. Reports arrive while frames
 * are stepped, so a test waits for a count and then inspects the recorded target, which starts
 * with the event id, followed by the device facts and the caller's pairs.
 */
#include <string>

#include <gtest/gtest.h>

#include "sdk/tracking/VendorSdk.h"
#include "sdk/tracking/VexoReYunTracker.h"
#include "tests/sdk/tracking/TrackingFixture.h"

namespace {

class ReYunTrackerTest : public tracking_test::TrackingFixture {
 protected:
  // The user info is static and shared by the tests, and this runs anew for each of them. The
  // space in the value makes encoding visible, as it turns into a plus sign.
  ReYunTrackerTest() {
    VexoReYunTracker::DoSomething();
    VexoReYunTracker::allUserInfo["userAgent"] = "Agent 1.0";  // a value with a space
  }

  void SwitchOn() {
    auto config = TrackerOn();
    config.trackIoConfig.emplace();
    config.trackIoConfig->OpenVexoReYunTracker = true;
    // The server's URL ends with a slash, so this gives the base /ocean, to which the tracker adds
    // /track/event/.
    config.trackIoConfig->VexoReYunTrackerUrl = server.url() + "ocean";
    SetRemoteConfig(config);
  }
  VexoReYunTracker& tracker() { return VexoReYunTracker::Instance(); }
  // Steps frames until the server saw `count` tracking reports.
  bool Reports(std::size_t count) {
    // The count covers the whole test, so waiting for a second report means asking for 2.
    return StepUntil([&] { return server.Count("track") >= count; });
  }
};

}  // namespace

TEST_F(ReYunTrackerTest, WithoutARemoteConfigurationTheSdkIsCalledButNoReportIsSent) {
  tracker().setEvent("Level_Start");
  EXPECT_EQ(bridge_->CallsTo(std::string(VexoGames::Tracking::TrackingIOSdk::kClass) + ".setEvent").size(),
            1u);
  // Gives a report sent by mistake the frames it would need to reach the server.
  StepFrames(10);
  EXPECT_EQ(server.Count("track"), 0u);
  EXPECT_FALSE(Logged("##########"));
}

TEST_F(ReYunTrackerTest, AReportCarriesTheEventIdTheDeviceFactsEncodedAndThePairsAsGiven) {
  SwitchOn();
  tracker().setTrackAdShow("topon", "ad-1", true);
  ASSERT_TRUE(Reports(1));
  const auto report = Requests("track")[0];
  EXPECT_EQ(report["path"], "/ocean/track/event/");
  const std::string target = report["target"];
  EXPECT_EQ(target.find("/ocean/track/event/?eventId=105&device=android&"), 0u) << target;
  EXPECT_NE(target.find("&userAgent=Agent+1.0&"), std::string::npos);
  // The boolean is spelled True with a capital, and the pairs keep the order of the arguments.
  EXPECT_NE(target.find("&adPlatform=topon&adId=ad-1&playSuccess=True"), std::string::npos);
}

TEST_F(ReYunTrackerTest, PairValuesAreNotEncodedSoASpaceStaysASpace) {
  SwitchOn();
  tracker().setEvent("Level Start");
  // Checked in the log, where the text is as the tracker built it: the same kind of space is a
  // plus in the device facts and untouched in a pair.
  EXPECT_TRUE(Logged("&eventName=Level Start"));
  EXPECT_TRUE(Logged("&userAgent=Agent+1.0&"));
}

TEST_F(ReYunTrackerTest, AnOddListOfValuesIsAnErrorAndOnlyTheEventIdIsSent) {
  SwitchOn();
  tracker().trackEvent(VexoReYunTracker::EventId::setEvent, {"a", "b", "c"});
  EXPECT_TRUE(Logged("热云追踪参数长度必须是偶数!setEvent"));
  ASSERT_TRUE(Reports(1));
  // Three values cannot form pairs, so the target ends right after the id, without even the device
  // facts.
  EXPECT_EQ(Requests("track")[0]["target"], "/ocean/track/event/?eventId=103");
}

TEST_F(ReYunTrackerTest, TheRemoteUrlReplacesAnEarlierSetterAndALaterSetterWins) {
  SwitchOn();
  // The remote configuration is already set when this runs, yet the first event goes to its URL. A
  // setter called after that event holds for the next one.
  tracker().InitSeverUrl("http://127.0.0.1:1/nowhere");
  tracker().setEvent("first");
  ASSERT_TRUE(Reports(1));  // went to the configured server, not to the earlier setting
  tracker().InitSeverUrl(server.url() + "elsewhere");
  tracker().setEvent("second");
  ASSERT_TRUE(Reports(2));
  EXPECT_EQ(Requests("track")[1]["path"], "/elsewhere/track/event/");
}

TEST_F(ReYunTrackerTest, ServiceKeysNeverReachTheLogInTheClear) {
  SwitchOn();
  // The key now travels both in the user info and as an argument of init, so the log has to mask
  // it on both routes.
  VexoReYunTracker::allUserInfo["appkey"] = "REYUNSECRET0123456789";
  tracker().init("REYUNSECRET0123456789", "default");
  engine::NativeBridge::SetCurrent(nullptr);  // also the desktop's "would send" line
  tracker().init("REYUNSECRET0123456789", "default");
  ASSERT_TRUE(Reports(2));  // the server still gets the key
  EXPECT_NE(Requests("track")[0]["target"].get<std::string>().find("appkey=REYUNSECRET0123456789"),
            std::string::npos);
  // Proves that masked text was logged at all; otherwise the loop below could pass on a log that
  // says nothing.
  EXPECT_TRUE(Logged("##########"));
  for (const auto& line : logLines())
    EXPECT_EQ(line.find("REYUNSECRET0123456789"), std::string::npos) << line;
}
