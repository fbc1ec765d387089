#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/native/DesktopBridge.h"
#include "tests/engine/native/NativeFailure.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::DesktopBridge;
using engine::NativeCall;
using engine::NativeCallError;
using engine::NativeErrorKind;
using engine::NativeValue;
using native_testing::FailureOf;

constexpr const char* kGamePlugin = "cn.vexo.plugin.GamePlugin";

struct LogCapture {
  // The callback keeps this, so a capture must not be copied or moved while it listens.
  LogCapture() {
    listening = engine::Debug::logMessageReceived().Subscribe(
        [this](const std::string& message, const std::string&, engine::LogType type) {
          lines.push_back({message, type});
        });
  }
  std::vector<std::pair<std::string, engine::LogType>> lines;
  engine::Subscription listening;
};

TEST(DesktopBridge, AnswersRegisteredMembersAndFailsTheRestAsMissing) {
  DesktopBridge bridge;
  const auto plugin = bridge.RegisterInstance(kGamePlugin);
  // Members are registered under the class name, a dot and the member name; callers below pass the
  // two parts separately.
  bridge.RegisterMethod("cn.vexo.plugin.GamePlugin.Dp2Px",
                        [](const NativeCall& call) { return call.args.at(0).AsInt() * 2; });
  bridge.RegisterStatic("cn.vexo.plugin.GamePlugin.getAndroidMetaData",
                        [](const NativeCall& call) { return "meta:" + call.args.at(0).AsString(); });
  bridge.RegisterMethod("cn.vexo.plugin.GamePlugin.GetCountry",
                        [](const NativeCall&) -> NativeValue { throw std::runtime_error("no locale"); });
  bridge.RegisterField("android.content.Context.TELEPHONY_SERVICE", "phone");
  // No instance is registered for this class: CurrentActivity supplies the object on which the
  // method is found.
  bridge.RegisterMethod("android.app.Activity.GetOAID", [](const NativeCall&) { return "oaid"; });

  EXPECT_EQ(bridge.GetInstance(kGamePlugin), plugin);
  EXPECT_EQ(bridge.Call<int>(bridge.GetInstance(kGamePlugin), "Dp2Px", 21), 42);
  EXPECT_EQ(bridge.CallStatic<std::string>(kGamePlugin, "getAndroidMetaData", "CHANNEL"), "meta:CHANNEL");
  EXPECT_EQ(bridge.GetStatic<std::string>("android.content.Context", "TELEPHONY_SERVICE"), "phone");
  EXPECT_EQ(bridge.Call<std::string>(bridge.CurrentActivity(), "GetOAID"), "oaid");

  // The instance exists, so it is the method that is missing; an unregistered class fails earlier,
  // in GetInstance, with MissingClass.
  EXPECT_EQ(FailureOf([&] { bridge.Call(plugin, "GetLanguage"); }), NativeErrorKind::MissingMethod);
  // Static and instance members are apart, as on the phone.
  EXPECT_EQ(FailureOf([&] { bridge.CallStatic<int>(kGamePlugin, "Dp2Px", 1); }),
            NativeErrorKind::MissingMethod);
  EXPECT_EQ(FailureOf([&] { bridge.GetInstance("cn.vexo.plugin.UmengPlugin"); }),
            NativeErrorKind::MissingClass);
  EXPECT_EQ(FailureOf([&] { bridge.GetStatic("android.content.Context", "WIFI_SERVICE"); }),
            NativeErrorKind::MissingField);
  EXPECT_EQ(FailureOf([&] { bridge.Call(bridge.CurrentActivity(), "getContentResolver"); }),
            NativeErrorKind::MissingMethod);
  try {
    bridge.Call<std::string>(plugin, "GetCountry");
    // Reached just when the call did not throw, which would otherwise pass unnoticed.
    FAIL();
  } catch (const NativeCallError& e) {
    EXPECT_EQ(e.kind(), NativeErrorKind::Thrown);
    // The handler's plain runtime_error comes out as a NativeCallError of kind Thrown, with the
    // full member name put before its message.
    EXPECT_STREQ(e.what(), "cn.vexo.plugin.GamePlugin.GetCountry threw: no locale");
  }
}

TEST(DesktopBridge, OpensOnlyWebAddresses) {
  struct Case {
    std::string url;
    bool opens;
  };
  const std::vector<Case> cases = {
      {"https://example.com/agreement.html", true},
      {"HTTP://example.com", true},
      {"http://", false},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com", false},
      {"-https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
  };
  for (const auto& c : cases) EXPECT_EQ(DesktopBridge::IsWebUrl(c.url), c.opens) << c.url;

  LogCapture log;
  DesktopBridge bridge({.browser = "/nonexistent/browser"});
  EXPECT_FALSE(bridge.OpenUrl("file:///etc/passwd"));
  // The refused address gives one warning and no error, so the browser was not tried.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].second, engine::LogType::Warning);
  // This address passes the check, so the failure comes from the launch and is logged as an error,
  // not a warning.
  EXPECT_FALSE(bridge.OpenUrl("https://example.com"));  // the browser cannot be started
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[1].second, engine::LogType::Error);
}

TEST(DesktopBridge, HandsTheUrlToTheBrowserAsOneArgumentWithoutAShell) {
  testing_support::TempDir dir;
  const auto browser = dir.path() / "browser";
  const auto out = dir.path() / "argv.txt";
  const auto pwned = dir.path() / "pwned";
  {
    // The block closes the stream before the launch, so the script is complete on disk and no
    // longer open for writing when it is run.
    std::ofstream script(browser);
    // Writes the number of arguments and then the first one, each on its own line, which shows
    // whether the address arrived whole.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
  }
  // Sets the execute bit, without which the script could not be started.
  std::filesystem::permissions(browser, std::filesystem::perms::owner_all);

  // Filled with characters a shell would act on: substitutions, separators, a pipe and both
  // quotes. ${IFS} stands in for the blank that an address may not hold; run by a shell, the first
  // part would create the file tested for below.
  const std::string url = "https://example.com/?q=$(touch${IFS}" + pwned.string() + ")&a=`id`;b|c'\"";
  DesktopBridge bridge({.browser = browser.string()});
  ASSERT_TRUE(bridge.OpenUrl(url));
  // The script runs in its own process, so its output can be read just after it has ended.
  bridge.WaitForLaunches();

  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(pwned));
}

TEST(DesktopBridge, ALauncherThatExitsIsReapedWithoutAnotherLaunchOrAWait) {
  testing_support::TempDir dir;
  const auto browser = dir.path() / "browser";
  const auto pidFile = dir.path() / "pid";
  {
    std::ofstream script(browser);
    // The pid goes to a temporary name first and is then renamed, so the loop below sees either no
    // file or a complete one, never half a number.
    script << "#!/bin/sh\necho $$ > '" << pidFile.string() << ".tmp'\nmv '" << pidFile.string() << ".tmp' '"
           << pidFile.string() << "'\n";
  }
  std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
  DesktopBridge bridge({.browser = browser.string()});
  ASSERT_TRUE(bridge.OpenUrl("https://example.com/agreement"));

  // A zombie keeps its /proc entry (state Z) until its parent reaps it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t pid = 0;
  std::string state = "?";
  while (std::chrono::steady_clock::now() < deadline) {
    // While the file is not there yet the read fails and pid stays 0, so the next round tries
    // again.
    if (pid == 0) std::ifstream(pidFile) >> pid;
    if (pid != 0) {
      std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
      // The entry can vanish just once the process has been reaped, and the test has called
      // nothing on the bridge since OpenUrl that could have done it.
      if (!stat) return;  // reaped
      std::string line;
      std::getline(stat, line);
      // The program name stands in parentheses and may itself hold a closing one, so the last is
      // sought. In "42 (browser) Z 1" the state is two characters after it: "Z".
      state = line.substr(line.rfind(')') + 2, 1);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  FAIL() << "the launcher " << pid << " is still there in state " << state;
}

TEST(DesktopBridge, ToastsAreLoggedAndRaisedAndDialogsWithoutAPresenterAreDismissed) {
  LogCapture log;
  DesktopBridge bridge;
  std::vector<std::string> shown;
  bridge.toastShown().Add([&](const engine::Toast& t) { shown.push_back(t.text); });
  bridge.ShowToast("Reward on its way", 0);
  EXPECT_EQ(shown, std::vector<std::string>{"Reward on its way"});
  ASSERT_FALSE(log.lines.empty());
  // The last line is checked, so other lines before it do no harm; the log adds "Tip: " while the
  // event carries the bare text.
  EXPECT_EQ(log.lines.back().first, "Tip: Reward on its way");

  // Neither a button index nor the value for a dismissal, so a callback that never ran would show.
  int choice = 99;
  bridge.ShowDialog(
      {.title = "Rate us", .message = "Enjoying it?", .buttons = {"Yes", "Later"}, .onChoice = [&](int c) {
         choice = c;
       }});
  // With no presenter the callback still runs, before ShowDialog returns, so a caller waiting for
  // an answer is not left hanging.
  EXPECT_EQ(choice, -1);

  // Once set, the presenter decides: it answers 0, the index of "Yes", in place of the dismissal.
  bridge.SetDialogPresenter([](engine::NativeDialog d) { d.onChoice(0); });
  bridge.ShowDialog(
      {.title = "Rate us", .message = "", .buttons = {"Yes"}, .onChoice = [&](int c) { choice = c; }});
  EXPECT_EQ(choice, 0);
}

TEST(DesktopBridge, CallsBackIntoOurProxiesFromItsNativeThread) {
  DesktopBridge bridge;
  engine::NativeProxyPtr listener;
  // Keeps the proxy as a native library would, so it can be called after setStateListener has
  // returned.
  bridge.RegisterStatic("cn.vexo.game.android.MyApplication.setStateListener", [&](const NativeCall& call) {
    listener = call.args.at(0).AsProxy();
    return NativeValue();
  });

  // Carries the thread id across threads; get() below blocks until the callback has run, so no
  // sleep is needed. A second onForeground would throw, as a promise can be set once.
  std::promise<std::thread::id> calledOn;
  auto proxy = std::make_shared<engine::FunctionProxy>(
      "cn.vexo.game.android.ApplicationStateListener",
      std::map<std::string, engine::FunctionProxy::Method, std::less<>>{
          {"onForeground", [&](const engine::NativeArgs&) {
             calledOn.set_value(std::this_thread::get_id());
             return NativeValue();
           }}});
  bridge.CallStatic("cn.vexo.game.android.MyApplication", "setStateListener", proxy);
  // The very same object comes out of the argument list; without it the Invoke below would have
  // nothing to call.
  ASSERT_EQ(listener, proxy);

  bridge.RunOnNativeThread([&] { listener->Invoke("onForeground", {}); });
  EXPECT_NE(calledOn.get_future().get(), std::this_thread::get_id());
  // A proxy answers just the methods in its map; another name fails like a missing member of the
  // bridge.
  EXPECT_EQ(FailureOf([&] { listener->Invoke("onBackground", {}); }), NativeErrorKind::MissingMethod);
}

}  // namespace
