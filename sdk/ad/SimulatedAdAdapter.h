#pragma once
#include <memory>
#include <string>

#include "sdk/ad/IAdAdapter.h"
#include "sdk/ad/SimulatedAdOverlay.h"
#include "sdk/config/core/SingletonComponent.h"

namespace VexoGames::ad {

// Runs the simulated network's timers (loads and headless plays) in real time, so a paused game does not
// hold an ad up.
class SimulatedAdNetwork : public Singleton::SingletonComponent<SimulatedAdNetwork> {};

// The desktop's stand-in for a real ad network (network name "simulated"): loads take a while and may fail,
// shows go through an overlay presenter. Its settings are a JSON object in the record's extraInfo, every key
// optional: "loadSeconds" (1), "loadFailProbability" (0, from 0 to 1), "rewardSeconds" (15),
// "interstitialSeconds" (5), "splashSeconds" (3). The eCPM it reports is the record's defaultRewardPrice or
// defaultInterPrice, and the price of one impression a thousandth of that.
class SimulatedAdAdapter : public IAdAdapter {
 public:
  static constexpr const char* kClassName = "SimulatedAdAdapter";

  struct Settings {
    double loadSeconds = 1;
    double loadFailProbability = 0;
    double rewardSeconds = 15;
    double interstitialSeconds = 5;
    double splashSeconds = 3;
  };
  // Reads extraInfo; a text that is not such an object, or a value out of range, is logged and the
  // defaults stand for what it got wrong.
  static Settings ParseSettings(const std::string& extraInfo);

  // The presenter for every simulated show: the window's panel, or a timer headless (null restores it).
  static void SetOverlay(std::shared_ptr<SimulatedAdOverlay> overlay);
  static SimulatedAdOverlay& Overlay();

  SimulatedAdAdapter();
  ~SimulatedAdAdapter() override;

  const Settings& settings() const { return settings_; }

  void init(const std::string& appID, const std::string& appKey, const Config::AdConfig& config) override;
  void preloadRewardVideoAd(bool vertical, AdLoadListenerPtr listener, bool isIgnoreReady) override;
  void preloadInterstitialAd(int width, int height, bool vertical, AdLoadListenerPtr listener,
                             bool isIgnoreReady) override;
  void hideBanner() override;
  void showBannerAd(int width, int height, bool showAtTop, AdShowListenerPtr listener) override;
  void showInterstitialAd(AdShowListenerPtr listener, const std::string& position) override;
  void showRewardVideo(AdShowListenerPtr listener, const std::string& position) override;
  bool canShowRewardAd() override;
  bool canShowInterstitialAd() override;
  void showNative(float x, float y, float width, float height, const std::string& position) override;
  void hideNative() override;
  void showSplash() override;
  bool canShowHighInterstitialAdPrice(float price) override;
  bool canShowHighRewardAdPrice(float price) override;
  const Config::AdConfig* getConfig() override { return &config_; }
  bool canShowImageInterstitialAd() override;
  void showImageInterstitialAd(AdShowListenerPtr listener, const std::string& position) override;
  void preloadImageInterstitialAd(bool isIgnoreReady) override;

  struct Slot;  // one kind of full-screen ad: its placement and load state

 private:
  void Preload(const std::shared_ptr<Slot>& slot, AdLoadListenerPtr listener, bool isIgnoreReady);
  void Show(const std::shared_ptr<Slot>& slot, AdShowListenerPtr listener, double seconds, bool rewarded);

  Config::AdConfig config_;
  Settings settings_;
  std::shared_ptr<Slot> reward_, interstitial_, imageInterstitial_;
};

}  // namespace VexoGames::ad
