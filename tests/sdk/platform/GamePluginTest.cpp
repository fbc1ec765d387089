/*
 * Runs the plugin calls against a scripted bridge that stands in for the Android side, checking
 * which native calls are made, what comes back and how failures are treated. The calls fall into
 * groups: identifiers and metadata turn a failure into empty text and an error line, locale facts
 * into a fallback and an information line, and tips, conversions and prompts let it reach the
 * caller. Answers have to be scripted before the call under test, and a fault after the working
 * answer it replaces. The last test goes through SdkServices, where the registered hooks catch
 * what GamePlugin would throw.
 */
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/native/RecordingBridge.h"
#include "sdk/config/core/SdkServices.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/platform/AndroidPlugins.h"
#include "sdk/platform/DeviceUtils.h"
#include "sdk/platform/GamePlugin.h"
#include "sdk/platform/PlatformStartup.h"
#include "tests/sdk/config/ConfigTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ProcessState.h"

namespace {

using engine::NativeErrorKind;
using engine::NativeKey;
using engine::NativeObject;
using engine::RecordingBridge;
using sdk_config_testing::LogCapture;
using VexoGames::Config::DefaultGameConfig;
using VexoGames::Utils::DeviceUtils;
using VexoGames::Utils::GamePlugin;
namespace A = VexoGames::Android;

const std::string kGamePlugin = A::JavaGamePlugin::kClass;
const std::string kWebView = A::JavaWebViewPlugin::kClass;
const std::string kActivity(engine::NativeBridge::kActivityClass);

class GamePluginTest : public testing_support::EngineFixture, private testing_support::FreshProcessState {
 protected:
  // bridge_ has its initializer at its declaration, so it already exists when the constructor body
  // makes it the current bridge.
  GamePluginTest() { engine::NativeBridge::SetCurrent(bridge_); }

  // The Android framework as a phone answers it, with the given ids.
  void ScriptDevice(const std::string& androidId, const std::string& imei) {
    const auto resolver = std::make_shared<NativeObject>("android.content.ContentResolver");
    const auto context = std::make_shared<NativeObject>(A::JavaContext::kClass);
    const auto telephony = std::make_shared<NativeObject>(A::JavaTelephonyManager::kClass);
    bridge_->Return(NativeKey(kActivity, A::JavaActivity::getContentResolver), resolver);
    // Gives the id only for the very resolver object handed out above and the setting's name. A
    // call with the wrong arguments gets an empty value, so the test notices it.
    bridge_->Answer(NativeKey(A::JavaSettingsSecure::kClass, A::JavaSettingsSecure::getString),
                    [resolver, androidId](const engine::NativeCall& call) -> engine::NativeValue {
                      if (call.args.size() == 2 && call.args[0].AsObject() == resolver &&
                          call.args[1].AsString() == "android_id")
                        return androidId;
                      return {};
                    });
    bridge_->Return(NativeKey(kActivity, A::JavaActivity::getApplicationContext), context);
    // The IMEI is reached in steps: application context, name of the telephony service, the
    // service itself, then getDeviceId. The name given here is the one getSystemService insists on
    // below.
    bridge_->Return(NativeKey(A::JavaContext::kClass, A::JavaContext::TELEPHONY_SERVICE), "phone");
    bridge_->Answer(NativeKey(A::JavaContext::kClass, A::JavaContext::getSystemService),
                    [telephony](const engine::NativeCall& call) -> engine::NativeValue {
                      if (call.args.at(0).AsString() == "phone") return telephony;
                      return {};
                    });
    bridge_->Return(NativeKey(A::JavaTelephonyManager::kClass, A::JavaTelephonyManager::getDeviceId), imei);
    bridge_->Return(NativeKey(kActivity, A::JavaActivity::GetOAID), "oaid-3");
  }

  std::shared_ptr<RecordingBridge> bridge_ = std::make_shared<RecordingBridge>();
};

TEST_F(GamePluginTest, IdentifiersComeThroughTheFrameworkCallsAndAreLogged) {
  ScriptDevice("9774d56d682e549c", "355555555555555");
  LogCapture log;
  EXPECT_EQ(GamePlugin::GetAndroidID(), "9774d56d682e549c");
  EXPECT_EQ(GamePlugin::GetIMEI(), "355555555555555");
  EXPECT_EQ(GamePlugin::GetOAID(), "oaid-3");
  // The advertising identifier is the Android id under another name, so it goes through the same
  // settings call.
  EXPECT_EQ(DeviceUtils::getDeviceIdfa(), "9774d56d682e549c");
  EXPECT_TRUE(log.Has("9774d56d682e549c", engine::LogType::Log));
  EXPECT_TRUE(log.Has("355555555555555", engine::LogType::Log));
  EXPECT_EQ(log.Count("9774d56d682e549c"), 1) << "the advertising identifier is read without a log line";
  // Comes from the engine and not from the bridge, so none of the scripted ids appear in it.
  EXPECT_EQ(DeviceUtils::getDeviceUDID(), engine::SystemInfo::deviceUniqueIdentifier());
}

TEST_F(GamePluginTest, AFailingIdentifierOrMetaDataCallIsAnErrorAndGivesEmptyText) {
  // breakIt spoils one scripted answer, read makes the call that depends on it, and logged is the
  // text expected in the error line.
  struct Case {
    const char* name;
    std::function<void(RecordingBridge&)> breakIt;
    std::function<std::string()> read;
    const char* logged;
  };
  // The rows cover an exception thrown on the Java side, a method that does not exist and a class
  // that does not exist. All must end in the same way for the caller.
  const Case cases[] = {
      {"a refused phone-state permission",
       [](RecordingBridge& b) {
         b.Fail(NativeKey(A::JavaTelephonyManager::kClass, A::JavaTelephonyManager::getDeviceId),
                "java.lang.SecurityException: READ_PHONE_STATE");
       },
       &GamePlugin::GetIMEI, "GetIMEI Error"},
      {"an activity without GetOAID",
       [](RecordingBridge& b) { b.MakeMethodMissing(NativeKey(kActivity, A::JavaActivity::GetOAID)); },
       &GamePlugin::GetOAID, "GetOAID Error"},
      {"a failing settings read",
       [](RecordingBridge& b) {
         b.Fail(NativeKey(A::JavaSettingsSecure::kClass, A::JavaSettingsSecure::getString), "no resolver");
       },
       &GamePlugin::GetAndroidID, "GetAndroidID Error"},
      {"a build without the plugin", [](RecordingBridge& b) { b.MakeClassMissing(kGamePlugin); },
       [] { return GamePlugin::getAndroidMetaData("VXChannelID"); }, "getAndroidMetaData Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new bridge for each case, so that the fault of one does not carry over into the next.
    bridge_ = std::make_shared<RecordingBridge>();
    engine::NativeBridge::SetCurrent(bridge_);
    ScriptDevice("9774d56d682e549c", "355555555555555");
    // Must follow ScriptDevice, because it replaces one of the working answers set there.
    c.breakIt(*bridge_);
    LogCapture log;
    EXPECT_EQ(c.read(), "");
    EXPECT_TRUE(log.Has(c.logged, engine::LogType::Error));
  }
}

TEST_F(GamePluginTest, LocaleFactsAreLoggedAndAMissingPluginIsOnlyInformation) {
  struct Case {
    std::function<std::string()> read;
    const char* method;
    const char* label;
  };
  const Case cases[] = {
      {&GamePlugin::GetLanguage, A::JavaGamePlugin::GetLanguage, "language==="},
      {&GamePlugin::GetCountry, A::JavaGamePlugin::GetCountry, "Country==="},
      {&GamePlugin::GetOSVersion, A::JavaGamePlugin::GetOSVersion, "OSVersion==="},
      {&GamePlugin::GetUserAgent, A::JavaGamePlugin::GetUserAgent, "GetUserAgent==="},
      {&GamePlugin::GetLongitudeAndLatitude, A::JavaGamePlugin::GetLongitudeAndLatitude,
       "GetLongitudeAndLatitude==="},
  };
  // Gives the plugin class an instance, on which the methods scripted in the loop are then called.
  bridge_->ScriptInstance(kGamePlugin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    bridge_->Return(NativeKey(kGamePlugin, c.method), "value-of-" + std::string(c.method));
    LogCapture log;
    EXPECT_EQ(c.read(), "value-of-" + std::string(c.method));
    EXPECT_TRUE(log.Has(c.label + std::string("value-of-")));
  }

  // From here on the plugin class cannot be found, so the same calls take their fallback path in
  // the second loop.
  bridge_->MakeClassMissing(kGamePlugin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    LogCapture log;
    // The operating system is the one fact the engine can supply itself; the others become empty
    // text. The method name is wrapped in a string so that the text is compared and not the
    // pointers.
    const std::string fallback =
        std::string(c.method) == "GetOSVersion" ? engine::SystemInfo::operatingSystem() : "";
    EXPECT_EQ(c.read(), fallback);
    // Logged as information, not as an error as with the identifiers, since the game can go on
    // without these facts.
    EXPECT_TRUE(log.Has(std::string(c.method) + " Error", engine::LogType::Log));
    EXPECT_FALSE(log.Has("", engine::LogType::Error));
  }
}

TEST_F(GamePluginTest, TipsReachThePluginInDebugOrWhenTheRemoteConfigurationOpensThem) {
  const auto plugin = bridge_->ScriptInstance(kGamePlugin);
  // The key under which the bridge files its recorded calls, used below to count the tips that got
  // through.
  const std::string tips = NativeKey(kGamePlugin, A::JavaGamePlugin::ShowTips);

  GamePlugin::ShowTips("quiet", 0, false);
  EXPECT_TRUE(bridge_->CallsTo(tips).empty()) << "no remote configuration yet";

  // A default configuration leaves openNativeTips off, so having a configuration is not enough to
  // let tips through.
  auto closed = std::make_shared<DefaultGameConfig>();
  VexoGames::Config::GameConfigHelper::SetGameConfig(closed);
  GamePlugin::ShowTips("still quiet", 0, false);
  EXPECT_TRUE(bridge_->CallsTo(tips).empty()) << "the remote configuration keeps native tips off";

  // The closed configuration is still in force here; the last argument alone carries this tip
  // through.
  GamePlugin::ShowTips("Debug模式", 1, true);
  auto open = std::make_shared<DefaultGameConfig>();
  open->openNativeTips = true;
  VexoGames::Config::GameConfigHelper::SetGameConfig(open);
  GamePlugin::ShowTips("提示开启", 0, false);

  const auto calls = bridge_->CallsTo(tips);
  // Of four tips two arrive: the one with the flag and the one sent after the configuration opened
  // them. Text and type are passed on, while the flag itself is not.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].target, plugin);
  EXPECT_EQ(calls[0].args, (engine::NativeArgs{"Debug模式", 1}));
  EXPECT_EQ(calls[1].args, (engine::NativeArgs{"提示开启", 0}));
}

TEST_F(GamePluginTest, TipsConversionAndTheWebViewPassAFailingCallOn) {
  bridge_->MakeClassMissing(kGamePlugin);
  bridge_->MakeClassMissing(kWebView);
  const std::function<void()> calls[] = {
      [] { GamePlugin::ShowTips("x", 0, true); },
      [] { GamePlugin::Dp2Px(1); },
      [] { GamePlugin::Px2Dp(1); },
      [] { GamePlugin::openWebView("https://example.invalid/", "用户协议"); },
      [] { GamePlugin::showCommentPrompt(); },
  };
  // None of these catches the error, so a caller that must survive without the plugin has to do so
  // itself, as the SdkServices hooks in the last test do.
  for (const auto& call : calls) EXPECT_THROW(call(), engine::NativeCallError);
}

TEST_F(GamePluginTest, TheUpdatePromptPassesItsTextsAndFallsBackToTheCommentPrompt) {
  const auto plugin = bridge_->ScriptInstance(kWebView);
  const std::string update = NativeKey(kWebView, A::JavaWebViewPlugin::ShowUpdatePrompt);
  const std::string comment = NativeKey(kWebView, A::JavaWebViewPlugin::ShowComment);

  GamePlugin::showUpdatePrompt(true, "1.2.0", "Faster merges", "https://example.invalid/get");
  ASSERT_EQ(bridge_->CallsTo(update).size(), 1u);
  // The order of the arguments is part of the contract with the Java method: forced, title,
  // message, address.
  EXPECT_EQ(bridge_->CallsTo(update)[0].args,
            (engine::NativeArgs{true, "1.2.0", "Faster merges", "https://example.invalid/get"}));
  EXPECT_TRUE(bridge_->CallsTo(comment).empty());

  // Only the update method is gone, the plugin is still there, so the comment prompt can be shown
  // on the same instance.
  bridge_->MakeMethodMissing(update);
  GamePlugin::showUpdatePrompt(false, "1.2.0", "", "");
  ASSERT_EQ(bridge_->CallsTo(comment).size(), 1u);
  EXPECT_EQ(bridge_->CallsTo(comment)[0].target, plugin);

  // Now the fallback fails as well. There is no second fallback, so its error reaches the caller.
  bridge_->Fail(comment, "no store");
  EXPECT_THROW(GamePlugin::showUpdatePrompt(false, "", "", ""), engine::NativeCallError);
}

TEST_F(GamePluginTest, TheConfigurationServicesAnswerThroughThePlugin) {
  using VexoGames::Config::SdkServices;
  // Connects SdkServices to the plugin calls; the configuration code asks through those services
  // and not through GamePlugin.
  VexoGames::Utils::RegisterStartupHooks();
  ScriptDevice("9774d56d682e549c", "");
  bridge_->Answer(NativeKey(kGamePlugin, A::JavaGamePlugin::getAndroidMetaData),
                  [](const engine::NativeCall& call) -> engine::NativeValue {
                    if (call.args.at(0).AsString() == "VXChannelID") return "huawei";
                    return {};
                  });
  EXPECT_EQ(SdkServices::GetAndroidMetaData("VXChannelID"), "huawei");
  // The script answers this name with an empty native value, which arrives as empty text.
  EXPECT_EQ(SdkServices::GetAndroidMetaData("VXShow"), "");
  EXPECT_EQ(SdkServices::GetDeviceIdfa(), "9774d56d682e549c");

  // ShowTips is called on the plugin's instance, so one must exist before the tip is sent.
  bridge_->ScriptInstance(kGamePlugin);
  SdkServices::ShowTips("Debug模式", 1, true);
  EXPECT_EQ(bridge_->CallsTo(NativeKey(kGamePlugin, A::JavaGamePlugin::ShowTips)).size(), 1u);

  // A phone without the plugin: the configuration code that asked goes on.
  bridge_->MakeClassMissing(kGamePlugin);
  // The identifier does not depend on the plugin class, so it needs a fault of its own in the
  // settings call.
  bridge_->Fail(NativeKey(A::JavaSettingsSecure::kClass, A::JavaSettingsSecure::getString), "gone");
  LogCapture log;
  // The same failure makes GamePlugin::ShowTips throw. Through the service it is caught and logged
  // as an error, so loading the configuration is not cut short.
  EXPECT_NO_THROW(SdkServices::ShowTips("Debug模式", 1, true));
  EXPECT_EQ(SdkServices::GetDeviceIdfa(), "");
  EXPECT_TRUE(log.Has("ShowTips Error", engine::LogType::Error));
  EXPECT_TRUE(log.Has("getDeviceIdfa Error", engine::LogType::Error));
}

}  // namespace
