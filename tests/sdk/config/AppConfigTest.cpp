/*
 * Checks how the app configuration is read from its JSON resource, what its lookups return, and
 * what loading does to the rest of the process: the stored channel, the log level, tips and a quit
 * request. Load writes the resource first and then asks for the instance, because the first
 * successful read parses it and later reads return the same object. A test that loads a second
 * resource therefore has to call ResetForTests in between. The last test covers the separate build
 * file, which is rewritten whenever a path is saved.
 */
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/config/core/GameUtils.h"
#include "sdk/config/core/SdkServices.h"
#include "sdk/config/records/AppConfig.h"
#include "sdk/config/records/BuildConfig.h"
#include "tests/sdk/config/ConfigTestSupport.h"
#include "tests/support/ProcessState.h"

namespace {

using VexoGames::BuildTools::Config::AdLoadType;
using VexoGames::BuildTools::Config::AppConfig;
using VexoGames::BuildTools::Config::BuildConfig;
using VexoGames::Config::SdkServices;

// A minimal build resource; tests add the keys they are about.
std::string resource(const std::string& extra = "") {
  // The outer brace stays open until the end so that extra can be added after a comma. Callers
  // pass bare "key": value pairs, without braces or a leading comma.
  return R"({"applicationID": "com.example.test", "localizedConfigs": [
      {"lang": "cn", "talkingDataKey": "TD-CN"}, {"lang": "en", "talkingDataKey": "TD-EN"}])" +
         (extra.empty() ? "" : ", " + extra) + "}";
}

class AppConfigTest : public testing_support::EngineFixture, private testing_support::FreshProcessState {
 protected:
  AppConfigTest() {
    // BuildConfig lives in the parent of the data directory: keep that inside the test's folder.
    engine::Application::SetPersistentDataPath(dataDir() / "data");
  }
  AppConfig& Load(const std::string& text) {
    // The resource has to be in place before Instance is called, since that call does the parsing
    // and keeps the result.
    assets.Write("Configs/AppConfig.json", text);
    AppConfig* config = AppConfig::Instance();
    EXPECT_NE(config, nullptr);
    return *config;
  }

  sdk_config_testing::ScopedAssets assets;
  sdk_config_testing::LogCapture log;
};

TEST(AppConfigShipped, TheShippedResourceLoadsWithNoRealServiceKey) {
  // This test does without the fixture so that it reads the shipped assets rather than a scoped
  // folder. It has to set up its own data directory and clean up after itself.
  testing_support::TempDir data;
  engine::Application::SetPersistentDataPath(data.path());
  AppConfig::ResetForTests();
  AppConfig* config = AppConfig::Instance();
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->GetAdLoadType(), AdLoadType::Composite);
  EXPECT_NE(config->GetLocalizedConfig("cn"), nullptr);
  EXPECT_EQ(config->thinkingdatEventDict.size(), 18u);
  for (const std::string* key : {&config->adjustKey, &config->appFlyersKey, &config->trackingIOKey,
                                 &config->thinkingdataKey, &config->umengKey, &config->RangersAppLogId})
    EXPECT_EQ(*key, "");
  EXPECT_FALSE(config->debug);
  // Loading a configuration with debug off sets the log level to Error, and the prefs belong to
  // the temporary directory. The instance, the prefs and the level are all put back before that
  // directory is removed.
  AppConfig::ResetForTests();
  engine::PlayerPrefs::Close();
  engine::Debug::SetLevel(engine::LogLevel::Info);
}

TEST_F(AppConfigTest, AMissingResourceLeavesNoInstanceAndIsTriedAgainOnTheNextRead) {
  EXPECT_EQ(AppConfig::Instance(), nullptr);
  EXPECT_EQ(AppConfig::Instance(), nullptr);
  // Two reads failed but one warning was logged. The failure itself is not remembered, as the read
  // after the resource appears succeeds.
  EXPECT_EQ(log.Count("no resource \"Configs/AppConfig\"", engine::LogType::Warning), 1);
  assets.Write("Configs/AppConfig.json", resource());
  ASSERT_NE(AppConfig::Instance(), nullptr);
  EXPECT_EQ(AppConfig::Instance(), AppConfig::Instance());
}

TEST_F(AppConfigTest, AResourceThatDoesNotParseIsLoggedAndLeavesNoInstance) {
  // debug expects a boolean, so the text "yes" fails the whole parse. The error names the key, and
  // no partly filled instance is kept.
  assets.Write("Configs/AppConfig.json", R"({"debug": "yes"})");
  EXPECT_EQ(AppConfig::Instance(), nullptr);
  EXPECT_TRUE(log.Has("debug", engine::LogType::Error));
}

TEST_F(AppConfigTest, TheFirstChannelSeenOnTheDeviceSticks) {
  AppConfig& config = Load(resource());
  // With no channel in the meta-data the answer is "default", and that answer is stored like a
  // real one.
  EXPECT_EQ(config.GetChannelID(), "default");
  EXPECT_EQ(engine::PlayerPrefs::GetString(AppConfig::CHANNEL_ID_KEY), "default");
  EXPECT_TRUE(log.Has("channelID is default"));

  // The stored "default" would otherwise win over the meta-data set next.
  engine::PlayerPrefs::DeleteKey(AppConfig::CHANNEL_ID_KEY);
  SdkServices::SetAndroidMetaData(
      [](const std::string& key) { return key == "VXChannelID" ? "huawei" : ""; });
  EXPECT_EQ(config.GetChannelID(), "huawei");
  SdkServices::SetAndroidMetaData(
      [](const std::string& key) { return key == "VXChannelID" ? "xiaomi" : ""; });
  // The store is read before the meta-data, so the change to "xiaomi" has no effect on a device
  // that has already stored "huawei".
  EXPECT_EQ(config.GetChannelID(), "huawei");
}

TEST_F(AppConfigTest, EventNamesComeFromTheMarkersTheBuildTableOrTheSharedTable) {
  // The event lists are flat and read in pairs: Level_Start becomes level_go, and EnterGame
  // becomes open for ReYun and tok123 for Adjust.
  AppConfig& config = Load(
      resource(R"("trackingIOEvent": ["Level_Start", "level_go", "EnterGame", "open"], "adjustKey": "fake",
                       "adjustTrackEvent": ["EnterGame", "tok123"])"));
  struct Case {
    const char* event;
    std::optional<std::string> reyun, thinking, adjust;
  };
  // For ReYun the build's pair wins, so EnterGame gives open rather than the shared APP_Open, and
  // names not in the build list fall back to the shared pairs. The #T# marker yields a name for
  // ReYun alone and #S# one for ThinkingData alone, with the markers stripped. Adjust has no
  // shared fallback.
  const Case cases[] = {
      {"EnterGame", "open", "APP_Open", "tok123"},
      {"Level_Start", "level_go", "Level_Start", std::nullopt},
      {"Withdraw", "Withdraw", "Withdraw", std::nullopt},
      {"Get_Coin", std::nullopt, "Get_Coin", std::nullopt},  // not among the shared ReYun pairs
      {"#T#My_Event#T#", "My_Event", std::nullopt, std::nullopt},
      {"#S#Shu_Event", std::nullopt, "Shu_Event", std::nullopt},
      {"Unknown", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(config.GetTrackingIOEvent(c.event), c.reyun) << c.event;
    EXPECT_EQ(config.GetThinkingdatEvent(c.event), c.thinking) << c.event;
    EXPECT_EQ(config.GetAdjustTrackEvent(c.event), c.adjust) << c.event;
  }
  // The shared table is a fresh map on every read.
  auto shared = AppConfig::trackingIOEventDictShare();
  EXPECT_EQ(shared.size(), 15u);
  // Clearing this copy must not affect the next read, which is why the lookup below still finds
  // EnterGame.
  shared.clear();
  EXPECT_EQ(AppConfig::trackingIOEventDictShare().at("EnterGame"), "APP_Open");
}

TEST_F(AppConfigTest, AnOddEventTableIsLoggedAndStopsTheRestOfInit) {
  struct Case {
    const char* extra;
    const char* error;
    bool thinkingTable;  // steps after the check ran
  };
  // The rows show the order of the steps. A list of three cannot be split into pairs and stops
  // init before the ThinkingData table is filled, as does an unknown strategy name. The Adjust
  // list is checked after that table, so there the table is already filled.
  const Case cases[] = {
      {R"("trackingIOEvent": ["a", "b", "c"])", "热云事件配置长度必须是偶数!", false},
      {R"("adjustKey": "fake", "adjustTrackEvent": ["a"])", "adjust事件配置有误!", true},
      {R"("adLoadType": "percent")", "adLoadType", false},
  };
  for (const auto& c : cases) {
    // Without the reset, Load would return the instance of the previous row, and without clearing
    // the log its error could satisfy this one.
    AppConfig::ResetForTests();
    log.lines.clear();
    AppConfig& config = Load(resource(c.extra));
    EXPECT_TRUE(log.Has(c.error, engine::LogType::Error)) << c.extra;
    // The channel is logged by a later step, so the missing line shows that init stopped early.
    EXPECT_FALSE(log.Has("channelID is")) << c.extra;
    EXPECT_EQ(config.thinkingdatEventDict.empty(), !c.thinkingTable) << c.extra;
    EXPECT_TRUE(config.adjustTrackEventDict.empty()) << c.extra;
  }
}

TEST_F(AppConfigTest, AThinkingDataTableInTheResourceAsksTheAppToQuit) {
  AppConfig& config = Load(resource(R"("thinkingdatEvent": ["EnterGame", "X"])"));
  EXPECT_TRUE(log.Has("移除thinkingdatEvent配置", engine::LogType::Error));
  EXPECT_TRUE(engine::Application::quitRequested());
  // The pair from the resource is ignored: EnterGame still maps to the shared APP_Open, not to X,
  // and the instance stays usable after the quit request.
  EXPECT_EQ(config.GetThinkingdatEvent("EnterGame"), "APP_Open");
}

TEST_F(AppConfigTest, TheAdLoadingStrategyIsReadByNameOrNumber) {
  // The strategy text may hold a name or a number, so "3" gives PercentEach. Empty text hands over
  // to adLoadTypeEnum, and with neither key the result is NONE. Names are matched with their case,
  // as the rejected "percent" in the test of odd tables shows.
  const std::pair<const char*, AdLoadType> cases[] = {
      {R"("adLoadType": "Percent")", AdLoadType::Percent},
      {R"("adLoadType": "3")", AdLoadType::PercentEach},
      {R"("adLoadType": "", "adLoadTypeEnum": 2)", AdLoadType::Composite},
      {"", AdLoadType::NONE}};
  for (const auto& [extra, strategy] : cases) {
    AppConfig::ResetForTests();
    EXPECT_EQ(Load(resource(extra)).GetAdLoadType(), strategy) << extra;
  }
}

TEST_F(AppConfigTest, TheLanguageIsCnForEveryChineseDeviceAndEnOtherwise) {
  AppConfig& config = Load(resource());
  const char* saved = std::getenv("LANG");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string previous = saved ? saved : "";
  const std::pair<const char*, const char*> cases[] = {{"zh_CN.UTF-8", "cn"},
                                                       {"zh_TW.UTF-8", "cn"},
                                                       {"en_US.UTF-8", "en"},
                                                       {"ja_JP.UTF-8", "en"},
                                                       {"C", "en"}};
  for (const auto& [locale, lang] : cases) {
    setenv("LANG", locale, 1);
    // The language is worked out on each call, so one loaded instance follows every change of
    // LANG.
    EXPECT_EQ(config.lang(), lang) << locale;
    EXPECT_EQ(*config.GetLocalizedConfig()->talkingDataKey, std::string(lang) == "cn" ? "TD-CN" : "TD-EN");
  }
  if (saved)
    setenv("LANG", previous.c_str(), 1);
  else
    unsetenv("LANG");
  EXPECT_EQ(*config.GetLocalizedConfig("fr")->lang, "cn");  // no match: the first entry
}

TEST_F(AppConfigTest, ADebugBuildShowsItsTipAndLogsEverything) {
  std::vector<std::string> tips;
  // The tip is shown while the resource loads, so the receiver has to be set before Load.
  SdkServices::SetShowTips([&](const std::string& text, int type, bool isDebug) {
    tips.push_back(text);
    EXPECT_EQ(type, 1);
    EXPECT_TRUE(isDebug);
  });
  Load(resource(R"("debug": true)"));
  EXPECT_EQ(tips, std::vector<std::string>{"Debug模式"});
  EXPECT_EQ(engine::Debug::Level(), engine::LogLevel::Info);

  AppConfig::ResetForTests();
  Load(resource());
  EXPECT_EQ(engine::Debug::Level(), engine::LogLevel::Error);
  SdkServices::SetAndroidMetaData([](const std::string& key) { return key == "VXShow" ? "1" : ""; });
  // The level was decided during Load, when no VXShow value was set. Calling IsShowLog again
  // applies the new one and raises the level from Error to Info.
  AppConfig::Instance()->IsShowLog();
  EXPECT_EQ(engine::Debug::Level(), engine::LogLevel::Info);
}

TEST_F(AppConfigTest, TheApplicationIdAndTheNetSignUseTheBuildValues) {
  AppConfig& config = Load(resource(R"("vexoMd5Key": "k3y")"));
  EXPECT_EQ(config.GetFakeOrRealApplicationID(), engine::Application::identifier());
  config.fakeApplicationID = "com.example.fake";
  EXPECT_EQ(config.GetFakeOrRealApplicationID(), "com.example.fake");
  // The signature is the MD5 of the number, the text, the milliseconds and the configured key,
  // joined in that order without separators.
  EXPECT_EQ(VexoGames::Utils::GameUtils::GetNetSign(12, "abc", 1700000000000),
            VexoGames::Utils::GameUtils::MD5Encrypt("12abc1700000000000k3y"));
}

TEST_F(AppConfigTest, TheBuildConfigFileIsMadeEmptyAndKeepsBothPaths) {
  const auto file = dataDir() / BuildConfig::FileName;
  EXPECT_EQ(BuildConfig::FilePath(), file);
  // The first read creates the file and still reports no value, since an empty file holds no
  // configuration.
  EXPECT_FALSE(BuildConfig::GetSaveBuildConfig().has_value());
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_FALSE(BuildConfig::GetGradlePath().has_value());

  BuildConfig::SaveGradlePath("/opt/gradle");
  // Saving one path must keep the other, so each save starts from what the file already holds.
  BuildConfig::SaveAdSubmodulePath("ads/sub");
  EXPECT_EQ(BuildConfig::GetGradlePath(), "/opt/gradle");
  EXPECT_EQ(BuildConfig::GetAdSubmodulePath(), "ads/sub");

  // The temporary stream closes at the end of the statement, so the broken text is on disk before
  // the next read.
  std::ofstream(file, std::ios::trunc) << "{not json";
  EXPECT_FALSE(BuildConfig::GetSaveBuildConfig().has_value());
  BuildConfig::SaveGradlePath("/usr/bin/gradle");  // a broken file is started afresh
  EXPECT_EQ(BuildConfig::GetGradlePath(), "/usr/bin/gradle");
  // The submodule path was lost with the broken text, and only the path saved afterwards is there.
  EXPECT_FALSE(BuildConfig::GetAdSubmodulePath().has_value());
}

}  // namespace
