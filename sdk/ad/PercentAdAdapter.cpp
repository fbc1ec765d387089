#include "sdk/ad/PercentAdAdapter.h"

#include "engine/core/Log.h"
#include "sdk/ad/AdTracking.h"
#include "sdk/ad/AdapterGuard.h"
#include "sdk/config/GameUtils.h"

namespace VexoGames::ad {

std::optional<std::vector<Config::AdConfig>> PercentAdAdapter::Init(
    const std::vector<Config::AdConfig>& adConfigs) {
  std::vector<int> weights;
  weights.reserve(adConfigs.size());
  for (const auto& c : adConfigs) weights.push_back(c.percentWeight > 0 ? c.percentWeight : 0);
  const int i = Utils::GameUtils::WeightRandom(weights);
  if (i < 0) {
    engine::Debug::Log("Initialize PercentAd failed");
    TrackAdEvent("InitializePercentAdError");
    return std::nullopt;
  }
  const auto& chosen = adConfigs[static_cast<std::size_t>(i)];
  const std::string adID = chosen.adID.value_or("");
  engine::Debug::Log("Initialize PercentAd success :" + adID);
  TrackAdEvent("InitializePercentAd", {{"ChoseAd", adID}});
  currAdConfig = chosen;
  currAdapter = BuildNetworkAdapter(chosen);
  return std::vector<Config::AdConfig>{chosen};
}

void PercentAdAdapter::preloadRewardVideoAd(bool vertical, AdLoadListenerPtr listener, bool isIgnoreReady) {
  if (currAdapter && RewardOn(*currAdapter))
    TryCall(*currAdapter, "preloadRewardVideoAd",
            [&] { currAdapter->preloadRewardVideoAd(vertical, listener, isIgnoreReady); });
}

void PercentAdAdapter::preloadInterstitialAd(int width, int height, bool vertical, AdLoadListenerPtr listener,
                                             bool isIgnoreReady) {
  if (currAdapter && InterstitialOn(*currAdapter))
    TryCall(*currAdapter, "preloadInterstitialAd",
            [&] { currAdapter->preloadInterstitialAd(width, height, vertical, listener, isIgnoreReady); });
}

void PercentAdAdapter::preloadImageInterstitialAd(bool isIgnoreReady) {
  if (currAdapter && InterstitialOn(*currAdapter) && ImageInterstitialConfigured(*currAdapter))
    TryCall(*currAdapter, "preloadImageInterstitialAd",
            [&] { currAdapter->preloadImageInterstitialAd(isIgnoreReady); });
}

void PercentAdAdapter::hideBanner() {
  if (currAdapter && BannerOn(*currAdapter))
    TryCall(*currAdapter, "hideBanner", [&] { currAdapter->hideBanner(); });
}

void PercentAdAdapter::showBannerAd(int width, int height, bool showAtTop, AdShowListenerPtr listener) {
  if (currAdapter && BannerOn(*currAdapter))
    TryCall(*currAdapter, "showBannerAd",
            [&] { currAdapter->showBannerAd(width, height, showAtTop, listener); });
}

void PercentAdAdapter::showInterstitialAd(AdShowListenerPtr listener, const std::string& position) {
  if (canShowInterstitialAd() && TryCall(*currAdapter, "showInterstitialAd",
                                         [&] { currAdapter->showInterstitialAd(listener, position); }))
    return;
  ReportNoAdAvailable(listener, "showInterstitialAd");
}

void PercentAdAdapter::showRewardVideo(AdShowListenerPtr listener, const std::string& position) {
  if (canShowRewardAd() &&
      TryCall(*currAdapter, "showRewardVideo", [&] { currAdapter->showRewardVideo(listener, position); }))
    return;
  ReportNoAdAvailable(listener, "showRewardVideo");
}

void PercentAdAdapter::showImageInterstitialAd(AdShowListenerPtr listener, const std::string& position) {
  if (canShowImageInterstitialAd() && TryCall(*currAdapter, "showImageInterstitialAd", [&] {
        currAdapter->showImageInterstitialAd(listener, position);
      }))
    return;
  ReportNoAdAvailable(listener, "showImageInterstitialAd");
}

bool PercentAdAdapter::canShowRewardAd() {
  return currAdapter && RewardOn(*currAdapter) &&
         TryAsk(*currAdapter, "canShowRewardAd", [&] { return currAdapter->canShowRewardAd(); });
}

bool PercentAdAdapter::canShowInterstitialAd() {
  return currAdapter && InterstitialOn(*currAdapter) &&
         TryAsk(*currAdapter, "canShowInterstitialAd", [&] { return currAdapter->canShowInterstitialAd(); });
}

bool PercentAdAdapter::canShowImageInterstitialAd() {
  return currAdapter && ImageInterstitialConfigured(*currAdapter) &&
         TryAsk(*currAdapter, "canShowImageInterstitialAd",
                [&] { return currAdapter->canShowImageInterstitialAd(); });
}

bool PercentAdAdapter::canShowHighRewardAdPrice(float price) {
  return currAdapter && RewardOn(*currAdapter) && TryAsk(*currAdapter, "canShowHighRewardAdPrice", [&] {
           return currAdapter->canShowHighRewardAdPrice(price);
         });
}

bool PercentAdAdapter::canShowHighInterstitialAdPrice(float price) {
  return currAdapter && InterstitialOn(*currAdapter) &&
         TryAsk(*currAdapter, "canShowHighInterstitialAdPrice",
                [&] { return currAdapter->canShowHighInterstitialAdPrice(price); });
}

void PercentAdAdapter::showNative(float x, float y, float width, float height, const std::string& position) {
  if (currAdapter && NativeOn(*currAdapter))
    TryCall(*currAdapter, "showNative", [&] { currAdapter->showNative(x, y, width, height, position); });
}

void PercentAdAdapter::hideNative() {
  if (currAdapter && NativeOn(*currAdapter))
    TryCall(*currAdapter, "hideNative", [&] { currAdapter->hideNative(); });
}

void PercentAdAdapter::showSplash() {
  if (currAdapter && SplashOn(*currAdapter))
    TryCall(*currAdapter, "showSplash", [&] { currAdapter->showSplash(); });
}

}  // namespace VexoGames::ad
