#include <atomic>
#include <chrono>
#include <latch>
#include <thread>

#include <gtest/gtest.h>

#include "engine/native/DesktopBridge.h"
#include "engine/native/RecordingBridge.h"
#include "sdk/ad/AdManager.h"
#include "sdk/ad/AdStartup.h"
#include "sdk/ad/ReenterAd.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "tests/sdk/ad/AdTestSupport.h"

namespace {

using ad_testing::FakeAdAdapter;
using VexoGames::ad::AdInfo;
using VexoGames::ad::AdManager;
using VexoGames::ad::AdShowListener;
using VexoGames::ad::AdShowListenerPtr;

class AdCallbackThreads : public ad_testing::AdFixture {
 protected:
  AdCallbackThreads() {
    networks.Add("alpha");
    networks.SetUp("alpha", [this](FakeAdAdapter& a) {
      a.rewardReady = true;
      a.onShow = [this](const std::string&, AdShowListenerPtr l) { adapterSide = l; };
    });
    config->adLoadInterval = 0;
  }
  // Frames until the other threads are done; bounded by wall time, since a loaded machine may hold them
  // back for any number of quick frames.
  void StepUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      StepFrames(1);
      std::this_thread::yield();
    }
  }

  ad_testing::FakeNetworks networks;
  std::shared_ptr<VexoGames::Config::DefaultGameConfig> config =
      std::make_shared<VexoGames::Config::DefaultGameConfig>();
  AdShowListenerPtr adapterSide;  // written on the main thread, before the native threads start
};

// A network SDK that reports on threads of its own, more than once, while the game keeps running.
TEST_F(AdCallbackThreads, CallbacksFromNativeThreadsReachTheHostOnceOnTheMainThread) {
  AdManager& manager = *AdManager::Instance();
  manager.InitAd({ad_testing::Network("alpha")}, config);

  const auto mainThread = std::this_thread::get_id();
  // Touched only by the host's callables.
  int closes = 0, rewards = 0, offMain = 0;
  auto host = std::make_shared<AdShowListener>();
  host->onCompleteListener += [&](const std::string&) {
    ++rewards;
    offMain += std::this_thread::get_id() != mainThread;
  };
  host->onCloseListener += [&](const std::string&, const std::optional<AdInfo>&) {
    ++closes;
    offMain += std::this_thread::get_id() != mainThread;
  };
  manager.ShowRewardBasedVideoWithKey(host, "p");
  ASSERT_TRUE(adapterSide);

  constexpr int kThreads = 4;
  std::latch start(kThreads + 1);
  std::atomic<int> finished{0};
  std::vector<std::thread> sdkThreads;
  for (int t = 0; t < kThreads; ++t)
    sdkThreads.emplace_back([&, listener = adapterSide] {
      start.arrive_and_wait();
      for (int i = 0; i < 50; ++i) listener->onComplete("rv");
      listener->onClose("rv", AdInfo(30, 0.03, "net"));
      listener->onClose("rv", AdInfo(30, 0.03, "net"));
      ++finished;
    });
  start.arrive_and_wait();
  StepUntil([&] { return finished == kThreads; });
  for (auto& t : sdkThreads) t.join();
  StepFrames(3);

  EXPECT_EQ(offMain, 0);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(manager.isShowReward);
}

TEST_F(AdCallbackThreads, ForegroundReturnsFromANativeThreadAskForOneSplashOnTheMainThread) {
  auto bridge = std::make_shared<engine::RecordingBridge>();
  auto previous = engine::NativeBridge::SetCurrent(bridge);
  ad_testing::ManualWallClock clock;  // read by showSplash, on the main thread only

  auto network = ad_testing::Network("alpha");
  network.enableSplash = network.enableReenterAd = true;
  AdManager::Instance()->InitAd({network}, config);
  StepFrames(2);  // ReenterAd starts and registers its listener
  const auto registered = bridge->CallsTo("cn.vexo.game.android.MyApplication.setStateListener");
  ASSERT_EQ(registered.size(), 1u);
  auto listener = registered[0].args.at(0).AsProxy();
  ASSERT_TRUE(listener);
  EXPECT_EQ(networks.Calls("showSplash").size(), 1u);  // the one at InitAd

  clock.Advance(std::chrono::minutes(4));
  // Two returns to the foreground from the native side, landing in the same frame's drain.
  std::thread native([listener] {
    listener->Invoke("onForeground", {});
    listener->Invoke("onForeground", {});
  });
  native.join();
  EXPECT_EQ(networks.Calls("showSplash").size(), 1u);  // nothing ran off the main thread
  StepFrames(2);
  EXPECT_EQ(networks.Calls("showSplash").size(), 2u);  // the second was too early
  EXPECT_TRUE(log.Has("SplashApplicationStateListener onForeground"));

  engine::NativeBridge::SetCurrent(previous);
}

TEST_F(AdCallbackThreads, OnTheDesktopRegainingTheWindowsFocusIsAReturnToTheForeground) {
  auto bridge = std::make_shared<engine::DesktopBridge>();
  VexoGames::ad::RegisterDesktopHandlers(bridge);
  auto previous = engine::NativeBridge::SetCurrent(bridge);
  ad_testing::ManualWallClock clock;

  auto network = ad_testing::Network("alpha");
  network.enableSplash = network.enableReenterAd = true;
  AdManager::Instance()->InitAd({network}, config);
  StepFrames(2);
  clock.Advance(std::chrono::minutes(5));
  engine().SetFocus(false);
  engine().SetFocus(true);  // onForeground on the bridge's native thread, then a post to the main thread
  StepUntil([&] { return networks.Calls("showSplash").size() == 2; });
  EXPECT_EQ(networks.Calls("showSplash").size(), 2u);

  engine::NativeBridge::SetCurrent(previous);
}

}  // namespace
