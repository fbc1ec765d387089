/*
 * Keeps the built networks in the order in which BuildNetworks hands them over, and finds one
 * again by the identifier in its record.
 */
#include "sdk/ad/CompositeAdAdapter.h"

#include "sdk/ad/AdapterGuard.h"

namespace VexoGames::ad {

std::optional<std::vector<Config::AdConfig>> CompositeAdAdapter::Init(
    const std::vector<Config::AdConfig>& adConfigs) {
  BuildNetworks(adConfigs, "Initialize Ad:", [this](std::unique_ptr<IAdAdapter> a, const Config::AdConfig&) {
    _adAdapters.push_back(std::move(a));
  });
  // The input list goes back unchanged, whatever the callback stored.
  return adConfigs;
}

IAdAdapter* CompositeAdAdapter::GetAdAdapter(const std::string& adID) {
  // ConfigOf gives null for an adapter that fails or has no record, so the search simply moves on.
  for (auto& a : _adAdapters)
    if (const auto* c = ConfigOf(*a); c && c->adID == adID) return a.get();
  return nullptr;
}

}  // namespace VexoGames::ad
