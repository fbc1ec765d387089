#include "sdk/ad/PercentEachAdAdapter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "sdk/ad/AdTracking.h"
#include "sdk/ad/AdapterGuard.h"
#include "sdk/config/GameUtils.h"

namespace VexoGames::ad {

std::optional<std::vector<Config::AdConfig>> PercentEachAdAdapter::Init(
    const std::vector<Config::AdConfig>& adConfigs) {
  for (const auto& config : adConfigs) {
    engine::Debug::Log("Initialize PEAd:" + config.adID.value_or(""));
    if (auto adapter = BuildNetworkAdapter(config)) {
      _adAdapters.push_back(std::move(adapter));
      weights.push_back(config.percentWeight > 0 ? config.percentWeight : 0);
    }
  }
  return adConfigs;
}

IAdAdapter* PercentEachAdAdapter::getRandomAdAdapter(const std::vector<IAdAdapter*>* availableAdapters,
                                                     const std::string& tag) {
  int r = -1;
  if (availableAdapters) {
    if (!availableAdapters->empty()) {
      std::vector<int> listed;
      listed.reserve(availableAdapters->size());
      for (IAdAdapter* a : *availableAdapters) listed.push_back(WeightOf(*a));
      r = Utils::GameUtils::WeightRandom(listed);
    }
    engine::Debug::Log(tag + "availCount" + std::to_string(availableAdapters->size()));
  } else {
    r = Utils::GameUtils::WeightRandom(weights);
  }
  if (r < 0) {
    TrackAdEvent("InitializePercentEachAdError");
    return nullptr;
  }
  engine::Debug::Log(tag + "Random" + std::to_string(r));
  const auto i = static_cast<std::size_t>(r);
  return availableAdapters ? (*availableAdapters)[i] : _adAdapters[i].get();
}

template <class Filter>
std::vector<IAdAdapter*> PercentEachAdAdapter::Candidates(Filter filter) {
  std::vector<IAdAdapter*> found;
  for (auto& a : _adAdapters)
    if (filter(*a)) found.push_back(a.get());
  return found;
}

template <class Call>
bool PercentEachAdAdapter::ServeOne(std::vector<IAdAdapter*> candidates, const std::string& tag, Call call) {
  while (IAdAdapter* drawn = getRandomAdAdapter(&candidates, tag)) {
    if (call(*drawn)) return true;
    std::erase(candidates, drawn);
    if (candidates.empty()) return false;
  }
  return false;
}

void PercentEachAdAdapter::preloadRewardVideoAd(bool vertical, AdLoadListenerPtr listener,
                                                bool isIgnoreReady) {
  for (auto& a : _adAdapters)
    if (!TryAsk(*a, "canShowRewardAd", [&] { return a->canShowRewardAd(); }))
      TryCall(*a, "preloadRewardVideoAd",
              [&] { a->preloadRewardVideoAd(vertical, listener, isIgnoreReady); });
}

void PercentEachAdAdapter::preloadInterstitialAd(int width, int height, bool vertical,
                                                 AdLoadListenerPtr listener, bool isIgnoreReady) {
  for (auto& a : _adAdapters)
    if (!TryAsk(*a, "canShowInterstitialAd", [&] { return a->canShowInterstitialAd(); }))
      TryCall(*a, "preloadInterstitialAd",
              [&] { a->preloadInterstitialAd(width, height, vertical, listener, isIgnoreReady); });
}

void PercentEachAdAdapter::preloadImageInterstitialAd(bool isIgnoreReady) {
  auto candidates =
      Candidates([](IAdAdapter& a) { return InterstitialOn(a) && ImageInterstitialConfigured(a); });
  if (candidates.empty()) return;
  ServeOne(std::move(candidates), "preloadImageInterstitialAd", [&](IAdAdapter& a) {
    return TryCall(a, "preloadImageInterstitialAd", [&] { a.preloadImageInterstitialAd(isIgnoreReady); });
  });
}

void PercentEachAdAdapter::hideBanner() {
  for (auto& a : _adAdapters)
    if (BannerOn(*a)) TryCall(*a, "hideBanner", [&] { a->hideBanner(); });
}

void PercentEachAdAdapter::hideNative() {
  for (auto& a : _adAdapters)
    if (NativeOn(*a)) TryCall(*a, "hideNative", [&] { a->hideNative(); });
}

void PercentEachAdAdapter::showBannerAd(int width, int height, bool showAtTop, AdShowListenerPtr listener) {
  ServeOne(Candidates([](IAdAdapter& a) { return BannerOn(a); }), "showBannerAd", [&](IAdAdapter& a) {
    return TryCall(a, "showBannerAd", [&] { a.showBannerAd(width, height, showAtTop, listener); });
  });
}

void PercentEachAdAdapter::showInterstitialAd(AdShowListenerPtr listener, const std::string& position) {
  auto candidates = Candidates([](IAdAdapter& a) {
    return TryAsk(a, "canShowInterstitialAd", [&] { return a.canShowInterstitialAd(); });
  });
  if (!ServeOne(std::move(candidates), "showInterstitialAd", [&](IAdAdapter& a) {
        return TryCall(a, "showInterstitialAd", [&] { a.showInterstitialAd(listener, position); });
      }))
    ReportNoAdAvailable(listener, "showInterstitialAd");
}

void PercentEachAdAdapter::showRewardVideo(AdShowListenerPtr listener, const std::string& position) {
  auto candidates = Candidates(
      [](IAdAdapter& a) { return TryAsk(a, "canShowRewardAd", [&] { return a.canShowRewardAd(); }); });
  if (!ServeOne(std::move(candidates), "showRewardVideo", [&](IAdAdapter& a) {
        return TryCall(a, "showRewardVideo", [&] { a.showRewardVideo(listener, position); });
      }))
    ReportNoAdAvailable(listener, "showRewardVideo");
}

void PercentEachAdAdapter::showImageInterstitialAd(AdShowListenerPtr listener, const std::string& position) {
  const auto ready = [](IAdAdapter& a) {
    return TryAsk(a, "canShowImageInterstitialAd", [&] { return a.canShowImageInterstitialAd(); });
  };
  if (!ServeOne(Candidates(ready), "showImageInterstitialAd", [&](IAdAdapter& a) {
        return ImageInterstitialConfigured(a) && ready(a) &&
               TryCall(a, "showImageInterstitialAd", [&] { a.showImageInterstitialAd(listener, position); });
      }))
    ReportNoAdAvailable(listener, "showImageInterstitialAd");
}

void PercentEachAdAdapter::showNative(float x, float y, float width, float height,
                                      const std::string& position) {
  ServeOne(Candidates([](IAdAdapter& a) { return NativeOn(a); }), "showNative", [&](IAdAdapter& a) {
    return TryCall(a, "showNative", [&] { a.showNative(x, y, width, height, position); });
  });
}

void PercentEachAdAdapter::showSplash() {
  ServeOne(Candidates([](IAdAdapter& a) { return SplashOn(a); }), "showSplash",
           [&](IAdAdapter& a) { return TryCall(a, "showSplash", [&] { a.showSplash(); }); });
}

bool PercentEachAdAdapter::canShowRewardAd() {
  for (auto& a : _adAdapters)
    if (TryAsk(*a, "canShowRewardAd", [&] { return a->canShowRewardAd(); })) return true;
  return false;
}

bool PercentEachAdAdapter::canShowInterstitialAd() {
  for (auto& a : _adAdapters)
    if (TryAsk(*a, "canShowInterstitialAd", [&] { return a->canShowInterstitialAd(); })) return true;
  return false;
}

bool PercentEachAdAdapter::canShowImageInterstitialAd() {
  IAdAdapter* a = getRandomAdAdapter(nullptr, "canShowImageInterstitialAd");
  return a && ImageInterstitialConfigured(*a) &&
         TryAsk(*a, "canShowImageInterstitialAd", [&] { return a->canShowImageInterstitialAd(); });
}

bool PercentEachAdAdapter::canShowHighRewardAdPrice(float price) {
  IAdAdapter* a = getRandomAdAdapter(nullptr, "canShowHighRewardAdPrice");
  return a && RewardOn(*a) &&
         TryAsk(*a, "canShowHighRewardAdPrice", [&] { return a->canShowHighRewardAdPrice(price); });
}

bool PercentEachAdAdapter::canShowHighInterstitialAdPrice(float price) {
  IAdAdapter* a = getRandomAdAdapter(nullptr, "canShowHighInterstitialAdPrice");
  return a && InterstitialOn(*a) && TryAsk(*a, "canShowHighInterstitialAdPrice", [&] {
           return a->canShowHighInterstitialAdPrice(price);
         });
}

}  // namespace VexoGames::ad
