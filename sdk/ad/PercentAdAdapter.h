#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ad/IAdAdapter.h"

namespace VexoGames::ad {

// One network drawn by weight at Init; everything goes to it. The draw is not kept, so each run may serve
// another network.
class PercentAdAdapter : public IAdAdapter, public IAdapterFactory {
 public:
  std::optional<Config::AdConfig> currAdConfig;
  std::unique_ptr<IAdAdapter> currAdapter;

  std::optional<std::vector<Config::AdConfig>> Init(const std::vector<Config::AdConfig>& adConfigs) override;
  IAdAdapter* GetAdapter() override { return this; }

  void init(const std::string&, const std::string&, const Config::AdConfig&) override {}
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
  const Config::AdConfig* getConfig() override { return currAdConfig ? &*currAdConfig : nullptr; }
  bool canShowImageInterstitialAd() override;
  void showImageInterstitialAd(AdShowListenerPtr listener, const std::string& position) override;
  void preloadImageInterstitialAd(bool isIgnoreReady) override;
};

}  // namespace VexoGames::ad
