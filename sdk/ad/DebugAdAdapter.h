/*
 * Declares a network adapter whose only state is the record taken by init, from which the
 * full-screen shows read their placement identifiers.
 */
#pragma once
#include "sdk/ad/IAdAdapter.h"

// The built-in network for exercising the layer without one: nothing loads, every show closes at once.
class DebugAdAdapter : public VexoGames::ad::IAdAdapter {
 public:
  using AdConfig = VexoGames::Config::AdConfig;
  using AdLoadListenerPtr = VexoGames::ad::AdLoadListenerPtr;
  using AdShowListenerPtr = VexoGames::ad::AdShowListenerPtr;

  // Holds a default-built record until init replaces it.
  AdConfig _adConfig;

  void init(const std::string& appID, const std::string& appKey, const AdConfig& config) override;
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
  // Never null, even before init, because it points at the member. The pointer lasts as long as
  // the adapter, and a later init changes the record behind it.
  const AdConfig* getConfig() override { return &_adConfig; }
  // True without a preload, like the other readiness answers, so a strategy that asks first goes
  // on to the show.
  bool canShowImageInterstitialAd() override { return true; }
  void showImageInterstitialAd(AdShowListenerPtr listener, const std::string& position) override;
  // Does nothing and, unlike the other two preloads, does not log.
  void preloadImageInterstitialAd(bool) override {}
};
