/*
 * Checks how the registry turns a network name into an adapter, and what the debug adapter and the
 * show listener do with a show and its close. A name becomes a class name, and the constructor
 * registered under it builds the adapter. Callbacks then run through the listener's slots, and the
 * fixture's log and tracker record the side effects.
 */
#include <gtest/gtest.h>

#include "sdk/ad/AdAdapterRegistry.h"
#include "sdk/ad/DebugAdAdapter.h"
#include "sdk/ad/SimulatedAdAdapter.h"
#include "tests/sdk/ad/AdTestSupport.h"

namespace {

using VexoGames::ad::AdAdapterRegistry;
using VexoGames::ad::AdInfo;
using VexoGames::ad::AdShowListener;
using VexoGames::ad::TTListenerParams1;

class AdAdapterContract : public ad_testing::AdFixture {};

TEST_F(AdAdapterContract, NetworkNamesResolveByTheirCapitalisedClassNameOnly) {
  const struct {
    const char* adID;
    const char* className;
    bool found;
  } cases[] = {
      {"debug", "DebugAdAdapter", true},
      {"Debug", "DebugAdAdapter", true},
      {"debugx", "DebugxAdAdapter", false},
      {"DEBUG", "DEBUGAdAdapter", false},
      {"", "AdAdapter", false},
      {"simulated", "SimulatedAdAdapter", true},
  };
  for (const auto& c : cases) {
    // Only the first letter is raised and the rest stays as given: "debug" and "Debug" both give
    // DebugAdAdapter, while "DEBUG" gives DEBUGAdAdapter, which finds nothing. An empty name
    // leaves the bare suffix.
    EXPECT_EQ(AdAdapterRegistry::ClassNameFor(c.adID), c.className) << c.adID;
    auto adapter = AdAdapterRegistry::ForNetwork(c.adID);
    EXPECT_EQ(adapter != nullptr, c.found) << c.adID;
  }
  // The cast checks the concrete type, since the table above would accept a non-null adapter of
  // the wrong class.
  EXPECT_NE(dynamic_cast<DebugAdAdapter*>(AdAdapterRegistry::ForNetwork("debug").get()), nullptr);
  // Every lookup builds a fresh adapter.
  EXPECT_NE(AdAdapterRegistry::ForNetwork("debug"), AdAdapterRegistry::ForNetwork("debug"));
}

TEST_F(AdAdapterContract, ARegisteredConstructorThatThrowsYieldsNoAdapter) {
  AdAdapterRegistry::Register("BrokenAdAdapter", []() -> std::unique_ptr<VexoGames::ad::IAdAdapter> {
    throw std::runtime_error("no SDK");
  });
  // The exception stops inside ForNetwork: the caller gets null and the reason goes to the log as
  // an error.
  EXPECT_EQ(AdAdapterRegistry::ForNetwork("broken"), nullptr);
  EXPECT_TRUE(log.Has("no SDK", engine::LogType::Error));
  // Takes the entry out again, so that later tests in this process do not find it.
  AdAdapterRegistry::Unregister("BrokenAdAdapter");
}

TEST_F(AdAdapterContract, DebugRewardClosesAtOnceWithTheRewardPlacementAndSendsItsEvent) {
  DebugAdAdapter debug;
  auto config = ad_testing::Network("debug");
  config.rewardID = "rv-1";
  debug.init("app", "key", config);
  EXPECT_TRUE(log.Has("init debug ad!"));
  EXPECT_EQ(debug.getConfig()->rewardID, "rv-1");

  std::vector<std::string> closes;
  auto listener = std::make_shared<AdShowListener>();
  listener->onCloseListener += [&](const std::string& codeID, const std::optional<AdInfo>& info) {
    closes.push_back(codeID + (info ? "+info" : ""));
  };
  debug.showRewardVideo(listener, "shop");
  // The close has already arrived when showRewardVideo returns. It carries the configured
  // rewardID, not the "shop" passed in, and no AdInfo, hence no "+info" here and no price line
  // below.
  EXPECT_EQ(closes, std::vector<std::string>{"rv-1"});
  EXPECT_TRUE(log.Has("show debug reward ad!"));
  EXPECT_TRUE(log.Has("AdShowListener onClose onClose codeID:rv-1"));
  EXPECT_FALSE(log.Has("price +++"));
  // Straight to the own report tracker: the other trackers never see it.
  EXPECT_EQ(tracked.Count("DebugReward"), 0);

  // No listener: it logs, tracks and returns.
  debug.showRewardVideo(nullptr, "shop");
  // One line from the show with a listener and one from the show without.
  EXPECT_EQ(log.Count("show debug reward ad!"), 2);
  EXPECT_TRUE(debug.canShowRewardAd() && debug.canShowInterstitialAd() && debug.canShowImageInterstitialAd());
}

TEST_F(AdAdapterContract, CloseWithAdInfoLogsThePriceLineAndCallablesRunInTheOrderAdded) {
  std::vector<int> order;
  TTListenerParams1 slot;
  slot += [&](const std::string&) { order.push_back(1); };
  slot += [&](const std::string&) { order.push_back(2); };
  slot("x");
  EXPECT_EQ(order, (std::vector<int>{1, 2}));

  auto listener = std::make_shared<AdShowListener>();
  // The close needs no callable in the slot to write its log line. The line joins the second and
  // third AdInfo values, 0.0125 and src-7, with no separator between them.
  listener->onClose("c", AdInfo(12.5, 0.0125, "src-7"));
  EXPECT_TRUE(log.Has("price +++0.0125ad_source_id +++src-7"));
}

}  // namespace
