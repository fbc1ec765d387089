/*
 * Exercises the start-up consent panel through real frames and simulated taps. The fixture
 * installs a recording bridge, registers a tracker that keeps the panel's events, and then obtains
 * the panel. Tests call Show, step at least one frame for the panel to appear, tap its buttons and
 * compare the events, the web view calls and the stored agreement count. That count outlives the
 * panel object, whereas haveShow belongs to a single instance. The last test checks the
 * explanation text alone and needs no engine.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Utf8.h"
#include "engine/native/RecordingBridge.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "sdk/config/records/AppConfig.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/uiframework/StartAgreementPlane.h"
#include "tests/sdk/uiframework/FrameworkFixture.h"

namespace framework_testing {
namespace {

using VexoGames::Config::DefaultGameConfig;

constexpr const char* kWebView = "cn.vexo.game.android.WebViewPlugin.openWebView";

// Receives events through the manager like any other tracker and keeps the names in order of
// arrival.
class RecordingTracker : public VexoGames::Tracking::DataTracker {
 public:
  void init(const std::string&) override {}
  void login() override {}
  void trackEvent(const std::string& eventName, const std::string&, VexoGames::Utils::StringMap* parameters,
                  VexoGames::Utils::StringMap* atadInfoParameters) override {
    // Only the panel's own events: the manager sends some of its own.
    if (!eventName.starts_with("StartAgreementPlane")) return;
    events.push_back(eventName);
    // The panel sends its events without parameter maps; this is checked for every panel event,
    // whichever test causes it.
    EXPECT_EQ(parameters, nullptr);
    EXPECT_EQ(atadInfoParameters, nullptr);
  }
  void trackLevel(const std::string&, const std::string&) override {}
  void userSet(const std::string&) override {}
  std::vector<std::string> events;
};

class ConsentPanelTest : public FrameworkFixture {
 protected:
  ConsentPanelTest() {
    engine::NativeBridge::SetCurrent(bridge);
    // Makes the web view class available for the link tests; one test takes it away again with
    // MakeClassMissing.
    bridge->ScriptInstance("cn.vexo.game.android.WebViewPlugin");
    // Registered before the panel is obtained, so no event of the panel can be missed.
    VexoGames::Tracking::DataTrackingManager::Instance()->RegisterTracker(tracker);
    panel = StartAgreementPlane::Instance();
  }

  // Visibility is the active state of Allobj; the panel component itself exists while nothing is
  // shown.
  bool Shown() const { return panel->Allobj->activeSelf(); }
  // Taps a button where it is drawn on the screen.
  void TapOn(const engine::Button& button) {
    // Brings the layout up to date first, since the rectangle read next could otherwise be stale
    // and the tap miss the button.
    engine::Canvas::ForceUpdateCanvases();
    const glm::vec4 r = button.gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
    // The rectangle holds x, y, width and height, so this is its centre: x 100 with width 200
    // gives 200.
    Tap({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
  }
  void ShowNow() {
    panel->Show(DefaultGameConfig{});
    StepFrames(1);
    // A failed ASSERT leaves only this helper; the calling test continues.
    ASSERT_TRUE(Shown());
  }

  std::shared_ptr<engine::RecordingBridge> bridge = std::make_shared<engine::RecordingBridge>();
  RecordingTracker tracker;
  StartAgreementPlane* panel = nullptr;
};

TEST_F(ConsentPanelTest, ThePanelIsMadeHiddenOnTheTopLayerWithTheApplicationsName) {
  ASSERT_NE(panel, nullptr);
  // A second request returns the same object and does not build another panel.
  EXPECT_EQ(StartAgreementPlane::Instance(), panel);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(panel->canvas->sortingLayerID, 80);
  EXPECT_EQ(panel->desc->text, StartAgreementPlane::Explanation("Ballmerge"));
  EXPECT_EQ(panel->title->text, "用户协议与隐私政策");
}

TEST_F(ConsentPanelTest, ShowWaitsForTheEndOfTheFrameAndHappensOncePerRun) {
  panel->Show(DefaultGameConfig{});
  // The flag is set during the call, one frame before the panel becomes visible.
  EXPECT_TRUE(panel->haveShow);
  EXPECT_FALSE(Shown());
  StepFrames(1);
  EXPECT_TRUE(Shown());

  // A scene change keeps the panel; hidden by hand, a second Show in the same run does nothing.
  const engine::Ref<StartAgreementPlane> kept = panel;
  engine().RegisterScene("Next", [] {});
  engine().LoadScene("Next");
  StepFrames(1);
  // The reference would test false here if loading the scene had destroyed the panel.
  ASSERT_TRUE(kept);
  panel->Allobj->SetActive(false);
  panel->Show(DefaultGameConfig{});
  StepFrames(1);
  EXPECT_FALSE(Shown());
}

TEST_F(ConsentPanelTest, ShowDoesNothingWhenTurnedOffOrAgreedBefore) {
  struct Case {
    const char* what;
    bool showUserAgreement;
    // Each row has a single reason to refuse: the first has the switch off with a count of 0, the
    // second has it on with a count of 1.
    int storedCount;
  } cases[] = {{"turned off by the configuration", false, 0}, {"agreed before", true, 1}};
  for (const Case& c : cases) {
    StartAgreementPlane::SetOpenAgreementCount(c.storedCount);
    DefaultGameConfig config;
    config.showUserAgreement = c.showUserAgreement;
    panel->Show(config);
    StepFrames(1);
    EXPECT_FALSE(Shown()) << c.what;
    // A refused Show must not set haveShow. Both rows use the same panel, so a flag left by the
    // first would hide the real reason in the second.
    EXPECT_FALSE(panel->haveShow) << c.what;
  }
}

TEST_F(ConsentPanelTest, AgreeingHidesThePanelForGoodAcrossRestarts) {
  ShowNow();
  TapOn(*panel->confirmBtn);
  EXPECT_EQ(tracker.events, (std::vector<std::string>{"StartAgreementPlaneConfirmClick"}));
  EXPECT_FALSE(Shown());
  EXPECT_EQ(StartAgreementPlane::OpenAgreementCount(), 1);

  // The next start: a fresh panel over the same stored settings.
  engine::DestroyImmediate(panel->gameObject());
  // Closing the preferences as well keeps the check from resting on state held open by the first
  // run.
  engine::PlayerPrefs::Close();
  StartAgreementPlane* next = StartAgreementPlane::Instance();
  ASSERT_NE(next, nullptr);
  // The new panel has not been shown in this run, so only the stored count can stop it below.
  EXPECT_FALSE(next->haveShow);
  next->Show(DefaultGameConfig{});
  // One frame more than Show needs, so a late appearance would be noticed too.
  StepFrames(2);
  EXPECT_FALSE(next->Allobj->activeSelf());
}

TEST_F(ConsentPanelTest, RefusingRecordsAQuitOneSecondOfRealTimeLaterEvenWhenPaused) {
  ShowNow();
  // A scale of 0 stops scaled game time, so the quit delay has to count unscaled time to finish.
  engine::Time::SetTimeScale(0.0f);
  TapOn(*panel->cancelBtn);
  EXPECT_EQ(tracker.events, (std::vector<std::string>{"StartAgreementPlaneCancelClick"}));
  StepSeconds(0.9);
  EXPECT_FALSE(engine::Application::quitRequested());
  EXPECT_TRUE(Shown()) << "the panel stays while the app quits";
  // 0.9 s was still short of the one-second delay; 0.9 + 0.15 = 1.05 s is past it.
  StepSeconds(0.15);
  EXPECT_TRUE(engine::Application::quitRequested());
  // Refusing stores no agreement, so the panel is not held back at the next start.
  EXPECT_EQ(StartAgreementPlane::OpenAgreementCount(), 0);
}

TEST_F(ConsentPanelTest, EveryTapOnALinkOpensItsPageAndLeavesThePanelUp) {
  ShowNow();
  TapOn(*panel->xieyiBtn);
  // The same link is tapped twice to show that a page can be opened again while the panel stays
  // up.
  TapOn(*panel->xieyiBtn);
  TapOn(*panel->yinciBtn);
  EXPECT_EQ(tracker.events, (std::vector<std::string>{"StartAgreementPlaneUserAgreementClick",
                                                      "StartAgreementPlaneUserAgreementClick",
                                                      "StartAgreementPlanePrivacyPolicyClick"}));
  const auto calls = bridge->CallsTo(kWebView);
  // A fatal check, because the loop below indexes expected, which has exactly three entries.
  ASSERT_EQ(calls.size(), 3u);
  const auto* config = VexoGames::BuildTools::Config::AppConfig::Instance();
  ASSERT_NE(config, nullptr);
  struct Expected {
    std::string url, title;
  } expected[] = {{config->userAgreementUrl, "用户协议"},
                  {config->userAgreementUrl, "用户协议"},
                  {config->privacyPolicyUrl, "隐私政策"}};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    ASSERT_EQ(calls[i].args.size(), 2u);
    EXPECT_EQ(calls[i].args[0].As<std::string>(), expected[i].url);
    EXPECT_EQ(calls[i].args[1].As<std::string>(), expected[i].title);
  }
  EXPECT_TRUE(Shown());
}

TEST_F(ConsentPanelTest, AMissingWebViewIsLoggedAndThePanelGoesOn) {
  bridge->MakeClassMissing("cn.vexo.game.android.WebViewPlugin");
  std::vector<std::string> errors;
  // Declared after errors, which the handler captures by reference, so the subscription is
  // destroyed first.
  engine::Subscription listening = engine::Debug::logMessageReceived().Subscribe(
      [&](const std::string& message, const std::string&, engine::LogType type) {
        if (type == engine::LogType::Error || type == engine::LogType::Exception) errors.push_back(message);
      });
  ShowNow();
  TapOn(*panel->yinciBtn);
  // Stops collecting before the checks, so the count covers only showing the panel and the tap.
  listening.Reset();
  EXPECT_EQ(errors.size(), 1u);
  // The click is still tracked although the page could not be opened.
  EXPECT_EQ(tracker.events, (std::vector<std::string>{"StartAgreementPlanePrivacyPolicyClick"}));
  EXPECT_TRUE(Shown());
}

TEST(ConsentTextTest, TheApplicationNameTakesThePlaceholdersPlace) {
  const std::u32string placeholder = engine::DecodeUtf8(StartAgreementPlane::Explanation("{0}"));
  // The text is decoded first because these characters take several bytes each in UTF-8; the size
  // counts code points, including the three of "{0}".
  EXPECT_EQ(placeholder.size(), 158u) << "both paragraphs and their two line breaks";
  EXPECT_EQ(placeholder.front(), U'\n');

  const std::string named = StartAgreementPlane::Explanation("弹球合合");
  EXPECT_NE(named.find("向您说明弹球合合软件的用户协议"), std::string::npos);
  const std::string unnamed = StartAgreementPlane::Explanation("");
  // An empty name leaves no gap or placeholder between the words around it.
  EXPECT_NE(unnamed.find("向您说明软件的用户协议"), std::string::npos);
  // 158 code points minus the three of "{0}" leaves 155.
  EXPECT_EQ(engine::DecodeUtf8(unnamed).size(), 155u);
}

}  // namespace
}  // namespace framework_testing
