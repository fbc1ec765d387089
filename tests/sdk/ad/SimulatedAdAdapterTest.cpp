/*
 * Runs the simulated ad adapter on stepped game time and compares the order of its callbacks with
 * the expected story of an ad: loaded, shown, perhaps rewarded, closed. Journal supplies the
 * listeners and writes one line per callback, so a wrong order, a repeat or an omission shows in a
 * single comparison. The tests move outward from settings parsing to the adapter alone, a replaced
 * overlay, the ad manager and finally the window panel. The overlay is shared by the whole
 * process, so the fixture removes it after each test.
 */
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "sdk/ad/AdManager.h"
#include "sdk/ad/SimulatedAdAdapter.h"
#include "sdk/ad/SimulatedAdWindowOverlay.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "tests/sdk/ad/AdTestSupport.h"

namespace {

using VexoGames::ad::AdInfo;
using VexoGames::ad::AdLoadListener;
using VexoGames::ad::AdShowListener;
using VexoGames::ad::SimulatedAdAdapter;
using VexoGames::ad::SimulatedAdOverlay;
using VexoGames::ad::SimulatedAdView;

// Every outcome a listener pair heard, in order.
struct Journal {
  std::vector<std::string> lines;
  // The callbacks hold a plain pointer to this journal, so it has to stay in place for as long as
  // a listener can fire.
  std::shared_ptr<AdLoadListener> Load() {
    auto l = std::make_shared<AdLoadListener>();
    l->onSuccessListener += [this](const std::string& code) { lines.push_back("loaded " + code); };
    l->onErrorListener +=
        [this](const std::string& code, const std::string&) { lines.push_back("load failed " + code); };
    return l;
  }
  std::shared_ptr<AdShowListener> Show() {
    auto l = std::make_shared<AdShowListener>();
    l->onAdShowListener += [this](const std::string&) { lines.push_back("shown"); };
    l->onCompleteListener += [this](const std::string&) { lines.push_back("reward"); };
    l->onErrorListener += [this](const std::string&, const std::string&) { lines.push_back("failed"); };
    l->onCloseListener += [this](const std::string&, const std::optional<AdInfo>& info) {
      // std::to_string writes six decimals, so an ecpm of 20 appears as 20.000000. A close without
      // AdInfo gives the bare word.
      lines.push_back(info ? "closed " + info->ad_source_id + " " + std::to_string(info->ecpm) : "closed");
    };
    return l;
  }
};

class SimulatedAdAdapterTest : public ad_testing::AdFixture {
 protected:
  // The overlay is static, so one left behind would present the ads of the next test.
  ~SimulatedAdAdapterTest() override { SimulatedAdAdapter::SetOverlay(nullptr); }
  SimulatedAdAdapter& Make(const std::string& extraInfo) {
    auto config = ad_testing::Network("simulated");
    config.extraInfo = extraInfo;
    // This price comes back as the ecpm in the close callback, which is the 20.000000 the journals
    // expect.
    config.defaultRewardPrice = 20;
    adapter.init(config.appID, config.appKey, config);
    return adapter;
  }
  SimulatedAdAdapter adapter;
  Journal journal;
};

TEST_F(SimulatedAdAdapterTest, SettingsComeFromExtraInfoAndWrongValuesKeepTheDefaults) {
  // Empty text means defaults without a warning, while text that is not JSON means defaults with
  // one. In the last row the probability 3 lies above 1 and "soon" is not a number, so both
  // settings return to their defaults, 0 and 1.
  const struct {
    const char* extraInfo;
    double loadSeconds, failure, rewardSeconds;
    bool warned;
  } cases[] = {
      {"", 1, 0, 15, false},
      {R"({"loadSeconds": 2.5, "loadFailProbability": 0.25, "rewardSeconds": 30})", 2.5, 0.25, 30, false},
      {"not json", 1, 0, 15, true},
      {R"({"loadFailProbability": 3, "loadSeconds": "soon"})", 1, 0, 15, true},
  };
  for (const auto& c : cases) {
    // The log keeps the warnings of earlier rows, so each row is judged by whether the count grew.
    const int warningsBefore = log.Count("SimulatedAdAdapter", engine::LogType::Warning);
    const auto s = SimulatedAdAdapter::ParseSettings(c.extraInfo);
    EXPECT_EQ(s.loadSeconds, c.loadSeconds) << c.extraInfo;
    EXPECT_EQ(s.loadFailProbability, c.failure) << c.extraInfo;
    EXPECT_EQ(s.rewardSeconds, c.rewardSeconds) << c.extraInfo;
    EXPECT_EQ(log.Count("SimulatedAdAdapter", engine::LogType::Warning) > warningsBefore, c.warned)
        << c.extraInfo;
  }
}

TEST_F(SimulatedAdAdapterTest, ALoadTakesItsTimeAndThenTheAdPlaysItsDurationAndRewards) {
  Make(R"({"loadSeconds": 2, "rewardSeconds": 5})");
  adapter.preloadRewardVideoAd(true, journal.Load(), false);
  // The steps stop 0.1 s before and 0.1 s after the two-second load, so frame rounding cannot
  // decide the result. The five-second ad below is measured the same way.
  StepSeconds(1.9);
  EXPECT_FALSE(adapter.canShowRewardAd());
  StepSeconds(0.2);
  EXPECT_TRUE(adapter.canShowRewardAd());
  EXPECT_EQ(journal.lines, std::vector<std::string>{"loaded simulated-reward"});

  adapter.showRewardVideo(journal.Show(), "p");
  // Showing uses the loaded ad up at once, not when it closes.
  EXPECT_FALSE(adapter.canShowRewardAd());
  StepSeconds(4.9);
  EXPECT_EQ(journal.lines.back(), "shown");
  StepSeconds(0.2);
  // The reward is reported before the close, so a listener already knows the outcome when the
  // close arrives.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"loaded simulated-reward", "shown", "reward",
                                                     "closed simulated 20.000000"}));
  // Shown once; a new load is needed.
  adapter.showRewardVideo(journal.Show(), "p");
  EXPECT_EQ(journal.lines.back(), "failed");
}

TEST_F(SimulatedAdAdapterTest, ACertainFailureFailsEveryLoad) {
  Make(R"({"loadSeconds": 0.5, "loadFailProbability": 1})");
  adapter.preloadInterstitialAd(1080, 1920, true, journal.Load(), false);
  // A load that is going to fail is still given time to run, here 1 s for a load of 0.5 s, and
  // ends in the error callback.
  StepSeconds(1);
  EXPECT_EQ(journal.lines, std::vector<std::string>{"load failed simulated-inter"});
  EXPECT_FALSE(adapter.canShowInterstitialAd());
}

// A window presenter whose close button the player presses before the end.
class ClosedEarly : public SimulatedAdOverlay {
 public:
  void Present(const SimulatedAdView& view, std::function<void(bool)> closed) override {
    // A copy is kept because the test reads the view after Present has returned.
    seen = view;
    // The answer comes from inside Present, before the show call returns, so the adapter must
    // already have reported "shown".
    closed(false);
    closed(false);  // a presenter that reports twice
  }
  SimulatedAdView seen;
};

TEST_F(SimulatedAdAdapterTest, ARewardedVideoClosedEarlyGrantsNoReward) {
  auto overlay = std::make_shared<ClosedEarly>();
  SimulatedAdAdapter::SetOverlay(overlay);
  Make(R"({"loadSeconds": 0})");
  adapter.preloadRewardVideoAd(true, nullptr, false);
  // A load of zero seconds still needs frames to finish. The null load listener above is accepted.
  StepFrames(2);
  adapter.showRewardVideo(journal.Show(), "p");
  // There is no reward line, the close still carries its AdInfo, and the second report from the
  // presenter adds nothing.
  EXPECT_EQ(journal.lines, (std::vector<std::string>{"shown", "closed simulated 20.000000"}));
  EXPECT_TRUE(overlay->seen.rewarded);
  EXPECT_EQ(overlay->seen.kind, "Rewarded video");
}

TEST_F(SimulatedAdAdapterTest, TheManagerShowsASimulatedRewardedVideoHeadlessToTheEnd) {
  auto config = std::make_shared<VexoGames::Config::DefaultGameConfig>();
  config->adLoadInterval = 0;
  auto network = ad_testing::Network("simulated");
  network.extraInfo = R"({"loadSeconds": 1, "rewardSeconds": 3})";
  auto& manager = *VexoGames::ad::AdManager::Instance();
  // No load is requested by the test: InitAd starts it, and the ad is ready after the network's
  // one second.
  manager.InitAd({network}, config);
  StepSeconds(1.1);
  ASSERT_TRUE(manager.canShowRewardAd(true));
  manager.ShowRewardBasedVideoWithKey(journal.Show(), "shop");
  StepSeconds(3.1);
  // Only the show listener writes here, giving shown, reward and closed. The size is asserted
  // first because the next line indexes into the list.
  ASSERT_EQ(journal.lines.size(), 3u);
  EXPECT_EQ(journal.lines[1], "reward");
  EXPECT_FALSE(manager.isShowReward);
}

TEST_F(SimulatedAdAdapterTest, TheWindowPanelCountsDownAndRewardsOnlyAClosePastTheEnd) {
  using VexoGames::ad::WindowAdOverlay;
  // Without a window the test builds the panels directly and presses their buttons itself.
  EXPECT_FALSE(WindowAdOverlay::HasWindow());
  std::vector<bool> closes;
  auto record = [&](bool watched) { closes.push_back(watched); };
  auto& early = WindowAdOverlay::BuildPanel({"simulated", "Rewarded video", "rv", 3, true}, record);
  StepSeconds(1);
  // One of the three seconds has passed, so two remain.
  EXPECT_EQ(early.countdown->text, "Reward in 2 s");
  early.closeButton->onClick.Invoke();
  early.closeButton->onClick.Invoke();  // a second press while it goes
  auto& late = WindowAdOverlay::BuildPanel({"simulated", "Rewarded video", "rv", 3, true}, record);
  StepSeconds(3.1);
  EXPECT_EQ(late.countdown->text, "Reward earned: close the ad");
  late.closeButton->onClick.Invoke();
  WindowAdOverlay::BuildPanel({"simulated", "Splash", "sp", 2, false}, record);
  // Nobody presses a button on the splash. It closes by itself after its two seconds and reports
  // true, although it carries no reward.
  StepSeconds(2.1);
  // The early panel reports false once despite two presses, then the late panel and the splash
  // each report true.
  EXPECT_EQ(closes, (std::vector<bool>{false, true, true}));
  // One more frame is stepped before looking, so that panels whose removal is deferred have gone.
  StepFrames(1);
  EXPECT_EQ(engine::GameObject::Find("SimulatedAd"), nullptr);
}

}  // namespace
