/*
 * Runs the plugin calls of the game against the desktop bridge, which answers them from the
 * machine, the locale, the configuration file and dialogs in place of a phone. Calls go in through
 * GamePlugin or DeviceUtils, and the effects are read back from a recording browser, the collected
 * dialogs, toast events and the log. The second fixture adds a local HTTP server and follows an
 * update check from its request to the prompt it may cause. That check needs frames to be stepped,
 * since the answer is handled by the engine's network module.
 */
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/native/DesktopBridge.h"
#include "engine/net/NetModule.h"
#include "sdk/platform/AndroidPlugins.h"
#include "sdk/platform/AppUpdatePlugin.h"
#include "sdk/platform/DeviceUtils.h"
#include "sdk/platform/GamePlugin.h"
#include "sdk/platform/desktop/DesktopPlugins.h"
#include "tests/sdk/config/ConfigTestSupport.h"
#include "tests/sdk/platform/RecordingBrowser.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/ProcessState.h"

namespace {

using engine::DesktopBridge;
using engine::NativeDialog;
using sdk_config_testing::LogCapture;
using VexoGames::Utils::DeviceUtils;
using VexoGames::Utils::GamePlugin;
namespace A = VexoGames::Android;

// Sets an environment variable for the life of the object (empty: unset), then puts it back.
class ScopedEnv {
 public:
  // A null value removes the variable, whereas "" sets it to empty text. The locale cases below
  // rely on the two being different.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The text is copied because the pointer from getenv may no longer hold the old value once
    // setenv or unsetenv has run.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    // An optional without a value means the variable did not exist before, so it is removed again
    // and not left behind as empty text.
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  // Only the pointer is kept and the destructor reads it again, so the name must outlive the
  // object; string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

// A desktop bridge whose "browser" is a script that writes down the address it was given, so no real
// browser starts.
class DesktopPluginsTest : public testing_support::EngineFixture, private testing_support::FreshProcessState {
 protected:
  DesktopPluginsTest() {
    Install({});
    // Dialogs are collected and not drawn, so a test answers one by calling its onChoice itself.
    // The presenter belongs to this bridge object: a test that calls Install again has to set it
    // anew if it wants to catch dialogs.
    bridge_->SetDialogPresenter([this](NativeDialog dialog) { dialogs_.push_back(std::move(dialog)); });
  }

  // A fresh desktop bridge as app/ installs it, replacing the test's earlier one.
  void Install(A::DesktopPluginOptions options) {
    bridge_ = A::InstallDesktopBridge({.browser = browser_.path()}, std::move(options));
  }

  std::vector<std::string> Opened() { return browser_.Opened(*bridge_); }

  platform_testing::RecordingBrowser browser_;
  std::shared_ptr<DesktopBridge> bridge_;
  // In order of arrival. Answering a dialog does not remove it, so indexes stay valid until a test
  // clears the list.
  std::vector<NativeDialog> dialogs_;
};

TEST_F(DesktopPluginsTest, TheWebViewOpensWebAddressesInTheBrowserAndNothingElse) {
  LogCapture log;
  GamePlugin::openWebView("https://www.vexogames.invalid/ballmerge/user-agreement.html", "用户协议");
  GamePlugin::openWebView("file:///etc/passwd", "用户协议");
  // The scheme is fine here, but the space makes the address unacceptable.
  GamePlugin::openWebView("https://example.invalid/a b", "");
  EXPECT_EQ(Opened(),
            std::vector<std::string>{"https://www.vexogames.invalid/ballmerge/user-agreement.html"});
  // One warning for each refused address: the file one and the one with a space. An address that
  // opens logs none.
  EXPECT_EQ(log.Count("only http and https", engine::LogType::Warning), 2);
}

TEST_F(DesktopPluginsTest, TipsBecomeToasts) {
  std::vector<engine::Toast> toasts;
  bridge_->toastShown().Add([&](const engine::Toast& toast) { toasts.push_back(toast); });
  // The last argument lets the tip through although no remote configuration has been set.
  GamePlugin::ShowTips("Debug模式", 1, true);
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].text, "Debug模式");
  EXPECT_EQ(toasts[0].type, 1);
}

TEST_F(DesktopPluginsTest, IdentifiersComeFromThisMachineWithoutPhoneOnlyOnes) {
  LogCapture log;
  const std::string androidId = GamePlugin::GetAndroidID();
  // Sixteen lower-case hexadecimal digits is the form of a real Android id, so code that expects
  // one can take this value unchanged.
  ASSERT_EQ(androidId.size(), 16u);
  EXPECT_EQ(androidId.find_first_not_of("0123456789abcdef"), std::string::npos) << androidId;
  EXPECT_EQ(GamePlugin::GetAndroidID(), androidId) << "stable";
  EXPECT_EQ(DeviceUtils::getDeviceIdfa(), androidId);
  const std::string machine = engine::SystemInfo::deviceUniqueIdentifier();
  EXPECT_EQ(machine.find(androidId), std::string::npos) << "the machine's identifier is not handed out";
  // Unlike the Android id, this one is the engine's own identifier passed through as it is.
  EXPECT_EQ(DeviceUtils::getDeviceUDID(), machine);

  EXPECT_EQ(GamePlugin::GetIMEI(), "") << "no modem, no IMEI";
  EXPECT_EQ(GamePlugin::GetOAID(), "");
  EXPECT_EQ(GamePlugin::GetLongitudeAndLatitude(), "");
  EXPECT_EQ(GamePlugin::GetOSVersion(), engine::SystemInfo::operatingSystem());
  EXPECT_NE(GamePlugin::GetUserAgent().find(engine::Application::productName()), std::string::npos);
  // Having no modem or location is a normal answer on a desktop, so the empty results above must
  // not be logged as errors.
  EXPECT_FALSE(log.Has("", engine::LogType::Error));
}

TEST_F(DesktopPluginsTest, LanguageAndCountryComeFromTheUsersLocale) {
  struct Case {
    const char* lcAll;
    const char* lang;
    const char* language;
    const char* country;
  };
  // LC_ALL wins over LANG unless it is empty, as in the "pt_br" row, where the country is also put
  // in upper case. Encoding and modifier are cut off, so "de_AT@euro" gives "de" and "AT". "C",
  // "POSIX" and no locale at all fall back to "en" without a country.
  const Case cases[] = {
      {nullptr, "en_GB.UTF-8", "en", "GB"},
      {nullptr, "zh_CN.UTF-8", "zh", "CN"},
      {"de_AT@euro", "zh_CN.UTF-8", "de", "AT"},
      {"", "pt_br", "pt", "BR"},
      {nullptr, "C", "en", ""},
      {nullptr, "POSIX", "en", ""},
      {nullptr, "fr", "fr", ""},
      {nullptr, nullptr, "en", ""},
  };
  // Held unset for the whole test: in the POSIX order this variable ranks between LC_ALL and LANG,
  // so a value from the machine running the test could override the LANG of a case.
  ScopedEnv messages("LC_MESSAGES", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang ? c.lang : "(unset)");
    // Created inside the loop, so each case's values are undone before the next case sets its own.
    ScopedEnv all("LC_ALL", c.lcAll);
    ScopedEnv lang("LANG", c.lang);
    EXPECT_EQ(GamePlugin::GetLanguage(), c.language);
    EXPECT_EQ(GamePlugin::GetCountry(), c.country);
  }
}

TEST_F(DesktopPluginsTest, DensityIndependentPixelsFollowTheScreen) {
  const double dpi = engine::Screen::dpi();
  // A density-independent pixel is one pixel at 160 dpi, so px = dp * dpi / 160. On a 96 dpi
  // screen 160 dp become 96 px, and the line below turns 96 px back into 160 dp.
  EXPECT_EQ(GamePlugin::Dp2Px(160), static_cast<int>(std::lround(dpi)));
  EXPECT_EQ(GamePlugin::Px2Dp(static_cast<int>(std::lround(dpi))), 160);
  EXPECT_EQ(GamePlugin::Dp2Px(0), 0);
}

TEST_F(DesktopPluginsTest, MetaDataIsWhatTheBuildWritesFromTheApplicationConfiguration) {
  sdk_config_testing::ScopedAssets assets;
  assets.Write("Configs/AppConfig.json", R"({"channelID": "store-7", "debug": true})");
  // The file's channelID is served under the name VXChannelID. A name for which there is no value
  // gives empty text, as VXShow does next.
  EXPECT_EQ(GamePlugin::getAndroidMetaData("VXChannelID"), "store-7");
  EXPECT_EQ(GamePlugin::getAndroidMetaData("VXShow"), "");

  // The bridge is not installed again, yet the answer changes, so the file is read anew and not
  // remembered from the earlier call. Text that cannot be parsed counts as having no value.
  assets.Write("Configs/AppConfig.json", "not json");
  EXPECT_EQ(GamePlugin::getAndroidMetaData("VXChannelID"), "");

  // Values passed in the options are used in place of the file, which is still unreadable at this
  // point.
  Install({.metaData = {{{"VXChannelID", "given"}, {"VXShow", "1"}}}});
  EXPECT_EQ(GamePlugin::getAndroidMetaData("VXChannelID"), "given");
  EXPECT_EQ(GamePlugin::getAndroidMetaData("VXShow"), "1");
}

TEST_F(DesktopPluginsTest, TheUpdatePromptIsADialogWhoseUpdateButtonOpensTheAddress) {
  GamePlugin::showUpdatePrompt(false, "Version 1.2", "Faster merges", "https://example.invalid/get");
  GamePlugin::showUpdatePrompt(true, "", "Required", "https://example.invalid/must");
  // Both arrive at once: the bridge hands dialogs straight to the presenter, and queueing them is
  // left to whoever presents them.
  ASSERT_EQ(dialogs_.size(), 2u);
  EXPECT_EQ(dialogs_[0].title, "Version 1.2");
  EXPECT_EQ(dialogs_[0].message, "Faster merges");
  EXPECT_EQ(dialogs_[0].buttons, (std::vector<std::string>{"Update", "Later"}));
  EXPECT_EQ(dialogs_[1].buttons, std::vector<std::string>{"Update"}) << "a forced update cannot be put off";
  EXPECT_FALSE(dialogs_[1].title.empty());

  // Choice 1 is "Later" and -1 is a dismissal. Neither may open the address; only choice 0,
  // "Update", does.
  dialogs_[0].onChoice(1);
  dialogs_[0].onChoice(-1);
  EXPECT_TRUE(Opened().empty());
  dialogs_[1].onChoice(0);
  EXPECT_EQ(Opened(), std::vector<std::string>{"https://example.invalid/must"});
}

TEST_F(DesktopPluginsTest, TheCommentPromptIsADialog) {
  std::vector<engine::Toast> toasts;
  bridge_->toastShown().Add([&](const engine::Toast& toast) { toasts.push_back(toast); });
  GamePlugin::showCommentPrompt();
  ASSERT_EQ(dialogs_.size(), 1u);
  EXPECT_EQ(dialogs_[0].buttons.size(), 2u);
  dialogs_[0].onChoice(0);
  // The first button answers with a single toast, delivered through the same event as ordinary
  // tips.
  EXPECT_EQ(toasts.size(), 1u);
}

TEST_F(DesktopPluginsTest, PluginsTheDesktopHasNotFailAsOnAPhoneWithoutThem) {
  auto& bridge = engine::NativeBridge::Current();
  // Turns the outcome of a call into a value to compare. A call that succeeds gives nullopt, which
  // equals no error kind and so fails the check; exceptions of other types pass through to the
  // test framework.
  const auto kindOf = [](const std::function<void()>& call) -> std::optional<engine::NativeErrorKind> {
    try {
      call();
    } catch (const engine::NativeCallError& e) {
      return e.kind();
    }
    return std::nullopt;
  };
  EXPECT_EQ(
      kindOf([&] { bridge.CallStatic(A::JavaThinkingDataPlugin::kClass, "track", "Level_Start", "{}"); }),
      engine::NativeErrorKind::MissingClass);
  EXPECT_EQ(kindOf([&] { bridge.GetInstance(A::JavaAHPlugin::kClass); }),
            engine::NativeErrorKind::MissingClass);
  // The class exists here and its instance can be fetched, so the error is about the method,
  // unlike the two classes above that the desktop does not offer at all.
  EXPECT_EQ(kindOf([&] { bridge.Call(bridge.GetInstance(A::JavaGamePlugin::kClass), "Vibrate", 10); }),
            engine::NativeErrorKind::MissingMethod);
  EXPECT_EQ(kindOf([&] { bridge.CallStatic(A::JavaGamePlugin::kClass, A::JavaGamePlugin::GetLanguage); }),
            engine::NativeErrorKind::MissingMethod)
      << "a method of the instance is not a static";
}

}  // namespace

namespace {

// The address the update check reads. A base, so that it outlives the engine.
struct UpdateServer {
  testing_support::LoopbackServer updates;
};

// Lets a test choose the server's next answer and run one update check against it, with dialogs
// still collected by the base fixture.
class AppUpdateCheckTest : public UpdateServer, public DesktopPluginsTest {
 protected:
  AppUpdateCheckTest() {
    // The handler runs on a thread of the server, so the status, the answer and the list of
    // targets are touched only under mutex_.
    updates.routes().Get("/update", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      targets_.push_back(req.target);
      res.status = status_;
      res.set_content(answer_, "application/json");
    });
    // Started after the route is registered, so no request can arrive before there is a handler
    // for it.
    updates.Start();
  }

  // Runs one check against the answer and waits until it has come and been read.
  void Check(int status, std::string answer) {
    std::size_t before;
    {
      std::lock_guard lock(mutex_);
      status_ = status;
      answer_ = std::move(answer);
      // Counted under the same lock that sets the answer, so a longer list afterwards means that
      // this check's request has arrived.
      before = targets_.size();
    }
    AppUpdatePlugin::GetInstance()->CheckUpdate(updates.url("/update?t={0}"));
    auto* net = engine().GetModule<engine::NetModule>();
    // Both conditions are needed: the request must have reached the server, and no fetch may still
    // be running, or the answer might not be read yet. The limit of 600 frames with waits of up to
    // 5 ms bounds the waiting at about 3 s. Running out is not reported here; the caller's checks
    // then decide.
    for (int frame = 0; frame < 600 && (Targets().size() == before || net->runningCount() > 0); ++frame) {
      net->WaitForActivity(std::chrono::milliseconds(5));
      StepFrames(1);
    }
    StepFrames(3);  // the frame after a failed fetch, and the prompt
  }
  // Returns a copy, so callers can walk through it without holding the lock.
  std::vector<std::string> Targets() {
    std::lock_guard lock(mutex_);
    return targets_;
  }

  std::mutex mutex_;
  int status_ = 200;
  std::string answer_;
  std::vector<std::string> targets_;
};

}  // namespace

TEST_F(AppUpdateCheckTest, TheUpdatePromptShowsOnlyForANewerVersionThatIsSwitchedOn) {
  LogCapture log;
  // Taken from the running application, so the "same version" case stays right when the version
  // number changes.
  const std::string version = engine::Application::version();
  const auto answer = [](bool on, const std::string& newVersion) {
    return nlohmann::json{{"updateOn", on},
                          {"newVersion", newVersion},
                          {"updateTitle", "Version 9"},
                          {"updateDesc", "Faster merges"},
                          {"forceUpdate", true},
                          {"updateURL", "https://example.invalid/get"}}
        .dump();
  };
  struct Case {
    const char* name;
    int status;
    std::string answer;
    bool prompt;
  };
  // Each row after the first spoils one thing. The 503 row carries a perfectly good newer version,
  // so the status alone must be what stops the prompt.
  const Case cases[] = {
      {"newer", 200, answer(true, "9.0"), true},
      {"switched off", 200, answer(false, "9.0"), false},
      {"the same version", 200, answer(true, version), false},
      {"older", 200, answer(true, "0.1"), false},
      {"no version number", 200, answer(true, "nine"), false},
      {"unreadable", 200, "<html>update</html>", false},
      {"server error", 503, answer(true, "9.0"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so without this the prompt of the first case would be counted
    // again in the later ones.
    dialogs_.clear();
    Check(c.status, c.answer);
    // An ASSERT, because the checks below read dialogs_[0].
    ASSERT_EQ(dialogs_.size(), c.prompt ? 1u : 0u);
    if (c.prompt) {
      EXPECT_EQ(dialogs_[0].title, "Version 9");
      EXPECT_EQ(dialogs_[0].message, "Faster merges");
      EXPECT_EQ(dialogs_[0].buttons, std::vector<std::string>{"Update"});  // forced
    }
  }
  // The log covers all seven checks, and only the first may report a find.
  EXPECT_EQ(log.Count("found update: oldVersion:" + version + ", newVersion:9.0"), 1);
  // Only the 503 counts as a failed fetch. The unreadable page was fetched successfully and must
  // not add a second line.
  EXPECT_EQ(log.Count("fetch update url fail:", engine::LogType::Error), 1);
  // {0} of the address became the time in milliseconds.
  for (const auto& target : Targets())
    EXPECT_TRUE(std::regex_match(target, std::regex(R"(/update\?t=[0-9]{13})"))) << target;
}
