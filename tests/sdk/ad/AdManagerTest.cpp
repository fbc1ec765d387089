/*
 * Drives the AdManager singleton over fake networks and checks what the host's listener, the
 * tracker, the log and PlayerPrefs see. Init passes the configurations and a shared game config to
 * InitAd, which builds a strategy over the fake adapter. A show request hands that adapter a
 * listener from the manager, which `script` keeps or answers, and its callbacks travel back
 * through the manager to the host's listener and hooks. Tests set `script` before the show and the
 * app config before Init, because those calls read them.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "sdk/ad/AdManager.h"
#include "sdk/ad/CompositeAdAdapter.h"
#include "sdk/ad/PercentAdAdapter.h"
#include "sdk/ad/PercentEachAdAdapter.h"
#include "sdk/ad/ReenterAd.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "tests/sdk/ad/AdTestSupport.h"

namespace {

using ad_testing::FakeAdAdapter;
using ad_testing::Network;
using VexoGames::ad::AdInfo;
using VexoGames::ad::AdManager;
using VexoGames::ad::AdShowListener;
using VexoGames::ad::AdShowListenerPtr;
using VexoGames::Config::AdConfig;
using VexoGames::Config::DefaultGameConfig;

// What the host's listener heard.
struct Counts {
  // The case tables fill these by name, as in {.closes = 1, .rewards = 1}; the names must keep
  // this order there, and the ones left out stay 0.
  int closes = 0, dismisses = 0, errors = 0, rewards = 0, shows = 0;
  // Counts the ways a request can end; a reward or a start does not end it.
  int outcomes() const { return closes + dismisses + errors; }
};
// Listener() writes closes and dismisses to `order`, and tests add lines from their hooks to see
// who ran first.
struct Heard : Counts {
  std::vector<std::string> order;
};

class AdManagerTest : public ad_testing::AdFixture {
 protected:
  AdManagerTest() {
    networks.Add("alpha");
    networks.SetUp("alpha", [this](FakeAdAdapter& a) {
      // Ready for all three kinds, so a show reaches the adapter unless a test takes readiness
      // away.
      a.rewardReady = a.interstitialReady = a.imageReady = true;
      a.onShow = [this](const std::string&, AdShowListenerPtr l) {
        // Reads `script` at the time of the show, so a test can set or replace it after Init.
        if (script) script(l);
      };
    });
  }
  // The manager gets the same DefaultGameConfig object the test holds, so a field changed after
  // Init still takes effect, as the preload chain test uses. Calling Init again in one test sets
  // up the same singleton anew.
  AdManager& Init(std::vector<AdConfig> configs = {Network("alpha")}) {
    AdManager& m = *AdManager::Instance();
    m.InitAd(configs, config);
    return m;
  }
  FakeAdAdapter& alpha() { return networks.adapter("alpha"); }
  // With splashes on, InitAd shows the first at once; the next one shows only once `gap` has passed.
  void ExpectSplashesApart(std::chrono::seconds gap) {
    // Stands in before Init, so the first splash is already timed by the clock the test moves. For
    // a gap of 3 minutes the second request comes at 179 seconds and must be refused, the third at
    // 180 and must show, which makes the limit inclusive.
    ad_testing::ManualWallClock clock;
    config->adLoadInterval = 0;
    auto network = Network("alpha");
    network.enableSplash = true;
    AdManager& m = Init({network});
    EXPECT_EQ(networks.Calls("showSplash").size(), 1u) << "at InitAd";
    EXPECT_TRUE(m.isFirstShowSplash);
    clock.Advance(gap - std::chrono::seconds(1));
    m.showSplash();
    EXPECT_EQ(networks.Calls("showSplash").size(), 1u) << "a second before the gap";
    clock.Advance(std::chrono::seconds(1));
    m.showSplash();
    EXPECT_EQ(networks.Calls("showSplash").size(), 2u);
  }
  // The callables hold `h` by reference, so the Heard must outlive the last callback made through
  // the listener.
  AdShowListenerPtr Listener(Heard& h) {
    auto l = std::make_shared<AdShowListener>();
    l->onCloseListener += [&h](const std::string&, const std::optional<AdInfo>&) {
      ++h.closes;
      h.order.push_back("host close");
    };
    l->onDissmissListener += [&h](const std::string&) {
      ++h.dismisses;
      h.order.push_back("host dismiss");
    };
    l->onErrorListener += [&h](const std::string&, const std::string&) { ++h.errors; };
    l->onCompleteListener += [&h](const std::string&) { ++h.rewards; };
    l->onAdShowListener += [&h](const std::string&) { ++h.shows; };
    return l;
  }
  // Cuts the prefix from the second parameter by length alone, so "numCount=2" gives "2". at(1)
  // throws if an event has no second parameter.
  std::vector<std::string> NumCounts(const std::string& event) const {
    std::vector<std::string> found;
    for (const auto& e : tracked.Named(event))
      found.push_back(e.params.at(1).substr(std::string("numCount=").size()));
    return found;
  }

  ad_testing::FakeNetworks networks;
  std::shared_ptr<DefaultGameConfig> config = std::make_shared<DefaultGameConfig>();
  // What the network does with a show; nothing by default (the ad is still loading its callbacks).
  std::function<void(AdShowListenerPtr)> script;
};

TEST_F(AdManagerTest, TheStrategyFollowsTheLoadTypeThenThePercentSwitch) {
  // The first row sets both keys and shows that the load type wins over the switch; the next two
  // leave it out, so the switch decides.
  const struct {
    const char* appConfig;
    const char* strategy;
  } cases[] = {
      {R"("adLoadType": "Composite", "isPercentADChose": true)", "composite"},
      {R"("isPercentADChose": true)", "percent"},
      {R"("isPercentADChose": false)", "composite"},
      {R"("adLoadType": "PercentEach")", "percentEach"},
      {R"("adLoadType": "Percent")", "percent"},
  };
  for (const auto& c : cases) {
    // Written before Init, since InitAd picks the strategy.
    WriteAppConfig(c.appConfig);
    AdManager& m = Init();
    std::string built = dynamic_cast<VexoGames::ad::CompositeAdAdapter*>(m.adAdapterInstance) ? "composite"
                        : dynamic_cast<VexoGames::ad::PercentAdAdapter*>(m.adAdapterInstance) ? "percent"
                        : dynamic_cast<VexoGames::ad::PercentEachAdAdapter*>(m.adAdapterInstance)
                            ? "percentEach"
                            : "none";
    EXPECT_EQ(built, c.strategy) << c.appConfig;
  }
}

TEST_F(AdManagerTest, AFailedStrategyLeavesNoAdapterAndStoresNothing) {
  WriteAppConfig(R"("adLoadType": "Percent")");
  AdManager& m = Init({Network("alpha", 0)});
  EXPECT_EQ(m.adAdapterInstance, nullptr);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(AdManager::SAVE_CONFIG_NAME));
  // Tracking is asked for here, yet without an adapter the answer is false and no event goes out.
  EXPECT_FALSE(m.canShowRewardAd(true));
  EXPECT_TRUE(tracked.Named("CanShowReward").empty());
}

TEST_F(AdManagerTest, ReadinessRunsCountEqualAnswersInARow) {
  AdManager& m = Init();
  // An equal answer adds one to the run and a changed one starts again at 1, so true, true, false,
  // false, false reads 1, 2, 1, 2, 3.
  for (bool answer : {true, true, false, false, false}) {
    alpha().rewardReady = answer;
    EXPECT_EQ(m.canShowRewardAd(true), answer);
  }
  EXPECT_EQ(NumCounts("CanShowReward"), (std::vector<std::string>{"1", "2", "1", "2", "3"}));
  // Index 2 is the first false answer, where the run starts again.
  EXPECT_EQ(tracked.Named("CanShowReward")[2].params[0], "canShow=False");

  // A very first answer of false also counts 1.
  alpha().highPrice = false;
  // The high-price check keeps a run of its own: it starts at 1 although the reward run above
  // stands at 3.
  m.canShowHighRewardAdPrice(5, true);
  EXPECT_EQ(NumCounts("canShowHighReward"), std::vector<std::string>{"1"});
}

TEST_F(AdManagerTest, BothInterstitialKindsShareOneRun) {
  auto network = Network("alpha");
  network.imageInterstitialID = "img";
  AdManager& m = Init({network});
  // Both kinds answer true, so the second question continues the run of the first and gets 2,
  // though it is tracked under another event name.
  m.canShowInterstitialAd();
  m.canShowImageInterstitialAd();
  EXPECT_EQ(NumCounts("CanShowInterstitial"), std::vector<std::string>{"1"});
  EXPECT_EQ(NumCounts("CanShowImageInterstitial"), std::vector<std::string>{"2"});
}

TEST_F(AdManagerTest, UntrackedReadinessCountsButSendsNothingAndNeverPreloads) {
  config->preloadBeforeCheck = true;
  config->adLoadInterval = 0;
  AdManager& m = Init();
  // Init has already preloaded, so the checks compare with this count and not with zero.
  const auto preloads = networks.Calls("preloadRewardVideoAd").size();
  alpha().rewardReady = false;
  EXPECT_FALSE(m.isRewardReady());
  EXPECT_FALSE(m.canShowRewardAd(false));
  // Both untracked questions moved the run: isRewardReady made it 1 and canShowRewardAd(false)
  // made it 2.
  EXPECT_EQ(m.rewardShowCount, 2);
  EXPECT_TRUE(tracked.Named("CanShowReward").empty());
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd").size(), preloads);
  // Tracked, a false answer preloads first.
  m.canShowRewardAd(true);
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd").size(), preloads + 1);
}

TEST_F(AdManagerTest, ARewardedCloseRunsTheCallerThenTheHooksThenThePreloadAndClearsTheFlag) {
  config->preloadAdAfterClose = true;
  config->adLoadInterval = 0;
  AdManager& m = Init();
  Heard heard;
  AdShowListenerPtr pending;
  // Keeps the manager's listener without answering, so the test can look at the state while the ad
  // is up and close it by hand.
  script = [&](AdShowListenerPtr l) { pending = l; };
  m.SetRewardCloseAction([&] {
    // The hook notes the flag and the preload count as they stand when it runs. One preload, the
    // one from Init, proves that the preload after close has not happened yet.
    heard.order.push_back(m.isShowReward ? "hook, still showing" : "hook");
    heard.order.push_back("preloads so far " + std::to_string(networks.Calls("preloadRewardVideoAd").size()));
  });
  m.ShowRewardBasedVideoWithKey(Listener(heard), "shop");
  // The flag, the event and the stored counter are set by the request itself; the network has not
  // called back yet.
  EXPECT_TRUE(m.isShowReward);
  EXPECT_TRUE(AdManager::IsShowingFullScreenAd());
  EXPECT_EQ(tracked.Count("RewardVideo_ReqeustShow"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(AdManager::RewardShowCountKey), 1);

  pending->onClose("rv", AdInfo(20, 0.02, "src"));
  EXPECT_EQ(heard.order,
            (std::vector<std::string>{"host close", "hook, still showing", "preloads so far 1"}));
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd").size(), 2u);  // the preload after close
  EXPECT_FALSE(m.isShowReward);
  EXPECT_TRUE(log.Has("preload after close!"));
}

TEST_F(AdManagerTest, ADismissedRewardRunsOnlyTheCallerAndThePreload) {
  config->preloadAdAfterClose = true;
  config->adLoadInterval = 0;
  AdManager& m = Init();
  Heard heard;
  int hooks = 0;
  m.SetRewardCloseAction([&] { ++hooks; });
  // Answers inside the show call, so the flag has to end up cleared even when the ad ends before
  // the request returns.
  script = [](AdShowListenerPtr l) { l->onDissmiss("rv"); };
  m.ShowRewardBasedVideoWithKey(Listener(heard), "shop");
  EXPECT_EQ(heard.order, std::vector<std::string>{"host dismiss"});
  EXPECT_EQ(hooks, 0);
  // One preload from Init and one after the dismiss, although the close hook did not run.
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd").size(), 2u);
  EXPECT_FALSE(m.isShowReward);
}

// However the network calls back, the host hears one outcome and at most one reward.
TEST_F(AdManagerTest, EveryShowRequestEndsInExactlyOneOutcome) {
  using Steps = std::function<void(AdShowListenerPtr & adapterSide, engine::Engine & e)>;
  const struct {
    const char* what;
    Steps steps;
    Counts expected;
  } cases[] = {
      {"a close that comes twice",
       [](auto& l, auto&) { l->onClose("c", std::nullopt), l->onClose("c", std::nullopt); },
       {.closes = 1}},
      {"two rewards and a close",
       [](auto& l, auto&) { l->onComplete("c"), l->onComplete("c"), l->onClose("c", std::nullopt); },
       {.closes = 1, .rewards = 1}},
      {"a close, then an error",
       [](auto& l, auto&) { l->onClose("c", std::nullopt), l->onError("c", "late"); },
       {.closes = 1}},
      {"an error, then a close and a reward",
       [](auto& l, auto&) { l->onError("c", "broke"), l->onClose("c", std::nullopt), l->onComplete("c"); },
       {.errors = 1}},
      {"a dismiss, then a close",
       [](auto& l, auto&) { l->onDissmiss("c"), l->onClose("c", AdInfo()); },
       {.dismisses = 1}},
      {"no answer at all, then a late close",
       [](auto& l, engine::Engine& t) {
         // One second past the start limit the manager has ended the request with an error itself,
         // so the close that follows would be a second outcome and must be dropped.
         t.StepSeconds(AdManager::kShowStartTimeout + 1), l->onClose("c", std::nullopt);
       },
       {.errors = 1}},
      {"a start that never closes",
       [](auto& l, engine::Engine& t) { l->onAdShow("c"), t.StepSeconds(AdManager::kShowLongest + 1); },
       {.errors = 1, .shows = 1}},
      {"a close in a later frame",
       [](auto& l, engine::Engine& t) { t.StepFrames(30), l->onClose("c", std::nullopt); },
       {.closes = 1}},
  };
  // Ends the preload chains after their first pass, so the long time steps in the table set off no
  // more of them.
  config->adLoadInterval = 0;
  AdManager& m = Init();
  // The rows share one manager, so each must leave no ad showing; otherwise the next row's request
  // would be refused before it reached the adapter.
  for (const auto& c : cases) {
    Heard heard;
    AdShowListenerPtr adapterSide;
    script = [&](AdShowListenerPtr l) { adapterSide = l; };
    m.ShowRewardBasedVideoWithKey(Listener(heard), "p");
    // Proves that the request reached the network; the steps below call through this pointer.
    ASSERT_TRUE(adapterSide) << c.what;
    c.steps(adapterSide, engine());
    EXPECT_EQ(heard.closes, c.expected.closes) << c.what;
    EXPECT_EQ(heard.dismisses, c.expected.dismisses) << c.what;
    EXPECT_EQ(heard.errors, c.expected.errors) << c.what;
    EXPECT_EQ(heard.rewards, c.expected.rewards) << c.what;
    EXPECT_EQ(heard.shows, c.expected.shows) << c.what;
    EXPECT_FALSE(m.isShowReward) << c.what;
  }
}

TEST_F(AdManagerTest, RequestsThatNoNetworkCanTakeFailAtOnce) {
  // Asked before InitAd, so there is no adapter yet: both requests end in an error during the
  // call, and no request event is sent.
  Heard beforeInit;
  AdManager::Instance()->ShowRewardBasedVideoWithKey(Listener(beforeInit), "p");
  AdManager::Instance()->ShowInterstitialWithKey(Listener(beforeInit), "p");
  EXPECT_EQ(beforeInit.errors, 2);
  EXPECT_TRUE(tracked.Named("RewardVideo_ReqeustShow").empty());

  AdManager& m = Init();
  // Set after Init, so an adapter exists but has no ad. The request still ends in one error and
  // leaves no showing flag behind.
  alpha().rewardReady = false;
  Heard notReady;
  m.ShowRewardBasedVideoWithKey(Listener(notReady), "p");
  EXPECT_EQ(notReady.outcomes(), 1);
  EXPECT_EQ(notReady.errors, 1);
  EXPECT_FALSE(m.isShowReward);
}

TEST_F(AdManagerTest, AListenerReusedForASecondRequestIsNotEndedByTheFirstAdsLateCallbacks) {
  config->adLoadInterval = 0;
  AdManager& m = Init();
  Heard heard;
  auto shared = Listener(heard);
  std::vector<AdShowListenerPtr> adapterSides;
  // Each request gives the adapter a listener of its own, even though the host passes the same one
  // twice. Whether a request has ended is therefore known for each request and not for the host's
  // listener.
  script = [&](AdShowListenerPtr l) { adapterSides.push_back(l); };
  m.ShowRewardBasedVideoWithKey(shared, "first");
  adapterSides[0]->onClose("c", std::nullopt);
  m.ShowRewardBasedVideoWithKey(shared, "second");
  adapterSides[0]->onClose("c", std::nullopt);  // the first ad again, late
  // The late close neither reaches the host again nor clears the flag, which by now belongs to the
  // second request.
  EXPECT_EQ(heard.closes, 1);
  EXPECT_TRUE(m.isShowReward);
  adapterSides[1]->onComplete("c");
  adapterSides[1]->onClose("c", std::nullopt);
  EXPECT_EQ(heard.closes, 2);
  EXPECT_EQ(heard.rewards, 1);
  EXPECT_FALSE(m.isShowReward);
}

TEST_F(AdManagerTest, InterstitialShowsRunTheirHooksEventsAndCounters) {
  auto network = Network("alpha");
  network.imageInterstitialID = "img";
  AdManager& m = Init({network});
  int shows = 0, closes = 0;
  m.SetInterstitialShowAction([&] { ++shows; });
  m.SetInterstitialCloseAction([&] { ++closes; });
  script = [](AdShowListenerPtr l) { l->onClose("i", std::nullopt); };
  // Without a host listener the hooks, events and counters still run.
  m.ShowInterstitialWithKey(nullptr, "level end");
  m.ShowImageInterstitialWithKey(nullptr, "level end");
  // The two kinds share the show and close hooks, hence 2, while the events and stored counters
  // are kept apart, with 1 for each kind.
  EXPECT_EQ(shows, 2);
  EXPECT_EQ(closes, 2);
  EXPECT_EQ(tracked.Count("Interstitial_RequestShow"), 1);
  EXPECT_EQ(tracked.Count("ImageInterstitial_RequestShow"), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(AdManager::InterstitialShowCountKey), 1);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(AdManager::ImageInterstitialShowCountKey), 1);
  EXPECT_FALSE(m.isShowInterstitial);
}

TEST_F(AdManagerTest, FailingHooksAndCallerCallablesAreLoggedAndTheCloseGoesOn) {
  config->adLoadInterval = 0;
  AdManager& m = Init();
  int hooks = 0;
  m.SetRewardShowAction([] { throw std::runtime_error("show hook broke"); });
  m.SetRewardCloseAction([&] { ++hooks; });
  auto listener = std::make_shared<AdShowListener>();
  listener->onCloseListener +=
      [](const std::string&, const std::optional<AdInfo>&) { throw std::runtime_error("caller broke"); };
  // Closes inside the show call, so the request passes the broken show hook and then the broken
  // caller callable.
  script = [](AdShowListenerPtr l) { l->onClose("c", std::nullopt); };
  m.ShowRewardBasedVideoWithKey(listener, "p");
  EXPECT_TRUE(log.Has("show hook broke", engine::LogType::Error));
  EXPECT_TRUE(log.Has("caller broke", engine::LogType::Error));
  // The close hook runs after the caller's callable, so a count of 1 shows that the exception was
  // caught between them.
  EXPECT_EQ(hooks, 1);
  EXPECT_FALSE(m.isShowReward);
}

TEST_F(AdManagerTest, PreloadChainsRunAtOnceAndThenEveryIntervalOfGameTime) {
  config->adLoadInterval = 4;
  Init();
  EXPECT_EQ(networks.Calls("preloadInterstitialAd").size(), 1u);
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd").size(), 1u);
  // One call is journalled before it, hence index 1.
  EXPECT_EQ(networks.journal[1], "alpha.preloadInterstitialAd");  // the interstitial chain first
  // The first pass ran at 0 and the next is due at 4 seconds: at 3.9 nothing is new, and at 4.1
  // both chains have run twice.
  StepSeconds(3.9);
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd").size(), 1u);
  StepSeconds(0.2);
  EXPECT_EQ(networks.Calls("preloadInterstitialAd").size(), 2u);
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd").size(), 2u);
  StepSeconds(8);
  // Now at 12.1 seconds; the passes at 8 and 12 bring the count to 4.
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd").size(), 4u);
  // Game time: frozen while the time scale is 0.
  engine::Time::SetTimeScale(0);
  StepSeconds(8);
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd").size(), 4u);
  // Restored before the next steps, since the chains would otherwise stay frozen and the check
  // that they end would pass without a pass being run.
  engine::Time::SetTimeScale(1);
  // A pass that reads an interval of 0 ends the chain.
  config->adLoadInterval = 0;
  // Takes game time from 12.1 to 16.2, past the pass due at 16, which reads the new interval. The
  // count is taken after it, so the check holds whether or not that last pass preloads.
  StepSeconds(4.1);
  const auto last = networks.Calls("preloadRewardVideoAd").size();
  StepSeconds(20);
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd").size(), last);
}

TEST_F(AdManagerTest, WithIntervalZeroEachChainPreloadsOnce) {
  config->adLoadInterval = 0;
  Init();
  StepSeconds(30);
  EXPECT_EQ(networks.Calls("preloadInterstitialAd").size(), 1u);
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd").size(), 1u);
}

TEST_F(AdManagerTest, SplashesAreAtLeastReenterAdTimeMinutesApart) {
  // This test sets no loader source and leaves ReenterAdTime alone, and the spacing is then 3
  // minutes.
  ExpectSplashesApart(std::chrono::minutes(3));
}

TEST_F(AdManagerTest, SplashSpacingComesFromTheLoaderAHostStartedWhateverItsRecordType) {
  // A host's own record type, as its loader hands it out; the record given to InitAd does not count.
  struct HostRecord : DefaultGameConfig {
    int hostField = 0;
  };
  auto loaded = std::make_shared<HostRecord>();
  loaded->ReenterAdTime = 10;
  // Differs from the loader's 10 on purpose: if the record given to InitAd counted, a splash would
  // already show after 1 minute and the check at 9 minutes 59 seconds would fail.
  config->ReenterAdTime = 1;
  // The address of `loaded` names the owner of the source, and the same address must be given to
  // clear it.
  VexoGames::Config::GameConfigHelper::SetLoaderConfigSource(&loaded, [loaded] { return loaded; });
  // Clears the source however the test is left, by an exception too, so later tests do not read
  // this record. It is declared after `loaded` and so is destroyed before it.
  struct Forget {
    const void* owner;
    ~Forget() { VexoGames::Config::GameConfigHelper::ClearLoaderConfigSource(owner); }
  } forget{&loaded};
  ExpectSplashesApart(std::chrono::minutes(10));
}

TEST_F(AdManagerTest, TheForegroundListenerIsInstalledOnlyWithSplashAndReenterBothOn) {
  // The row that installs the listener comes last, because the rows share their singletons and a
  // listener left from it could spoil a later row.
  const struct {
    bool splash, reenter, installed;
  } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
  for (const auto& c : cases) {
    auto network = Network("alpha");
    network.enableSplash = c.splash;
    network.enableReenterAd = c.reenter;
    Init({network});
    // Asks IsInstantiated first, so Instance() is not called where no ReenterAd exists.
    const bool installed = VexoGames::ad::ReenterAd::IsInstantiated() &&
                           VexoGames::ad::ReenterAd::Instance()->StateListener() != nullptr;
    EXPECT_EQ(installed, c.installed) << c.splash << c.reenter;
  }
}

TEST_F(AdManagerTest, TheFirstConfigurationIsStoredAndAnUnreadableOneIsAbsent) {
  auto network = Network("alpha");
  network.appID = "topon-app";
  // Two networks go in, and the stored record must be the first.
  Init({network, Network("beta")});
  const auto stored = AdManager::LoadStoredConfig();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->adID, "alpha");
  EXPECT_EQ(stored->appID, "topon-app");

  // Replaces the stored text with something that does not parse: loading then returns nothing and
  // logs the failure instead of throwing.
  engine::PlayerPrefs::SetString(AdManager::SAVE_CONFIG_NAME, "{not json");
  EXPECT_FALSE(AdManager::LoadStoredConfig());
  EXPECT_TRUE(log.Has("解析本地广告配置出错"));
}

TEST_F(AdManagerTest, PreProcessShowsTheStoredSplashOnceThroughTheHostHook) {
  auto stored = Network("alpha");
  stored.enableSplash = true;
  stored.splashID = "sp";
  stored.app_id = "a";
  stored.slot_id = "s";
  stored.adsourceId = "src";
  AdManager::SaveConfig(stored);
  // InitAd is not called here: the splash comes from the record saved above and goes to the host's
  // hook, not to an adapter.
  AdManager& m = *AdManager::Instance();
  std::vector<std::string> calls;
  m.SetPreSplashAction([&](const std::string& splash, const std::string& app, const std::string& slot,
                           const std::string& source) { calls.push_back(splash + app + slot + source); });
  m.PreProcess();
  m.PreProcess();
  // The hook gets splashID, app_id, slot_id and adsourceId in this order, so "sp", "a", "s" and
  // "src" join to "spassrc". A single entry shows that the second PreProcess did nothing more.
  EXPECT_EQ(calls, std::vector<std::string>{"spassrc"});
  EXPECT_TRUE(m.isFirstShowSplash);
}

TEST_F(AdManagerTest, BannerFlagsFollowShowAndHideAndABannerWantedEarlyShowsAtInit) {
  AdManager& m = *AdManager::Instance();
  auto network = Network("alpha");
  network.enableBanner = true;
  // Set before Init, when there is no adapter to show a banner; Init then shows it once.
  m.SetNeedShowBanner(true);
  Init({network});
  EXPECT_EQ(networks.Calls("showBannerAd").size(), 1u);
  m.hideBanner();
  // Hiding clears the wish for a banner along with the showing flag.
  EXPECT_FALSE(m.isShowBanner || m.NeedShowBanner());
  EXPECT_EQ(networks.Calls("hideBanner").size(), 1u);
}

}  // namespace

TEST_F(AdManagerTest, AFullScreenRequestWhileAnotherAdShowsFailsAtOnceAndNeverReachesAnAdapter) {
  using Show = void (AdManager::*)(AdShowListenerPtr, const std::string&);
  const struct {
    const char* what;
    Show first, second;
  } cases[] = {
      {"reward over interstitial", &AdManager::ShowInterstitialWithKey,
       &AdManager::ShowRewardBasedVideoWithKey},
      {"interstitial over reward", &AdManager::ShowRewardBasedVideoWithKey,
       &AdManager::ShowInterstitialWithKey},
      {"image over interstitial", &AdManager::ShowInterstitialWithKey,
       &AdManager::ShowImageInterstitialWithKey},
      {"reward over reward", &AdManager::ShowRewardBasedVideoWithKey,
       &AdManager::ShowRewardBasedVideoWithKey},
  };
  config->adLoadInterval = 0;
  AdManager& m = Init();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<AdShowListenerPtr> adapterSides;
    script = [&](AdShowListenerPtr l) { adapterSides.push_back(l); };
    Heard first, second;
    (m.*c.first)(Listener(first), "p");
    ASSERT_EQ(adapterSides.size(), 1u);
    // Reports the start, so the second request meets an ad that is really on screen and not one
    // still waiting.
    adapterSides[0]->onAdShow("c");
    (m.*c.second)(Listener(second), "p");
    // The refusal comes during the call, and the adapter has still been asked for just one show.
    EXPECT_EQ(second.errors, 1);
    EXPECT_EQ(adapterSides.size(), 1u);
    EXPECT_TRUE(m.isShowReward || m.isShowInterstitial) << "the showing ad keeps its flag";

    adapterSides[0]->onClose("c", std::nullopt);
    EXPECT_EQ(first.closes, 1);
    EXPECT_FALSE(m.isShowReward || m.isShowInterstitial);
    m.ShowRewardBasedVideoWithKey(Listener(second), "p");  // once it closed, the next one goes to the network
    EXPECT_EQ(adapterSides.size(), 2u);
    // Closes this ad too, so the next row starts with nothing showing.
    adapterSides[1]->onClose("c", std::nullopt);
  }
  // An interstitial prepared for the host to show counts as showing too.
  ASSERT_NE(m.ShowInterstitialReady(nullptr, "p"), nullptr);
  // The interstitial prepared above has had no callback, yet it already blocks a second one: that
  // call returns null, tells its listener of one error and logs a warning.
  Heard ready;
  EXPECT_EQ(m.ShowInterstitialReady(Listener(ready), "p"), nullptr);
  EXPECT_EQ(ready.errors, 1);
  EXPECT_TRUE(log.Has("a full-screen ad is already showing", engine::LogType::Warning));
}
