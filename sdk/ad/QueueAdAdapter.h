#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/ad/IAdAdapter.h"

namespace VexoGames::ad {

// One placement of one network.
class AdPlacementConfig {
 public:
  std::string adID;
  std::string placementID;
  AdType type = AdType::INTERSTITIAL;
};

class AdPlacementInstance {
 public:
  AdPlacementConfig config;
  bool loaded = false;
  bool loading = false;
};

// Mediation by placements: one record and one adapter per network, built from the placements, and each
// preload loads the next placement of its kind in turn through the network's placement-level side. Built
// and initialised directly by whoever uses it (no load type names it). Its show side is not worked out: the
// readiness questions answer true, and a full-screen show fails at once, so that its caller still hears an
// outcome.
class QueueAdAdapter : public IAdAdapter {
 public:
  int interstitialCacheSize = 0;
  int rewardCacheSize = 0;
  std::map<std::string, std::unique_ptr<IAdAdapter>> _adAdapters;
  std::map<std::string, AdPlacementInstance> _rewardInstances;
  std::map<std::string, AdPlacementInstance> _interstitialInstances;
  std::vector<AdPlacementConfig> rewardConfigs;
  std::vector<AdPlacementConfig> interstitialConfigs;
  int currentRewardLoadIndex = 0;
  int currentInterstitialLoadIndex = 0;

  void init(int interstitialCacheSize, int rewardCacheSize,
            const std::vector<AdPlacementConfig>& placementConfigs);
  IAdAdapter* getAdAdapter(const std::string& adID);

  void onInterstitialAdError(const std::string&) {}
  void onInterstitialAdClose(const std::string&) {}
  void onRewardAdError(const std::string&) {}
  void onRewardAdClose(const std::string&) {}
  void showHighPrice(AdShowListenerPtr listener, const std::string& position);

  void init(const std::string&, const std::string&, const Config::AdConfig&) override {}
  void preloadRewardVideoAd(bool vertical, AdLoadListenerPtr listener, bool isIgnoreReady) override;
  void preloadInterstitialAd(int width, int height, bool vertical, AdLoadListenerPtr listener,
                             bool isIgnoreReady) override;
  void hideBanner() override {}
  void showBannerAd(int, int, bool, AdShowListenerPtr) override {}
  void showInterstitialAd(AdShowListenerPtr listener, const std::string&) override;
  void showRewardVideo(AdShowListenerPtr listener, const std::string&) override;
  bool canShowRewardAd() override { return true; }
  bool canShowInterstitialAd() override { return true; }
  void showNative(float, float, float, float, const std::string&) override {}
  void hideNative() override {}
  void showSplash() override {}
  bool canShowHighInterstitialAdPrice(float price) override;
  bool canShowHighRewardAdPrice(float price) override;
  const Config::AdConfig* getConfig() override { return nullptr; }
  bool canShowImageInterstitialAd() override { return false; }
  void showImageInterstitialAd(AdShowListenerPtr listener, const std::string&) override;
  void preloadImageInterstitialAd(bool) override {}

 private:
  // Preloads the placement at `index` of `configs` and moves the index on, round the list.
  template <class Preload>
  void PreloadInTurn(const std::vector<AdPlacementConfig>& configs, int& index, Preload preload);
};

}  // namespace VexoGames::ad
