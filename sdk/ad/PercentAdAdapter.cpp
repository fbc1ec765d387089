/*
 * Draws one configuration by weight and builds that network alone, which Networks then offers to
 * the base class.
 */
#include "sdk/ad/PercentAdAdapter.h"

#include "engine/core/Log.h"
#include "sdk/ad/AdTracking.h"
#include "sdk/ad/AdapterGuard.h"
#include "sdk/config/core/GameUtils.h"

namespace VexoGames::ad {

std::optional<std::vector<Config::AdConfig>> PercentAdAdapter::Init(
    const std::vector<Config::AdConfig>& adConfigs) {
  std::vector<int> weights;
  weights.reserve(adConfigs.size());
  // A weight below 1 becomes 0 instead of being skipped, so the drawn index still fits adConfigs.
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
  // May be null; Networks is then empty, while getConfig still answers the drawn record.
  currAdapter = BuildNetworkAdapter(chosen);
  return std::vector<Config::AdConfig>{chosen};
}

}  // namespace VexoGames::ad
