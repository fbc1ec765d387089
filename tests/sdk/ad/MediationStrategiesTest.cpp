/*
 * Drives the composite, percent and percent-each strategies against scripted fake networks and
 * checks which network ends up serving. The composite tries its networks in order, percent settles
 * on one weighted draw at Init, and percent-each draws among the ready networks for every show. A
 * test scripts its fakes through SetUp, calls Init, which builds the adapters through the
 * registry, and then makes requests. Results are read from the shared journal, the close and error
 * counters, the captured log and the tracked events.
 */
#include <cmath>
#include <map>

#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "sdk/ad/AdConstant.h"
#include "sdk/ad/CompositeAdAdapter.h"
#include "sdk/ad/PercentAdAdapter.h"
#include "sdk/ad/PercentEachAdAdapter.h"
#include "tests/sdk/ad/AdTestSupport.h"

namespace {

using ad_testing::FakeAdAdapter;
using ad_testing::Network;
using VexoGames::ad::AdConstant;
using VexoGames::ad::AdShowListener;
using VexoGames::ad::CompositeAdAdapter;
using VexoGames::ad::PercentAdAdapter;
using VexoGames::ad::PercentEachAdAdapter;
using VexoGames::Config::AdConfig;

class MediationStrategies : public ad_testing::AdFixture {
 protected:
  MediationStrategies() {
    // Only these four names get a factory, so a configuration for "nobody" is how the tests obtain
    // a network without an adapter.
    for (const char* name : {"alpha", "beta", "gamma", "delta"}) networks.Add(name);
  }
  // A listener that counts the outcomes it hears.
  std::shared_ptr<AdShowListener> Counting() {
    auto l = std::make_shared<AdShowListener>();
    // Both handlers capture the fixture, so the counters add up over every listener made in one
    // test, and a listener must not be called after the fixture is gone.
    l->onCloseListener +=
        [this](const std::string&, const std::optional<VexoGames::ad::AdInfo>&) { ++closes; };
    l->onErrorListener += [this](const std::string&, const std::string&) { ++errors; };
    return l;
  }

  ad_testing::FakeNetworks networks;
  int closes = 0, errors = 0;
};

TEST_F(MediationStrategies, GetAdapterFactoryBuildsTheStrategyOfEachLoadType) {
  using T = AdConstant::AdLoadType;
  EXPECT_NE(dynamic_cast<CompositeAdAdapter*>(AdConstant::GetAdapterFactory(T::NONE).get()), nullptr);
  EXPECT_NE(dynamic_cast<PercentAdAdapter*>(AdConstant::GetAdapterFactory(T::Percent).get()), nullptr);
  EXPECT_NE(dynamic_cast<CompositeAdAdapter*>(AdConstant::GetAdapterFactory(T::Composite).get()), nullptr);
  EXPECT_NE(dynamic_cast<PercentEachAdAdapter*>(AdConstant::GetAdapterFactory(T::PercentEach).get()),
            nullptr);
  // A load type given as the bare number 7 gets the composite, just as NONE does.
  EXPECT_NE(dynamic_cast<CompositeAdAdapter*>(AdConstant::GetAdapterFactory(static_cast<T>(7)).get()),
            nullptr);
}

TEST_F(MediationStrategies, CompositeShowsOnTheFirstReadyNetworkAndPreloadsEveryOneSwitchedOn) {
  // The script has to be set before Init, because it is applied at the moment the registry's
  // factory builds the adapter.
  networks.SetUp("beta", [](FakeAdAdapter& a) { a.rewardReady = true; });
  CompositeAdAdapter composite;
  auto configs = std::vector<AdConfig>{Network("alpha"), Network("beta")};
  configs[0].enableNative = configs[1].enableNative = true;
  EXPECT_EQ(composite.Init(configs)->size(), 2u);

  composite.showRewardVideo(Counting(), "p");
  // Alpha comes first but is not ready, so the show passes to beta, whose default script closes
  // the listener at once.
  EXPECT_EQ(networks.Calls("showRewardVideo"), std::vector<std::string>{"beta"});
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(composite.canShowRewardAd());
  composite.preloadRewardVideoAd(true, nullptr, false);
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd"), (std::vector<std::string>{"alpha", "beta"}));
  composite.showNative(0, 0, 10, 10, "p");
  composite.hideNative();
  // Native is switched on for both networks, yet only the first one is called, and the hide goes
  // to that same network.
  EXPECT_EQ(networks.Calls("showNative"), std::vector<std::string>{"alpha"});
  EXPECT_EQ(networks.Calls("hideNative"), std::vector<std::string>{"alpha"});
  EXPECT_EQ(composite.GetAdAdapter("beta"),
            static_cast<VexoGames::ad::IAdAdapter*>(&networks.adapter("beta")));
  // The composite stands for several networks at once, so it has no single configuration to answer
  // with.
  EXPECT_EQ(composite.getConfig(), nullptr);
}

TEST_F(MediationStrategies, CompositeImageInterstitialReadinessIgnoresTheSwitchButItsPreloadDoesNot) {
  networks.SetUp("alpha", [](FakeAdAdapter& a) { a.imageReady = true; });
  CompositeAdAdapter composite;
  auto config = Network("alpha");
  // With interstitials off but an image ID present, readiness still comes straight from the
  // adapter, while the preload is held back by the switch.
  config.enableInterstitial = false;
  config.imageInterstitialID = "img";
  composite.Init({config});
  EXPECT_TRUE(composite.canShowImageInterstitialAd());
  composite.preloadImageInterstitialAd(false);
  EXPECT_TRUE(networks.Calls("preloadImageInterstitialAd").empty());
}

TEST_F(MediationStrategies, AdaptersThatThrowOrAnswerNoConfigurationAreSkippedAndTheStrategyGoesOn) {
  // Each network drops out at a different step: alpha is ready but throws in its show, beta throws
  // when asked if it is ready, and gamma answers a null configuration during Init. Only delta can
  // complete the show.
  networks.SetUp("alpha", [](FakeAdAdapter& a) {
    a.rewardReady = true;
    a.throwing = {"showRewardVideo"};
  });
  networks.SetUp("beta", [](FakeAdAdapter& a) { a.throwing = {"canShowRewardAd"}; });
  networks.SetUp("gamma", [](FakeAdAdapter& a) { a.answerNoConfig = true; });
  networks.SetUp("delta", [](FakeAdAdapter& a) { a.rewardReady = true; });
  CompositeAdAdapter composite;
  composite.Init({Network("alpha"), Network("beta"), Network("gamma"), Network("delta")});
  EXPECT_EQ(composite._adAdapters.size(), 3u);  // gamma left out at Init
  EXPECT_TRUE(log.Has("AdAdapter without configuration left out [adID=gamma]", engine::LogType::Error));

  composite.showRewardVideo(Counting(), "p");
  // Alpha is listed although its show failed, because the fake writes the journal entry before it
  // throws.
  EXPECT_EQ(networks.Calls("showRewardVideo"), (std::vector<std::string>{"alpha", "delta"}));
  EXPECT_EQ(closes, 1);
  // A network's exception goes to the log and not to the listener, which hears a single outcome
  // for the whole request.
  EXPECT_EQ(errors, 0);
  EXPECT_TRUE(
      log.Has("AdAdapter alpha showRewardVideo failed: showRewardVideo broke", engine::LogType::Error));
  EXPECT_TRUE(log.Has("AdAdapter beta canShowRewardAd failed", engine::LogType::Error));
}

TEST_F(MediationStrategies, AShowThatNoNetworkTakesFailsTheRequest) {
  CompositeAdAdapter composite;
  // Alpha has an adapter but is not ready, and "nobody" has no adapter at all, so the walk ends
  // without a show and the listener gets exactly one error.
  composite.Init({Network("alpha"), Network("nobody")});
  EXPECT_TRUE(log.Has("AdAdapter is Null![adID=nobody]", engine::LogType::Error));
  composite.showRewardVideo(Counting(), "p");
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(networks.Calls("showRewardVideo").empty());
}

// Shares of a weighted draw over many draws of a seeded generator.
std::vector<double> Shares(const std::map<std::string, int>& counts, const std::vector<std::string>& names,
                           int draws) {
  std::vector<double> shares;
  // A name that was never drawn has no entry in the map; it gets a share of 0 here, where at()
  // would throw.
  for (const auto& n : names) shares.push_back(counts.count(n) ? counts.at(n) / double(draws) : 0.0);
  return shares;
}

TEST_F(MediationStrategies, PercentDrawsOneNetworkAtInitWithItsWeightsShare) {
  const std::vector<std::string> names = {"alpha", "beta", "gamma", "delta"};
  // The expected share is the weight divided by the sum of the weights: for {0, 3, 1} that is 0/4,
  // 3/4 and 1/4. A weight of 0 must never be drawn.
  const struct {
    std::vector<int> weights;
    std::vector<double> shares;
  } cases[] = {
      {{0, 3, 1}, {0, 0.75, 0.25}},
      {{1, 1}, {0.5, 0.5}},
      {{1, 2, 3, 4}, {0.1, 0.2, 0.3, 0.4}},
      {{5, 0, 0, 5}, {0.5, 0, 0, 0.5}},
  };
  constexpr int kDraws = 4000;
  // For a share of 0.5 over 4000 draws the standard deviation is about 0.008, so 0.03 leaves
  // nearly four deviations of room. Fewer draws would need a wider tolerance.
  constexpr double kTolerance = 0.03;
  for (const auto& c : cases) {
    // Seeding again for each case makes its draws repeatable and independent of the cases before
    // it.
    engine::Random::InitState(2024);
    std::vector<AdConfig> configs;
    for (std::size_t i = 0; i < c.weights.size(); ++i) configs.push_back(Network(names[i], c.weights[i]));
    std::map<std::string, int> chosen;
    for (int i = 0; i < kDraws; ++i) {
      // The draw happens inside Init, so every sample needs a new adapter. Init returns the
      // configurations in effect, here just the drawn one.
      PercentAdAdapter percent;
      auto inEffect = percent.Init(configs);
      ASSERT_TRUE(inEffect && inEffect->size() == 1);
      ++chosen[*inEffect->front().adID];
    }
    const auto shares = Shares(chosen, names, kDraws);
    for (std::size_t i = 0; i < c.shares.size(); ++i)
      EXPECT_NEAR(shares[i], c.shares[i], kTolerance) << "weight " << c.weights[i] << " of case " << i;
  }
  EXPECT_TRUE(log.Has("Initialize PercentAd success :beta"));
  const auto chose = tracked.Named("InitializePercentAd");
  ASSERT_FALSE(chose.empty());
  EXPECT_EQ(chose.front().params.size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test; the name after it depends on the draw.
  EXPECT_EQ(chose.front().params.front().rfind("ChoseAd=", 0), 0u);
}

TEST_F(MediationStrategies, PercentFailsWithoutAnyWeightAndServesNothingWithoutAnAdapter) {
  PercentAdAdapter none;
  // Weights that sum to 0 and an empty list both leave nothing to draw from. Init then returns no
  // list and tracks one error event for each attempt, which gives the count of 2 below.
  EXPECT_FALSE(none.Init({Network("alpha", 0), Network("beta", 0)}));
  EXPECT_FALSE(PercentAdAdapter().Init({}));
  EXPECT_TRUE(log.Has("Initialize PercentAd failed"));
  EXPECT_EQ(tracked.Count("InitializePercentAdError"), 2);

  PercentAdAdapter missing;
  // Init succeeds even when the drawn network has no adapter: the configuration stays available,
  // readiness is false, and a show ends in the listener's error.
  ASSERT_TRUE(missing.Init({Network("nobody")}));
  EXPECT_EQ(missing.getConfig()->adID, "nobody");
  EXPECT_FALSE(missing.canShowRewardAd());
  missing.showRewardVideo(Counting(), "p");
  EXPECT_EQ(errors, 1);
}

TEST_F(MediationStrategies, PercentEachDrawsAmongTheReadyNetworksForEveryShow) {
  networks.SetUp("alpha", [](FakeAdAdapter& a) { a.rewardReady = true; });
  networks.SetUp("beta", [](FakeAdAdapter& a) { a.rewardReady = true; });
  engine::Random::InitState(99);
  PercentEachAdAdapter each;
  each.Init({Network("alpha"), Network("beta")});
  // The draw is repeated for every show, so one adapter is enough for the whole sample. The
  // standard deviation of a 0.5 share over 2000 shows is about 0.011.
  constexpr int kShows = 2000;
  for (int i = 0; i < kShows; ++i) each.showRewardVideo(Counting(), "p");
  std::map<std::string, int> served;
  for (const auto& n : networks.Calls("showRewardVideo")) ++served[n];
  EXPECT_NEAR(served["alpha"] / double(kShows), 0.5, 0.03);
  EXPECT_NEAR(served["beta"] / double(kShows), 0.5, 0.03);
  EXPECT_EQ(closes, kShows);
  EXPECT_TRUE(log.Has("showRewardVideoavailCount2"));
  // With two ready networks of weight 1, both 0 and 1 have to turn up among the logged draws.
  EXPECT_TRUE(log.Has("showRewardVideoRandom0"));
  EXPECT_TRUE(log.Has("showRewardVideoRandom1"));
}

TEST_F(MediationStrategies, PercentEachWithNothingReadyFailsTheShowAndPreloadsEveryNetwork) {
  PercentEachAdAdapter each;
  auto off = Network("beta");
  off.enableReward = false;
  each.Init({Network("alpha"), off});
  each.showRewardVideo(Counting(), "p");
  EXPECT_TRUE(log.Has("showRewardVideoavailCount0"));
  // Alpha is not ready and beta has rewards switched off, so no candidate is left; the failure is
  // tracked once and reported to the listener once.
  EXPECT_EQ(tracked.Count("InitializePercentEachAdError"), 1);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(networks.Calls("showRewardVideo").empty());
  each.preloadRewardVideoAd(true, nullptr, false);
  // Beta is preloaded although its reward switch is off, so this strategy's preload does not
  // filter by the switch.
  EXPECT_EQ(networks.Calls("preloadRewardVideoAd"), (std::vector<std::string>{"alpha", "beta"}));
}

TEST_F(MediationStrategies, PercentEachKeepsTheWeightsOfTheNetworksThatHaveAdaptersInOrder) {
  PercentEachAdAdapter each;
  each.Init({Network("alpha", 2), Network("nobody", 5), Network("gamma", 7)});
  ASSERT_EQ(each._adAdapters.size(), 2u);
  // Weights and adapters are matched by index, so the weight 5 of "nobody" must go together with
  // its missing adapter. If it stayed, index 1 would pair gamma with 5 instead of 7.
  EXPECT_EQ(each.weights, (std::vector<int>{2, 7}));
  EXPECT_EQ(each._adAdapters[1].get(), static_cast<VexoGames::ad::IAdAdapter*>(&networks.adapter("gamma")));
}

TEST_F(MediationStrategies, PercentEachDrawsAgainWhenTheDrawnNetworkFailsItsShow) {
  networks.SetUp("alpha", [](FakeAdAdapter& a) {
    a.rewardReady = true;
    a.throwing = {"showRewardVideo"};
  });
  networks.SetUp("beta", [](FakeAdAdapter& a) { a.rewardReady = true; });
  PercentEachAdAdapter each;
  // Alpha holds 1000 of the 1001 shares, so the first draw almost surely hits the network that
  // throws. The checks also hold if beta is drawn first, since they look only at the last show and
  // the final outcome.
  each.Init({Network("alpha", 1000), Network("beta", 1)});
  each.showRewardVideo(Counting(), "p");
  EXPECT_EQ(networks.Calls("showRewardVideo").back(), "beta");
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(errors, 0);
}

}  // namespace
