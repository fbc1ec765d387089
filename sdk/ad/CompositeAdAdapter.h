#pragma once
#include <memory>
#include <string>
#include <vector>

#include "sdk/ad/IAdAdapter.h"

namespace VexoGames::ad {

// The networks in configuration order: every show goes to the first one switched on for the kind (and, for
// full-screen ads, ready). A network whose adapter fails a call is passed over for that call.
class CompositeAdAdapter : public IAdAdapter, public IAdapterFactory {
 public:
  std::vector<std::unique_ptr<IAdAdapter>> _adAdapters;

  std::optional<std::vector<Config::AdConfig>> Init(const std::vector<Config::AdConfig>& adConfigs) override;
  IAdAdapter* GetAdapter() override { return this; }
  // The first network whose record names adID exactly, or null.
  IAdAdapter* GetAdAdapter(const std::string& adID);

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
  const Config::AdConfig* getConfig() override { return nullptr; }
  bool canShowImageInterstitialAd() override;
  void showImageInterstitialAd(AdShowListenerPtr listener, const std::string& position) override;
  void preloadImageInterstitialAd(bool isIgnoreReady) override;
};

}  // namespace VexoGames::ad
