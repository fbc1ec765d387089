#include "sdk/ad/CompositeAdAdapter.h"

#include "engine/core/Log.h"
#include "sdk/ad/AdapterGuard.h"

namespace VexoGames::ad {

std::optional<std::vector<Config::AdConfig>> CompositeAdAdapter::Init(
    const std::vector<Config::AdConfig>& adConfigs) {
  for (const auto& config : adConfigs) {
    engine::Debug::Log("Initialize Ad:" + config.adID.value_or(""));
    if (auto adapter = BuildNetworkAdapter(config)) _adAdapters.push_back(std::move(adapter));
  }
  return adConfigs;
}

IAdAdapter* CompositeAdAdapter::GetAdAdapter(const std::string& adID) {
  for (auto& a : _adAdapters)
    if (const auto* c = ConfigOf(*a); c && c->adID == adID) return a.get();
  return nullptr;
}

void CompositeAdAdapter::preloadRewardVideoAd(bool vertical, AdLoadListenerPtr listener, bool isIgnoreReady) {
  for (auto& a : _adAdapters)
    if (RewardOn(*a))
      TryCall(*a, "preloadRewardVideoAd",
              [&] { a->preloadRewardVideoAd(vertical, listener, isIgnoreReady); });
}

void CompositeAdAdapter::preloadInterstitialAd(int width, int height, bool vertical,
                                               AdLoadListenerPtr listener, bool isIgnoreReady) {
  for (auto& a : _adAdapters)
    if (InterstitialOn(*a))
      TryCall(*a, "preloadInterstitialAd",
              [&] { a->preloadInterstitialAd(width, height, vertical, listener, isIgnoreReady); });
}

void CompositeAdAdapter::preloadImageInterstitialAd(bool isIgnoreReady) {
  for (auto& a : _adAdapters)
    if (InterstitialOn(*a) && ImageInterstitialConfigured(*a))
      TryCall(*a, "preloadImageInterstitialAd", [&] { a->preloadImageInterstitialAd(isIgnoreReady); });
}

void CompositeAdAdapter::hideBanner() {
  for (auto& a : _adAdapters)
    if (BannerOn(*a)) TryCall(*a, "hideBanner", [&] { a->hideBanner(); });
}

void CompositeAdAdapter::showBannerAd(int width, int height, bool showAtTop, AdShowListenerPtr listener) {
  for (auto& a : _adAdapters)
    if (BannerOn(*a) &&
        TryCall(*a, "showBannerAd", [&] { a->showBannerAd(width, height, showAtTop, listener); }))
      return;
}

void CompositeAdAdapter::showInterstitialAd(AdShowListenerPtr listener, const std::string& position) {
  for (auto& a : _adAdapters)
    if (InterstitialOn(*a) &&
        TryAsk(*a, "canShowInterstitialAd", [&] { return a->canShowInterstitialAd(); }) &&
        TryCall(*a, "showInterstitialAd", [&] { a->showInterstitialAd(listener, position); }))
      return;
  ReportNoAdAvailable(listener, "showInterstitialAd");
}

void CompositeAdAdapter::showRewardVideo(AdShowListenerPtr listener, const std::string& position) {
  for (auto& a : _adAdapters)
    if (RewardOn(*a) && TryAsk(*a, "canShowRewardAd", [&] { return a->canShowRewardAd(); }) &&
        TryCall(*a, "showRewardVideo", [&] { a->showRewardVideo(listener, position); }))
      return;
  ReportNoAdAvailable(listener, "showRewardVideo");
}

void CompositeAdAdapter::showImageInterstitialAd(AdShowListenerPtr listener, const std::string& position) {
  for (auto& a : _adAdapters)
    if (ImageInterstitialConfigured(*a) &&
        TryAsk(*a, "canShowImageInterstitialAd", [&] { return a->canShowImageInterstitialAd(); }) &&
        TryCall(*a, "showImageInterstitialAd", [&] { a->showImageInterstitialAd(listener, position); }))
      return;
  ReportNoAdAvailable(listener, "showImageInterstitialAd");
}

void CompositeAdAdapter::showNative(float x, float y, float width, float height,
                                    const std::string& position) {
  for (auto& a : _adAdapters)
    if (NativeOn(*a) && TryCall(*a, "showNative", [&] { a->showNative(x, y, width, height, position); }))
      return;
}

void CompositeAdAdapter::hideNative() {
  for (auto& a : _adAdapters)
    if (NativeOn(*a) && TryCall(*a, "hideNative", [&] { a->hideNative(); })) return;
}

void CompositeAdAdapter::showSplash() {
  for (auto& a : _adAdapters)
    if (SplashOn(*a) && TryCall(*a, "showSplash", [&] { a->showSplash(); })) return;
}

bool CompositeAdAdapter::canShowRewardAd() {
  for (auto& a : _adAdapters)
    if (RewardOn(*a) && TryAsk(*a, "canShowRewardAd", [&] { return a->canShowRewardAd(); })) return true;
  return false;
}

bool CompositeAdAdapter::canShowInterstitialAd() {
  for (auto& a : _adAdapters)
    if (InterstitialOn(*a) && TryAsk(*a, "canShowInterstitialAd", [&] { return a->canShowInterstitialAd(); }))
      return true;
  return false;
}

bool CompositeAdAdapter::canShowImageInterstitialAd() {
  for (auto& a : _adAdapters)
    if (ImageInterstitialConfigured(*a) &&
        TryAsk(*a, "canShowImageInterstitialAd", [&] { return a->canShowImageInterstitialAd(); }))
      return true;
  return false;
}

bool CompositeAdAdapter::canShowHighRewardAdPrice(float price) {
  for (auto& a : _adAdapters)
    if (RewardOn(*a) &&
        TryAsk(*a, "canShowHighRewardAdPrice", [&] { return a->canShowHighRewardAdPrice(price); }))
      return true;
  return false;
}

bool CompositeAdAdapter::canShowHighInterstitialAdPrice(float price) {
  for (auto& a : _adAdapters)
    if (InterstitialOn(*a) && TryAsk(*a, "canShowHighInterstitialAdPrice",
                                     [&] { return a->canShowHighInterstitialAdPrice(price); }))
      return true;
  return false;
}

}  // namespace VexoGames::ad
