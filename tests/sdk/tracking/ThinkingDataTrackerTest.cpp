/*
 * Checks what the ThinkingData tracker hands to its native plugin for events, ad impressions and
 * start-up. Each test prepares preferences or configuration, calls the tracker, and then reads the
 * arguments kept by a recording bridge. The fixture installs that bridge and writes the app
 * configuration before a test body runs, so the first use of the tracker already finds both.
 * Stored preferences and captured log lines show the effects that do not reach the plugin.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/native/RecordingBridge.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/config/records/StoredAdConfig.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/ThinkingDataTracker.h"
#include "tests/sdk/ad/AdTestSupport.h"

namespace {

using engine::PlayerPrefs;
using VexoGames::Tracking::DataTrackingManager;
using VexoGames::Tracking::ThinkingDataTracker;
using VexoGames::Utils::StringMap;

constexpr const char* kTrack = "cn.vexo.plugin.ThinkingDataPlugin.track";

class ThinkingDataTrackerTest : public ad_testing::AdFixture {
 protected:
  ThinkingDataTrackerTest() {
    engine::NativeBridge::SetCurrent(bridge);
    // These three values come back in the start-up test as init arguments, and the app code is
    // also the appcode property of a sent event.
    WriteAppConfig(
        R"("thinkingdataKey": "td-key", "thinkingdataAppcode": "bm", "thinkingdataUrl": "https://td.invalid")");
  }
  ThinkingDataTracker& tracker() { return *ThinkingDataTracker::Instance(); }
  // The properties of the last event sent to the plugin, and its name.
  std::pair<std::string, nlohmann::json> LastSent() const {
    const auto calls = bridge->CallsTo(kTrack);
    // With no call recorded the result is an empty name and a null JSON value.
    if (calls.empty()) return {"", nullptr};
    const auto text = calls.back().args.at(1).AsString();
    // Argument 0 is the event name and argument 1 the property text. Empty text is not given to
    // the parser, which would throw on it, but becomes a null value.
    return {calls.back().args.at(0).AsString(),
            text.empty() ? nlohmann::json() : nlohmann::json::parse(text)};
  }

  // Member initialisers run before the constructor body, so SetCurrent there already receives a
  // live bridge.
  std::shared_ptr<engine::RecordingBridge> bridge = std::make_shared<engine::RecordingBridge>();
};

TEST_F(ThinkingDataTrackerTest, ALevelEventSendsTheBaseMembersAndItsParametersAsTexts) {
  PlayerPrefs::SetString("Red_User_Type", "red");
  StringMap parameters{{"level", "3"}};
  tracker().trackEvent("Level_Start", "", &parameters, nullptr);
  const auto [name, props] = LastSent();
  EXPECT_EQ(name, "Level_Start");
  EXPECT_EQ(props["level"], "3");
  EXPECT_EQ(props["appcode"], "bm");
  EXPECT_EQ(props["userType"], "red");
  // Nothing here stores a sub type, yet the member is still sent, as an empty text.
  EXPECT_EQ(props["subUserType"], "");
  EXPECT_FALSE(props["first_active_time"].get<std::string>().empty());
  EXPECT_EQ(props["format_first_active_time"].get<std::string>().size(), 19u);  // yyyy/MM/dd HH:mm:ss
  // One parameter, level, plus five base members: appcode, userType, subUserType and the two
  // first-active times.
  EXPECT_EQ(props.size(), 6u);
  EXPECT_TRUE(log.Has("ThinkingData track:Level_Start"));
}

TEST_F(ThinkingDataTrackerTest, AWithdrawalSendsItsAmountAsANumberAndATextAndNothingElse) {
  StringMap parameters{{"withdrawalAmount", "0.3"}, {"where", "shop"}};
  tracker().trackEvent("Withdraw", "", &parameters, nullptr);
  auto props = LastSent().second;
  // The comparison is exact, so the text has to be parsed as a double; a float 0.3 would widen to
  // a different number.
  EXPECT_EQ(props["withdrawalAmount"], 0.3);
  EXPECT_EQ(props["withdrawalAmountString"], "0.3");
  EXPECT_FALSE(props.contains("where"));

  StringMap wrong{{"withdrawalAmount", "lots"}};
  tracker().trackEvent("Withdraw", "", &wrong, nullptr);
  // An amount that does not parse still makes a call, but with empty property text in place of
  // JSON.
  EXPECT_EQ(bridge->CallsTo(kTrack).back().args.at(1).AsString(), "");
  EXPECT_TRUE(log.Has("=======withdrawalAmount========Error"));
}

TEST_F(ThinkingDataTrackerTest, AnImpressionSendsItsRevenueInFenWithTheStoredAppID) {
  auto stored = ad_testing::Network("topon");
  stored.appID = "a6001";
  // The impression path reads the app ID from this stored configuration, so it has to be saved
  // before the event.
  VexoGames::Config::SaveStoredAdConfig(stored);
  StringMap ad{{"callbackInfo",
                R"({"network_firm_id": 8, "adsource_index": 2, "adsource_price": 3.5, "currency": "USD",
                    "publisher_revenue": 0.002, "id": "imp-1", "network_placement_id": "np"})"}};
  tracker().trackEvent("Uparpu_RewardedVideo_Show", "", nullptr, &ad);
  const auto [name, props] = LastSent();
  EXPECT_EQ(name, "AD_Show_REWARD");
  // Dollars are multiplied by 7 and then by 100: 0.002 becomes 0.014 yuan, which is 1.4 fen.
  EXPECT_DOUBLE_EQ(props["publisher_revenue"].get<double>(), 0.002 * 7 * 100);
  EXPECT_EQ(props["topon_appid"], "a6001");
  EXPECT_EQ(props["network_firm_id"], 8);
  EXPECT_EQ(props["id"], "imp-1");
  EXPECT_EQ(props["currency"], "USD");

  // Yuan stays yuan; without a stored ad configuration the event is lost with an error line.
  StringMap yuan{{"callbackInfo", R"({"currency": "CNY", "publisher_revenue": 0.5})"}};
  tracker().trackEvent("Uparpu_Interstitial_Show", "", nullptr, &yuan);
  // Only the factor 100 applies to yuan: 0.5 becomes 50.
  EXPECT_DOUBLE_EQ(LastSent().second["publisher_revenue"].get<double>(), 50);
  PlayerPrefs::DeleteKey(VexoGames::Config::kStoredAdConfigKey);
  // The bridge keeps the earlier calls, so a lost event shows as an unchanged count, not as an
  // empty list.
  const auto sent = bridge->CallsTo(kTrack).size();
  tracker().trackEvent("Uparpu_Interstitial_Show", "", nullptr, &yuan);
  EXPECT_EQ(bridge->CallsTo(kTrack).size(), sent);
  EXPECT_TRUE(log.Has("ThinkingData Error:", engine::LogType::Error));
}

TEST_F(ThinkingDataTrackerTest, AnUnmappedEventSetsTheFirstActiveTimeButSendsNothing) {
  tracker().trackEvent("SomethingElse", "", nullptr, nullptr);
  EXPECT_TRUE(bridge->CallsTo(kTrack).empty());
  EXPECT_TRUE(PlayerPrefs::HasKey("First_Active_Time"));
  const auto first = PlayerPrefs::GetString("Format_First_Active_Time");
  tracker().trackEvent("EnterGame", "", nullptr, nullptr);
  // The second event must leave the stored first time alone, although this is the first one that
  // is actually sent.
  EXPECT_EQ(PlayerPrefs::GetString("Format_First_Active_Time"), first);
  EXPECT_EQ(LastSent().first, "APP_Open");
}

TEST_F(ThinkingDataTrackerTest, ARemoteConfigurationThatSwitchesItOffStopsEveryEvent) {
  auto remote = std::make_shared<VexoGames::Config::DefaultGameConfig>();
  VexoGames::Config::GameConfigHelper::SetGameConfig(remote);
  tracker().trackEvent("EnterGame", "", nullptr, nullptr);
  EXPECT_TRUE(bridge->CallsTo(kTrack).empty());
  // The switch is tested before the first active time is written, so an event that is switched off
  // leaves no trace in the preferences.
  EXPECT_FALSE(PlayerPrefs::HasKey("First_Active_Time"));
  // Changed through the shared pointer with no second SetGameConfig: the flag is read from this
  // same object at each event.
  remote->openThinkingDataTracker = true;
  tracker().trackEvent("EnterGame", "", nullptr, nullptr);
  EXPECT_EQ(bridge->CallsTo(kTrack).size(), 1u);
}

TEST_F(ThinkingDataTrackerTest, StartUpRegistersInitialisesAndSendsTheActivationOncePerInstallation) {
  // Other trackers may be registered already, so the test compares against this count and not
  // against a fixed number.
  const auto trackers = DataTrackingManager::Instance()->TrackerCount();
  ThinkingDataTracker::DoSomething();
  const auto inits = bridge->CallsTo("cn.vexo.plugin.ThinkingDataPlugin.init");
  ASSERT_EQ(inits.size(), 1u);
  EXPECT_EQ(inits[0].args.at(1).AsString(), "td-key");
  EXPECT_EQ(inits[0].args.at(2).AsString(), "https://td.invalid");
  // A search limited to position 0 is a prefix test; what follows "bm@" is left open.
  EXPECT_EQ(inits[0].args.at(3).AsString().rfind("bm@", 0), 0u);
  EXPECT_EQ(LastSent().first, "APP_Active");  // through the manager, to this tracker too
  EXPECT_EQ(PlayerPrefs::GetInt("APP_Active"), 1);
  EXPECT_EQ(DataTrackingManager::Instance()->TrackerCount(), trackers + 1);
  EXPECT_EQ(tracked.Count("APP_Active"), 1);
  // The APP_Active flag is stored by now, so this second call sends nothing and the count stays at
  // 1.
  ThinkingDataTracker::appActive();
  EXPECT_EQ(bridge->CallsTo(kTrack).size(), 1u);
}

TEST_F(ThinkingDataTrackerTest, WithoutAKeyTheTrackerStaysUnregistered) {
  // Replaces the configuration written by the constructor with one that has no ThinkingData key.
  WriteAppConfig();
  ThinkingDataTracker::DoSomething();
  EXPECT_TRUE(bridge->CallsTo("cn.vexo.plugin.ThinkingDataPlugin.init").empty());
  // Do not call tracker() in this test: Instance() yields a tracker even without DoSomething,
  // which would defeat this check.
  EXPECT_FALSE(ThinkingDataTracker::IsInstantiated());
}

}  // namespace
