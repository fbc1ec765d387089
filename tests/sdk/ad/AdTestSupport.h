#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/ad/AdAdapterRegistry.h"
#include "sdk/ad/AdClock.h"
#include "sdk/ad/IAdAdapter.h"
#include "sdk/config/core/SdkServices.h"
#include "sdk/config/records/AppConfig.h"
#include "sdk/tracking/DataTracker.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "tests/sdk/config/ConfigTestSupport.h"
#include "tests/support/ProcessState.h"

namespace ad_testing {

using VexoGames::ad::AdInfo;
using VexoGames::ad::AdLoadListenerPtr;
using VexoGames::ad::AdShowListener;
using VexoGames::ad::AdShowListenerPtr;
using VexoGames::Config::AdConfig;

// A network adapter a test scripts: readiness per kind, what a show does, which operations throw. Every call
// is written to the shared journal as "<adID>.<operation>".
class FakeAdAdapter : public VexoGames::ad::IAdAdapter {
 public:
  explicit FakeAdAdapter(std::vector<std::string>& journal) : journal_(journal) {}

  bool rewardReady = false, interstitialReady = false, imageReady = false, highPrice = false;
  bool answerNoConfig = false;
  std::set<std::string> throwing;  // operations that throw
  // What a show does with its listener; by default it closes at once without AdInfo.
  std::function<void(const std::string& kind, AdShowListenerPtr)> onShow = [](const std::string&,
                                                                              AdShowListenerPtr l) {
    if (l) l->onClose("code", std::nullopt);
  };

  const AdConfig& config() const { return config_; }

  void init(const std::string&, const std::string&, const AdConfig& config) override {
    config_ = config;
    Note("init");
  }
  void preloadRewardVideoAd(bool, AdLoadListenerPtr, bool) override { Note("preloadRewardVideoAd"); }
  void preloadInterstitialAd(int, int, bool, AdLoadListenerPtr, bool) override {
    Note("preloadInterstitialAd");
  }
  void hideBanner() override { Note("hideBanner"); }
  void showBannerAd(int, int, bool, AdShowListenerPtr) override { Note("showBannerAd"); }
  void showInterstitialAd(AdShowListenerPtr l, const std::string&) override {
    Note("showInterstitialAd");
    onShow("interstitial", std::move(l));
  }
  void showRewardVideo(AdShowListenerPtr l, const std::string&) override {
    Note("showRewardVideo");
    onShow("reward", std::move(l));
  }
  bool canShowRewardAd() override { return Note("canShowRewardAd"), rewardReady; }
  bool canShowInterstitialAd() override { return Note("canShowInterstitialAd"), interstitialReady; }
  void showNative(float, float, float, float, const std::string&) override { Note("showNative"); }
  void hideNative() override { Note("hideNative"); }
  void showSplash() override { Note("showSplash"); }
  bool canShowHighInterstitialAdPrice(float) override {
    return Note("canShowHighInterstitialAdPrice"), highPrice;
  }
  bool canShowHighRewardAdPrice(float) override { return Note("canShowHighRewardAdPrice"), highPrice; }
  const AdConfig* getConfig() override {
    if (throwing.count("getConfig")) throw std::runtime_error("getConfig broke");
    return answerNoConfig ? nullptr : &config_;
  }
  bool canShowImageInterstitialAd() override { return Note("canShowImageInterstitialAd"), imageReady; }
  void showImageInterstitialAd(AdShowListenerPtr l, const std::string&) override {
    Note("showImageInterstitialAd");
    onShow("image", std::move(l));
  }
  void preloadImageInterstitialAd(bool) override { Note("preloadImageInterstitialAd"); }

 private:
  void Note(const std::string& operation) {
    journal_.push_back(config_.adID.value_or("?") + "." + operation);
    if (throwing.count(operation)) throw std::runtime_error(operation + " broke");
  }
  std::vector<std::string>& journal_;
  AdConfig config_;
};

// Registers fake networks by name ("alpha" → "AlphaAdAdapter") and removes them again. Each lookup builds a
// fresh adapter; the test reaches the last one built for a network through adapter(name), and may shape it
// before Init through setUp(name, fn).
class FakeNetworks {
 public:
  ~FakeNetworks() {
    for (const auto& name : names_) VexoGames::ad::AdAdapterRegistry::Unregister(name);
  }
  void Add(const std::string& adID) {
    const std::string name = VexoGames::ad::AdAdapterRegistry::ClassNameFor(adID);
    names_.push_back(name);
    VexoGames::ad::AdAdapterRegistry::Register(name, [this, adID] {
      auto adapter = std::make_unique<FakeAdAdapter>(journal);
      if (auto it = setUp_.find(adID); it != setUp_.end()) it->second(*adapter);
      built_[adID] = adapter.get();
      return adapter;
    });
  }
  void SetUp(const std::string& adID, std::function<void(FakeAdAdapter&)> fn) {
    setUp_[adID] = std::move(fn);
  }
  FakeAdAdapter& adapter(const std::string& adID) { return *built_.at(adID); }
  // Journal entries that end with `operation`, as "<adID>" each.
  std::vector<std::string> Calls(const std::string& operation) const {
    std::vector<std::string> found;
    for (const auto& entry : journal)
      if (entry.size() > operation.size() &&
          entry.compare(entry.size() - operation.size(), operation.size(), operation) == 0 &&
          entry[entry.size() - operation.size() - 1] == '.')
        found.push_back(entry.substr(0, entry.size() - operation.size() - 1));
    return found;
  }

  std::vector<std::string> journal;

 private:
  std::vector<std::string> names_;
  std::map<std::string, std::function<void(FakeAdAdapter&)>> setUp_;
  std::map<std::string, FakeAdAdapter*> built_;
};

inline AdConfig Network(const std::string& adID, int weight = 1) {
  AdConfig c;
  c.adID = adID;
  c.percentWeight = weight;
  c.enableReward = c.enableInterstitial = true;
  c.rewardID = adID + "-reward";
  c.interstitialID = adID + "-inter";
  return c;
}

// One tracked event, with its parameters as "key=value" in order.
struct TrackedEvent {
  std::string name;
  std::vector<std::string> params;
};

// Events as the tracking manager hands them to its trackers (the ad layer's), and as the configuration
// layer reports them (the condition evaluator's failures), in one list.
class TrackedEvents : public VexoGames::Tracking::DataTracker {
 public:
  TrackedEvents() {
    VexoGames::Tracking::DataTrackingManager::Instance()->RegisterTracker(*this);
    VexoGames::Config::SdkServices::SetTrackEvent(
        [this](const std::string& name, VexoGames::Utils::StringMap* parameters,
               VexoGames::Utils::StringMap*) { Record(name, parameters); });
  }
  ~TrackedEvents() override { VexoGames::Config::SdkServices::SetTrackEvent({}); }

  void init(const std::string&) override {}
  void login() override {}
  void trackEvent(const std::string& name, const std::string&, VexoGames::Utils::StringMap* parameters,
                  VexoGames::Utils::StringMap*) override {
    Record(name, parameters);
  }
  void trackLevel(const std::string&, const std::string&) override {}
  void userSet(const std::string&) override {}

  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& e : events) n += e.name == name;
    return n;
  }
  std::vector<TrackedEvent> Named(const std::string& name) const {
    std::vector<TrackedEvent> found;
    for (const auto& e : events)
      if (e.name == name) found.push_back(e);
    return found;
  }
  std::vector<TrackedEvent> events;

 private:
  void Record(const std::string& name, const VexoGames::Utils::StringMap* parameters) {
    if (name == "EnterGame") return;  // the tracking manager's own, when it starts
    TrackedEvent e{name, {}};
    if (parameters)
      for (const auto& [k, v] : *parameters) e.params.push_back(k + "=" + v.value_or(""));
    events.push_back(std::move(e));
  }
};

// A wall clock the test moves.
class ManualWallClock {
 public:
  ManualWallClock() : now_(VexoGames::Utils::GameUtils::ToLocalDateTime(1'700'000'000)) {
    VexoGames::ad::AdClock::SetForTests([this] { return now_; });
  }
  ~ManualWallClock() { VexoGames::ad::AdClock::SetForTests({}); }
  template <class D>
  void Advance(D d) {
    now_ += std::chrono::duration_cast<std::chrono::milliseconds>(d);
  }
  VexoGames::Utils::LocalDateTime now() const { return now_; }

 private:
  VexoGames::Utils::LocalDateTime now_;
};

// A headless engine whose build resource the test writes (none until it does), with the tracking manager
// recorded and the log captured.
class AdFixture : public testing_support::EngineFixture, private testing_support::FreshProcessState {
 protected:
  AdFixture() {
    engine::Debug::SetTerminalOutput(false);
    engine::Application::SetPersistentDataPath(dataDir() / "data");
  }
  // The build resource, with the given keys added to a minimal one.
  void WriteAppConfig(const std::string& extra = "") {
    assets.Write("Configs/AppConfig.json",
                 R"({"applicationID": "com.example.ads")" + (extra.empty() ? "" : ", " + extra) + "}");
    VexoGames::BuildTools::Config::AppConfig::ResetForTests();
  }

  sdk_config_testing::ScopedAssets assets;
  sdk_config_testing::LogCapture log;
  TrackedEvents tracked;
};

}  // namespace ad_testing
