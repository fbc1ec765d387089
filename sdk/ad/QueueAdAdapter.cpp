/*
 * Takes preloads in turn through single placements, with a separate list and position for reward
 * and interstitial ads. init sorts the placements into the two lists and folds them into one
 * record per network, from which the adapters are built and stored by adID. Each preload call then
 * handles one placement and moves its position on. The full-screen shows here go straight to
 * ReportNoAdAvailable.
 */
#include "sdk/ad/QueueAdAdapter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "sdk/ad/AdapterGuard.h"

namespace VexoGames::ad {
namespace {

// Appends a placement identifier to a comma-separated list.
void AppendPlacement(std::string& list, const std::string& placementID) {
  // An empty list takes the identifier without a comma: adding p1 and then p2 gives p1 and then
  // p1,p2.
  list = list.empty() ? placementID : list + "," + placementID;
}

}  // namespace

void QueueAdAdapter::init(int, int, const std::vector<AdPlacementConfig>& placementConfigs) {
  // Cleared so that a repeated init does not add to the earlier placements.
  rewardConfigs.clear();
  interstitialConfigs.clear();
  // Per-network records, in the order in which the networks first appear.
  std::vector<Config::AdConfig> records;
  // The reference points into records and holds only until the next call, which may grow the
  // vector; each branch below is done with it by then.
  auto recordFor = [&](const std::string& adID) -> Config::AdConfig& {
    auto it = std::find_if(records.begin(), records.end(), [&](const auto& r) { return r.adID == adID; });
    if (it != records.end()) return *it;
    Config::AdConfig record;
    record.adID = adID;
    return records.emplace_back(std::move(record));
  };
  for (const auto& p : placementConfigs) {
    // recordFor is called inside the branches, so a placement of any other type creates no record.
    if (p.type == AdType::REWARD_AD) {
      auto& record = recordFor(p.adID);
      rewardConfigs.push_back(p);
      AppendPlacement(record.rewardID, p.placementID);
      record.enableReward = true;
    } else if (p.type == AdType::INTERSTITIAL) {
      auto& record = recordFor(p.adID);
      interstitialConfigs.push_back(p);
      AppendPlacement(record.interstitialID, p.placementID);
      record.enableInterstitial = true;
    }
  }
  for (const auto& record : records) {
    const std::string adID = record.adID.value_or("");
    engine::Debug::Log("Initialize Ad:" + adID);
    // Runs after all placements are folded in, because the adapter is initialised with the
    // finished record. A null adapter is not stored; placements of a network without an entry stay
    // in the lists, and their turns load nothing.
    if (auto adapter = BuildNetworkAdapter(record)) _adAdapters[adID] = std::move(adapter);
  }
}

IAdAdapter* QueueAdAdapter::getAdAdapter(const std::string& adID) {
  const auto it = _adAdapters.find(adID);
  return it == _adAdapters.end() ? nullptr : it->second.get();
}

// Handles the placement at index and then advances it, going back to the start after the last:
// with three placements the calls take 0, 1, 2, 0.
template <class Preload>
void QueueAdAdapter::PreloadInTurn(const std::vector<AdPlacementConfig>& configs, int& index,
                                   Preload preload) {
  // An empty list ends here, before any element is read.
  if (index < 0 || index >= static_cast<int>(configs.size())) return;
  const auto& p = configs[static_cast<std::size_t>(index)];
  // The cast gives null both for an unknown network and for one without the placement-level
  // interface, so either is passed over.
  if (auto* queue = dynamic_cast<IQueueAdAdapter*>(getAdAdapter(p.adID)))
    TryCall(*queue, "preload", [&] { preload(*queue, p.placementID); });
  // Advances whether or not the preload went through, so one failing network does not hold up the
  // rest.
  if (++index >= static_cast<int>(configs.size())) index = 0;
}

// The listener goes only to the placement whose turn it is, and is not called when that network
// has no usable adapter. Orientation and the ready flag are ignored.
void QueueAdAdapter::preloadRewardVideoAd(bool, AdLoadListenerPtr listener, bool) {
  PreloadInTurn(rewardConfigs, currentRewardLoadIndex, [&](IQueueAdAdapter& a, const std::string& placement) {
    a.preloadRewardVideoAd(placement, listener);
  });
}

void QueueAdAdapter::preloadInterstitialAd(int, int, bool, AdLoadListenerPtr listener, bool) {
  // Uses its own position, so reward preloads do not shift the interstitial turn.
  PreloadInTurn(interstitialConfigs, currentInterstitialLoadIndex,
                [&](IQueueAdAdapter& a, const std::string& placement) {
                  a.preloadInterstitialAd(placement, listener);
                });
}

void QueueAdAdapter::showInterstitialAd(AdShowListenerPtr listener, const std::string&) {
  ReportNoAdAvailable(listener, "showInterstitialAd");
}

void QueueAdAdapter::showRewardVideo(AdShowListenerPtr listener, const std::string&) {
  ReportNoAdAvailable(listener, "showRewardVideo");
}

void QueueAdAdapter::showImageInterstitialAd(AdShowListenerPtr listener, const std::string&) {
  ReportNoAdAvailable(listener, "showImageInterstitialAd");
}

void QueueAdAdapter::showHighPrice(AdShowListenerPtr, const std::string&) {
  engine::Debug::Log("show high price");
}

// Answers yes for any price, without consulting a placement or network.
bool QueueAdAdapter::canShowHighInterstitialAdPrice(float) {
  engine::Debug::Log("can show high price");
  return true;
}

bool QueueAdAdapter::canShowHighRewardAdPrice(float) {
  engine::Debug::Log("can show high price");
  return true;
}

}  // namespace VexoGames::ad
