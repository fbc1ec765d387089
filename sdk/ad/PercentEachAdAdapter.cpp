/*
 * Serves requests by weighted draws over the built networks. Init fills weights and _adAdapters
 * side by side. ServeOne filters the networks through Eligible, draws with getRandomAdAdapter and,
 * when the drawn one fails, removes it and draws again. Ask leaves the two readiness questions to
 * the base class and puts any other to one network drawn from the full list.
 */
#include "sdk/ad/PercentEachAdAdapter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "sdk/ad/AdTracking.h"
#include "sdk/ad/AdapterGuard.h"
#include "sdk/config/core/GameUtils.h"

namespace VexoGames::ad {

std::optional<std::vector<Config::AdConfig>> PercentEachAdAdapter::Init(
    const std::vector<Config::AdConfig>& adConfigs) {
  BuildNetworks(adConfigs,
                "Initialize PEAd:", [this](std::unique_ptr<IAdAdapter> a, const Config::AdConfig& c) {
                  _adAdapters.push_back(std::move(a));
                  // Pushed in the same callback as the adapter, so one index names the same
                  // network in both lists. A negative weight is stored as 0 to keep its place.
                  weights.push_back(c.percentWeight > 0 ? c.percentWeight : 0);
                });
  return adConfigs;
}

// The drawn index counts within the list that was weighed and must be mapped back to that same
// list: if only the second and third networks are listed, index 1 means the third. An empty list
// leaves r at -1, which sends the error event and gives null.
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

bool PercentEachAdAdapter::Eligible(Op op, IAdAdapter& a) {
  switch (op) {
    case Op::preloadRewardVideoAd:
      // A network that is already ready is left out. One whose question throws counts as not
      // ready, so it is still preloaded.
      return !TryAsk(a, "canShowRewardAd", [&] { return a.canShowRewardAd(); });
    case Op::preloadInterstitialAd:
      return !TryAsk(a, "canShowInterstitialAd", [&] { return a.canShowInterstitialAd(); });
    case Op::showRewardVideo:
      return TryAsk(a, "canShowRewardAd", [&] { return a.canShowRewardAd(); });
    case Op::showInterstitialAd:
      return TryAsk(a, "canShowInterstitialAd", [&] { return a.canShowInterstitialAd(); });
    case Op::showImageInterstitialAd:
      return TryAsk(a, "canShowImageInterstitialAd", [&] { return a.canShowImageInterstitialAd(); });
    case Op::canShowRewardAd:
    case Op::canShowInterstitialAd:
      return true;
    default:
      return AdStrategy::Eligible(op, a);
  }
}

bool PercentEachAdAdapter::ToEvery(Op op) {
  return op == Op::preloadRewardVideoAd || op == Op::preloadInterstitialAd || op == Op::hideBanner ||
         op == Op::hideNative;
}

bool PercentEachAdAdapter::ServeOne(Op op, const Call& call) {
  std::vector<IAdAdapter*> candidates;
  for (const auto& a : _adAdapters)
    if (Eligible(op, *a)) candidates.push_back(a.get());
  // Returns before the draw, which would send the error event for an empty list, as it does for
  // the other operations.
  if (candidates.empty() && op == Op::preloadImageInterstitialAd) return false;
  const std::string tag(NameOf(op));
  while (IAdAdapter* drawn = getRandomAdAdapter(&candidates, tag)) {
    // The drawn image interstitial is checked again right before it is shown.
    const bool stillReady =
        op != Op::showImageInterstitialAd || (ImageInterstitialConfigured(*drawn) && Eligible(op, *drawn));
    // Served means that the call returned without throwing; what becomes of the ad afterwards is
    // not seen here.
    if (stillReady && TryCall(*drawn, tag, [&] { call(*drawn); })) return true;
    // Each failed round removes one candidate, so the loop ends after at most as many rounds as
    // there were candidates.
    std::erase(candidates, drawn);
    // Leaves before another draw, so running out of candidates after a failure sends no error
    // event.
    if (candidates.empty()) return false;
  }
  return false;
}

bool PercentEachAdAdapter::Ask(Op op, const Question& question) {
  if (op == Op::canShowRewardAd || op == Op::canShowInterstitialAd) return AdStrategy::Ask(op, question);
  // Drawn from all networks before Eligible is asked and not repeated, so an ineligible draw makes
  // the answer false.
  IAdAdapter* a = getRandomAdAdapter(nullptr, std::string(NameOf(op)));
  return a && Eligible(op, *a) && TryAsk(*a, NameOf(op), [&] { return question(*a); });
}

}  // namespace VexoGames::ad
