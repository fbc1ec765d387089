/*
 * Tests the adapter that works through a list of placements instead of a list of networks. Its
 * init groups the placements by network, builds one adapter and one configuration record for each
 * network that can be found, and keeps the placements in order. Each preload call then loads a
 * single placement and moves on to the next. A stub network records the placement IDs it is asked
 * for, and the fixture keeps pointers to the stubs so that the tests can read them.
 */
#include <gtest/gtest.h>

#include "sdk/ad/QueueAdAdapter.h"
#include "tests/sdk/ad/AdTestSupport.h"

namespace {

using VexoGames::ad::AdLoadListenerPtr;
using VexoGames::ad::AdPlacementConfig;
using VexoGames::ad::AdShowListenerPtr;
using VexoGames::ad::AdType;
using VexoGames::ad::QueueAdAdapter;

// A network with a placement-level side, journalling the placements it is asked to load.
class PlacementNetwork : public VexoGames::ad::IQueueAdAdapter {
 public:
  // Filled only by the two preload overloads that take a placement ID. The overloads without one
  // do nothing, so an entry here proves that the queue used the placement-level side.
  std::vector<std::string> loads;
  const VexoGames::Config::AdConfig& config() const { return config_; }

  bool canShowReward(const std::string&) override { return false; }
  bool canShowInterstitial(const std::string&) override { return false; }
  void preloadRewardVideoAd(const std::string& placementID, AdLoadListenerPtr) override {
    loads.push_back("reward " + placementID);
  }
  void preloadInterstitialAd(const std::string& placementID, AdLoadListenerPtr) override {
    loads.push_back("inter " + placementID);
  }
  void showInterstitialAd(const std::string&, AdShowListenerPtr, const std::string&) override {}
  void showRewardVideo(const std::string&, AdShowListenerPtr, const std::string&) override {}

  void init(const std::string&, const std::string&, const VexoGames::Config::AdConfig& c) override {
    // Kept so that a test can inspect the record the queue put together from the placements.
    config_ = c;
  }
  void preloadRewardVideoAd(bool, AdLoadListenerPtr, bool) override {}
  void preloadInterstitialAd(int, int, bool, AdLoadListenerPtr, bool) override {}
  void hideBanner() override {}
  void showBannerAd(int, int, bool, AdShowListenerPtr) override {}
  void showInterstitialAd(AdShowListenerPtr, const std::string&) override {}
  void showRewardVideo(AdShowListenerPtr, const std::string&) override {}
  bool canShowRewardAd() override { return false; }
  bool canShowInterstitialAd() override { return false; }
  void showNative(float, float, float, float, const std::string&) override {}
  void hideNative() override {}
  void showSplash() override {}
  bool canShowHighInterstitialAdPrice(float) override { return false; }
  bool canShowHighRewardAdPrice(float) override { return false; }
  // Points into this object, so the answer is valid only as long as the adapter lives.
  const VexoGames::Config::AdConfig* getConfig() override { return &config_; }
  bool canShowImageInterstitialAd() override { return false; }
  void showImageInterstitialAd(AdShowListenerPtr, const std::string&) override {}
  void preloadImageInterstitialAd(bool) override {}

 private:
  VexoGames::Config::AdConfig config_;
};

class QueueAdAdapterTest : public ad_testing::AdFixture {
 protected:
  QueueAdAdapterTest() {
    for (const char* name : {"north", "south"}) {
      // The registry outlives the fixture while this factory captures it, so the destructor has to
      // unregister both names or a later lookup would use a dead fixture.
      VexoGames::ad::AdAdapterRegistry::Register(
          VexoGames::ad::AdAdapterRegistry::ClassNameFor(name),
          [this, name]() -> std::unique_ptr<VexoGames::ad::IAdAdapter> {
            auto a = std::make_unique<PlacementNetwork>();
            // The pointer does not own the stub. The adapter is handed to whoever asked the
            // registry, so the entry is good only while the queue in the test body exists.
            built[name] = a.get();
            return a;
          });
    }
  }
  ~QueueAdAdapterTest() override {
    // These are the names ClassNameFor makes from "north" and "south"; they must match the ones
    // registered above.
    VexoGames::ad::AdAdapterRegistry::Unregister("NorthAdAdapter");
    VexoGames::ad::AdAdapterRegistry::Unregister("SouthAdAdapter");
  }
  std::map<std::string, PlacementNetwork*> built;
};

TEST_F(QueueAdAdapterTest, PlacementsBuildOneRecordPerNetworkAndPreloadInTurn) {
  QueueAdAdapter queue;
  queue.init(2, 2,
             {{"north", "p1", AdType::REWARD_AD},
              {"north", "p2", AdType::REWARD_AD},
              {"south", "c", AdType::INTERSTITIAL},
              {"north", "p3", AdType::REWARD_AD},
              {"missing", "m", AdType::INTERSTITIAL}});
  // Five placements name three networks, but "missing" has no adapter, so two remain.
  ASSERT_EQ(queue._adAdapters.size(), 2u);
  EXPECT_TRUE(log.Has("AdAdapter is Null![adID=missing]", engine::LogType::Error));
  const auto& north = built.at("north")->config();
  // A network's placement IDs are joined with commas in list order, even though south's placement
  // stands between p2 and p3. The switches follow the ad types present: north has no interstitial
  // placement, so that one stays off.
  EXPECT_EQ(north.rewardID, "p1,p2,p3");
  EXPECT_TRUE(north.enableReward);
  EXPECT_FALSE(north.enableInterstitial);
  EXPECT_EQ(built.at("south")->config().interstitialID, "c");
  EXPECT_EQ(queue.getAdAdapter("south"), static_cast<VexoGames::ad::IAdAdapter*>(built.at("south")));

  // Three reward placements and four calls: the turn wraps round, and the fourth call loads p1
  // again.
  for (int i = 0; i < 4; ++i) queue.preloadRewardVideoAd(true, nullptr, false);
  EXPECT_EQ(built.at("north")->loads,
            (std::vector<std::string>{"reward p1", "reward p2", "reward p3", "reward p1"}));
  // The missing network's placement is skipped, and the turn still moves on.
  queue.preloadInterstitialAd(0, 0, true, nullptr, false);
  queue.preloadInterstitialAd(0, 0, true, nullptr, false);
  // The interstitial turn runs over c and m. Three calls visit c, m and c, and since m has no
  // adapter only two loads arrive.
  queue.preloadInterstitialAd(0, 0, true, nullptr, false);
  EXPECT_EQ(built.at("south")->loads, (std::vector<std::string>{"inter c", "inter c"}));
}

TEST_F(QueueAdAdapterTest, WithoutPlacementsAPreloadDoesNothingAndShowsFail) {
  QueueAdAdapter queue;
  queue.init(0, 0, {});
  queue.preloadRewardVideoAd(true, nullptr, false);
  // An empty list leaves the turn where it was, with no placement to move on to.
  EXPECT_EQ(queue.currentRewardLoadIndex, 0);
  // Readiness is answered with true even though nothing can be shown, so a caller learns of the
  // failure only through the listener's error.
  EXPECT_TRUE(queue.canShowRewardAd());
  int errors = 0;
  auto listener = std::make_shared<VexoGames::ad::AdShowListener>();
  listener->onErrorListener += [&](const std::string&, const std::string&) { ++errors; };
  queue.showRewardVideo(listener, "p");
  EXPECT_EQ(errors, 1);
}

}  // namespace
