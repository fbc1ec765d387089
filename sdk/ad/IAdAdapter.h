#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ad/AdListeners.h"
#include "sdk/config/records/AdConfig.h"

namespace VexoGames::ad {

// One ad network behind one interface; the mediation strategies are adapters too. Main thread only: a network
// whose SDK reports on another thread lets the listeners post to the main thread (they do so on their own).
// Listeners may be null. Every adapter built by the registry gets init at once, before anything else.
class IAdAdapter {
 public:
  virtual ~IAdAdapter() = default;

  virtual void init(const std::string& appID, const std::string& appKey, const Config::AdConfig& config) = 0;
  virtual void preloadRewardVideoAd(bool vertical, AdLoadListenerPtr listener, bool isIgnoreReady) = 0;
  virtual void preloadInterstitialAd(int width, int height, bool vertical, AdLoadListenerPtr listener,
                                     bool isIgnoreReady) = 0;
  virtual void hideBanner() = 0;
  virtual void showBannerAd(int width, int height, bool showAtTop, AdShowListenerPtr listener) = 0;
  virtual void showInterstitialAd(AdShowListenerPtr listener, const std::string& position) = 0;
  virtual void showRewardVideo(AdShowListenerPtr listener, const std::string& position) = 0;
  virtual bool canShowRewardAd() = 0;
  virtual bool canShowInterstitialAd() = 0;
  // A rectangle in screen pixels from the top-left corner.
  virtual void showNative(float x, float y, float width, float height, const std::string& position) = 0;
  virtual void hideNative() = 0;
  virtual void showSplash() = 0;
  virtual bool canShowHighInterstitialAdPrice(float price) = 0;
  virtual bool canShowHighRewardAdPrice(float price) = 0;
  // The record given to init; a network adapter never answers null (strategies may).
  virtual const Config::AdConfig* getConfig() = 0;
  virtual bool canShowImageInterstitialAd() = 0;
  virtual void showImageInterstitialAd(AdShowListenerPtr listener, const std::string& position) = 0;
  virtual void preloadImageInterstitialAd(bool isIgnoreReady) = 0;
};

// The placement-level side of a network that can load and show single placements (the queue adapter's).
class IQueueAdAdapter : public IAdAdapter {
 public:
  using IAdAdapter::preloadInterstitialAd;
  using IAdAdapter::preloadRewardVideoAd;
  using IAdAdapter::showInterstitialAd;
  using IAdAdapter::showRewardVideo;

  virtual bool canShowReward(const std::string& placementID) = 0;
  virtual bool canShowInterstitial(const std::string& placementID) = 0;
  virtual void preloadRewardVideoAd(const std::string& placementID, AdLoadListenerPtr listener) = 0;
  virtual void preloadInterstitialAd(const std::string& placementID, AdLoadListenerPtr listener) = 0;
  virtual void showInterstitialAd(const std::string& placementID, AdShowListenerPtr listener,
                                  const std::string& position) = 0;
  virtual void showRewardVideo(const std::string& placementID, AdShowListenerPtr listener,
                               const std::string& position) = 0;
};

}  // namespace VexoGames::ad

// A mediation strategy as the ad manager builds it: Init builds the networks, GetAdapter is the strategy.
class IAdapterFactory {
 public:
  virtual ~IAdapterFactory() = default;
  // The configurations in effect, or absent when the strategy could not start.
  virtual std::optional<std::vector<VexoGames::Config::AdConfig>> Init(
      const std::vector<VexoGames::Config::AdConfig>& adConfigs) = 0;
  virtual VexoGames::ad::IAdAdapter* GetAdapter() = 0;
};
