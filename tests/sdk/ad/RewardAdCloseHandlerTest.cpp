/*
 * Feeds the rewarded-ad close handler a series of ad closes and checks the counters, stored flags,
 * log lines and tracked events that result. A test first fills in the shared configuration, then
 * Start writes the app config, runs DoSomething and passes the configuration to Init, and after
 * that each CloseHandler call is one step of the scenario. The handler keeps the same
 * configuration object, so a test can still change a setting through io() between closes. Progress
 * is kept in PlayerPrefs, where a missing key and a stored zero mean different things to some of
 * these tests.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "sdk/ad/RewardAdCloseHandler.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "tests/sdk/ad/AdTestSupport.h"

namespace {

using engine::PlayerPrefs;
using VexoGames::ad::AdInfo;
using VexoGames::Config::DefaultGameConfig;

class RewardAdCloseHandlerTest : public ad_testing::AdFixture {
 protected:
  RewardAdCloseHandlerTest() {
    VexoGames::Config::SdkServices::SetShowTips(
        [this](const std::string& text, int, bool) { tips.push_back(text); });
    // io() dereferences this optional without a check, so it has to exist before a test sets a
    // threshold or an expression.
    config->trackIoConfig.emplace();
  }
  // A keyed build with the configuration delivered, as at start-up.
  RewardAdCloseHandler& Start(bool conditionsOn = true) {
    WriteAppConfig(R"("trackingIOKey": "tk")");
    // The handler checks its conditions only while this pref is nonzero, so it is set before the
    // first close. Tests about plain counting pass false to keep the conditions out of the way.
    if (conditionsOn) PlayerPrefs::SetInt("TrackIOInit", 1);
    RewardAdCloseHandler::DoSomething();
    handler().Init(config);
    return handler();
  }
  static RewardAdCloseHandler& handler() { return RewardAdCloseHandler::Instance(); }
  TrackIoConfig& io() { return *config->trackIoConfig; }
  // A missing key reads as 0 and gives false, the same as a stored 0. Tests that need to know a
  // flag was not written ask HasKey instead.
  static bool Flag(const std::string& key) { return PlayerPrefs::GetInt(key, 0) != 0; }

  // The handler's time comes from this clock and moves only when a test advances it, so limits in
  // hours and days can be hit exactly.
  ad_testing::ManualWallClock clock;
  std::shared_ptr<DefaultGameConfig> config = std::make_shared<DefaultGameConfig>();
  std::vector<std::string> tips;
};

// Even with Init called and a valid AdInfo, the missing key keeps isInit false, and neither the
// count nor the registration time is touched.
TEST_F(RewardAdCloseHandlerTest, WithoutATrackingKeyACloseChangesNothingAndSendsNothing) {
  WriteAppConfig();
  RewardAdCloseHandler::DoSomething();
  EXPECT_FALSE(RewardAdCloseHandler::isInit);
  handler().Init(config);
  handler().CloseHandler(AdInfo(100, 1, "s"));
  EXPECT_EQ(handler().OpenRewardAdTimes(), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey("TrackIOFirstTime"));
  EXPECT_TRUE(tracked.events.empty());
}

TEST_F(RewardAdCloseHandlerTest, ClosesWithAdInfoCountTheirRevenueAndThoseThatReachTheThreshold) {
  io().RV10Ecpm = 50;
  Start(false);
  const struct {
    double ecpm, price;
    // The third row stands for a close without AdInfo, which must leave all three totals alone.
    bool present;
  } closes[] = {{50, 0.05, true}, {49.9, 0.02, true}, {0, 0, false}, {120, 0.125, true}};
  for (const auto& c : closes)
    handler().CloseHandler(c.present ? std::optional<AdInfo>(AdInfo(c.ecpm, c.price, "s")) : std::nullopt);
  // Rows one, two and four carry AdInfo, giving 3 closes. Of those, 50 and 120 reach the threshold
  // of 50 while 49.9 does not, giving 2. Revenue is 0.05 + 0.02 + 0.125 = 0.195.
  EXPECT_EQ(handler().OpenRewardAdTimes(), 3);
  EXPECT_EQ(handler().AdConditionTimes(), 2);  // the one at exactly RV10Ecpm counts
  EXPECT_NEAR(handler().Contribution(), 0.195, 1e-6);
  EXPECT_TRUE(
      log.Has("CheckReYunRewardTenTrack RewardShowCount3====Contribution====0.19"));  // a widened float
}

TEST_F(RewardAdCloseHandlerTest, BeforeTheConfigurationArrivesACloseShowsTheTipAndDoesNothingElse) {
  WriteAppConfig(R"("trackingIOKey": "tk")");
  RewardAdCloseHandler::DoSomething();
  // Init has not been called and no configuration event has fired, so the handler holds no
  // configuration and the close ends at the tip.
  handler().CloseHandler(AdInfo(100, 1, "s"));
  EXPECT_EQ(tips, std::vector<std::string>{"GameConfig Error Null"});
  EXPECT_EQ(handler().OpenRewardAdTimes(), 0);
}

TEST_F(RewardAdCloseHandlerTest, TheConfigurationEventsDeliverTheConfiguration) {
  WriteAppConfig(R"("trackingIOKey": "tk")");
  RewardAdCloseHandler::DoSomething();
  // The event takes the place of Init here. DoSomething has to run first, because that is where
  // the handler starts listening.
  VexoGames::Config::GameConfigHelper::onConfigLoadedEvent().Invoke(*config);
  handler().CloseHandler(AdInfo(1, 1, "s"));
  EXPECT_TRUE(tips.empty());
  EXPECT_EQ(handler().OpenRewardAdTimes(), 1);
}

TEST_F(RewardAdCloseHandlerTest, RegistrationIsTrackedOnceWhenOpenRedTimesClosesAreReached) {
  config->OpenRedTimes = 5;
  Start(false);
  // Four closes stay one short of OpenRedTimes, the fifth triggers the registration, and the three
  // after it find TrackingRegister already set.
  for (int i = 0; i < 4; ++i) handler().CloseHandler(AdInfo(1, 0.001, "s"));
  EXPECT_FALSE(log.Has("tracking Register:"));
  handler().CloseHandler(AdInfo(1, 0.001, "s"));
  EXPECT_EQ(log.Count("tracking Register:"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("TrackingRegister"), 1);
  for (int i = 0; i < 3; ++i) handler().CloseHandler(AdInfo(1, 0.001, "s"));
  EXPECT_EQ(log.Count("tracking Register:"), 1);
}

TEST_F(RewardAdCloseHandlerTest, ConditionsAreCheckedOnlyWhileAttributionIsSwitchedOn) {
  // The condition holds from the first close on, so the switch alone explains why nothing is sent.
  io().TrackIOEval = std::vector<std::string>{" times >= 0"};
  io().TrackIOEvents = std::vector<std::string>{"x"};
  Start(false);
  handler().CloseHandler(AdInfo(1, 1, "s"));
  // Flag names count from 1, so the condition at index 0 is stored under the suffix 1.
  EXPECT_FALSE(PlayerPrefs::HasKey("RVEventrackIo1"));
  EXPECT_EQ(tracked.Count("x"), 0);

  // A close without AdInfo counts nothing but still runs the checks.
  PlayerPrefs::SetInt("TrackIOInit", 1);
  handler().CloseHandler(std::nullopt);
  EXPECT_EQ(handler().OpenRewardAdTimes(), 1);
  EXPECT_EQ(tracked.Count("x"), 1);
}

TEST_F(RewardAdCloseHandlerTest, EachConditionSendsItsEventOnceTheFirstTimeItHolds) {
  // An empty expression does not hold but still takes its place in the list. The second expression
  // therefore pairs with "y" and stores its flag with the suffix 2.
  io().TrackIOEval = std::vector<std::string>{"", " times >= 3"};
  io().TrackIOEvents = std::vector<std::string>{"x", "y"};
  io().ShuShuEval = std::vector<std::string>{" contribution > 0.25"};
  io().ShuShuEvents = std::vector<std::string>{"td"};
  Start();
  std::vector<int> ySent, tdSent;
  for (int close = 1; close <= 5; ++close) {
    handler().CloseHandler(AdInfo(10, 0.1, "s"));
    ySent.push_back(tracked.Count("y"));
    tdSent.push_back(tracked.Count("td"));
  }
  // times reaches 3 on the third close and contribution goes 0.1, 0.2, 0.3, so both events go out
  // there. The counts then stay at 1 because the stored flag stops a repeat.
  EXPECT_EQ(ySent, (std::vector<int>{0, 0, 1, 1, 1}));
  EXPECT_EQ(tdSent, (std::vector<int>{0, 0, 1, 1, 1}));  // 0.3 > 0.25 on the third
  EXPECT_EQ(tracked.Count("x"), 0);
  EXPECT_TRUE(Flag("RVEventrackIo2"));
  EXPECT_FALSE(PlayerPrefs::HasKey("RVEventrackIo1"));
  EXPECT_TRUE(Flag("RVEvenshushu1"));
}

TEST_F(RewardAdCloseHandlerTest, AConditionWithoutAnEventNameStoresItsFlagAndEndsTheChecks) {
  io().TrackIOEval = std::vector<std::string>{" times >= 1"};
  // The flag is stored before the event name is looked up. The missing name then ends the checks,
  // so the ShuShu condition sends nothing although it holds too.
  io().TrackIOEvents = std::vector<std::string>{};
  io().ShuShuEval = std::vector<std::string>{" times >= 1"};
  io().ShuShuEvents = std::vector<std::string>{"td"};
  Start();
  handler().CloseHandler(AdInfo(1, 1, "s"));
  EXPECT_TRUE(Flag("RVEventrackIo1"));
  EXPECT_EQ(tracked.Count("td"), 0);
  EXPECT_TRUE(log.Has("no event name for condition 1"));
}

TEST_F(RewardAdCloseHandlerTest, TheFirstDayConditionsAreEvaluatedOnlyOnTheRegistrationDay) {
  io().RV10Eval = std::vector<std::string>{" times >= 1", " contribution > 0", " conditionTimes >= 1"};
  // An ecpm of 10 reaches this threshold of 5, which makes conditionTimes 1 and lets the third
  // expression hold.
  io().RV10Ecpm = 5;
  Start();
  clock.Advance(std::chrono::hours(23));
  handler().CloseHandler(AdInfo(10, 0.5, "s"));
  EXPECT_TRUE(Flag("RVEven1") && Flag("RVEven2") && Flag("RVEven3"));
  EXPECT_EQ(tracked.events.size(), 0u);  // flags only, no event

  // With the flag gone, a new evaluation would store it again, since times is 2 by the next close.
  // Its absence afterwards proves the expressions were not run.
  PlayerPrefs::DeleteKey("RVEven1");
  clock.Advance(std::chrono::hours(26));  // 49 hours after registration
  handler().CloseHandler(AdInfo(10, 0.5, "s"));
  EXPECT_TRUE(log.Has("CheckReYunRewardTenTrack RegisterTime2"));
  EXPECT_FALSE(PlayerPrefs::HasKey("RVEven1"));
}

TEST_F(RewardAdCloseHandlerTest, ARegistrationTimeInTheFutureCountsAsTheRegistrationDay) {
  io().RV10Eval = std::vector<std::string>{" times >= 1"};
  Start();
  // The elapsed time is now minus 30 hours, as after a device clock was set back, and must not be
  // taken for a later day.
  RewardAdCloseHandler::SetRegisterTime(clock.now() + std::chrono::hours(30));
  handler().CloseHandler(AdInfo(1, 1, "s"));
  EXPECT_TRUE(Flag("RVEven1"));
}

TEST_F(RewardAdCloseHandlerTest, TheManualStartDecisionUsesTheCountOrTheExpression) {
  config->trackIOInit = 2;
  Start(false);
  EXPECT_FALSE(handler().JudgeHandler(AdInfo(10, 1, "s")));
  // Two closes meet trackIOInit = 2, and the count decides without any AdInfo.
  handler().SetOpenRewardAdTimes(2);
  EXPECT_TRUE(handler().JudgeHandler(std::nullopt));

  // Once an expression is set it replaces the count: the count of 2 is still reached, yet an ecpm
  // of 29 or a missing AdInfo gives false. The other two parts hold, with 2.5 hours since
  // registration and a contribution of 1.5.
  io().trackIOInitEval = " ecpm >= 30 and hour >= 2 and contribution > 1";
  handler().SetContribution(1.5);
  clock.Advance(std::chrono::minutes(150));
  EXPECT_TRUE(handler().JudgeHandler(AdInfo(30, 1, "s")));
  EXPECT_FALSE(handler().JudgeHandler(AdInfo(29, 1, "s")));
  EXPECT_FALSE(handler().JudgeHandler(std::nullopt));
  // Once attribution has started there is nothing to decide.
  PlayerPrefs::SetInt("TrackIOInit", 1);
  EXPECT_FALSE(handler().JudgeHandler(AdInfo(30, 1, "s")));
}

TEST_F(RewardAdCloseHandlerTest, TheRegistrationTimeIsWrittenOnceAsUnixSeconds) {
  Start(false);
  const int first = PlayerPrefs::GetInt("TrackIOFirstTime");
  EXPECT_EQ(first, 1'700'000'000);
  clock.Advance(std::chrono::hours(5));
  // Start has already stored the time, so this second call, five hours later, must keep the first
  // value.
  RewardAdCloseHandler::FirstTimeInit();
  EXPECT_EQ(PlayerPrefs::GetInt("TrackIOFirstTime"), first);
  EXPECT_TRUE(log.Has("添加注冊時間"));
}

}  // namespace
