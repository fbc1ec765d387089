#pragma once
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ad/IAdAdapter.h"

namespace VexoGames::ad {

// Strategies talk to network adapters they do not trust: an adapter that throws, or answers no
// configuration, is logged and treated like a missing one for that call, and the strategy goes on.

// Logs "AdAdapter <adID> <operation> failed: <what>" for the exception in flight.
void LogAdapterFailure(IAdAdapter& adapter, std::string_view operation, std::exception_ptr failure);

// The adapter's record; null (logged) when it answers none or throws.
const Config::AdConfig* ConfigOf(IAdAdapter& adapter);

// Runs fn(); false when it threw (logged).
template <class Fn>
bool TryCall(IAdAdapter& adapter, std::string_view operation, Fn&& fn) noexcept {
  try {
    fn();
    return true;
  } catch (...) {
    LogAdapterFailure(adapter, operation, std::current_exception());
    return false;
  }
}

// The adapter's answer; false when it threw (logged).
template <class Fn>
bool TryAsk(IAdAdapter& adapter, std::string_view operation, Fn&& fn) noexcept {
  try {
    return static_cast<bool>(fn());
  } catch (...) {
    LogAdapterFailure(adapter, operation, std::current_exception());
    return false;
  }
}

// The switches a strategy reads from a network's record (false for an adapter without one).
bool RewardOn(IAdAdapter& adapter);
bool InterstitialOn(IAdAdapter& adapter);
bool BannerOn(IAdAdapter& adapter);
bool NativeOn(IAdAdapter& adapter);
bool SplashOn(IAdAdapter& adapter);
// An image interstitial counts as configured when its placement identifier is not empty.
bool ImageInterstitialConfigured(IAdAdapter& adapter);
// The network's weight; a negative one counts as 0, as does an adapter without a record.
int WeightOf(IAdAdapter& adapter);
// The adapter's network name, for logs ("" without a record).
std::string AdIDOf(IAdAdapter& adapter);

// Builds the network's adapter from the registry and initialises it with the record. Null, with the
// missing-adapter line, when the registry holds none; null (logged) when init throws or the adapter then
// answers no configuration.
std::unique_ptr<IAdAdapter> BuildNetworkAdapter(const Config::AdConfig& config);

// A show that no network could take: the caller hears it as a failure, so every request has an outcome.
void ReportNoAdAvailable(const AdShowListenerPtr& listener, std::string_view operation);

}  // namespace VexoGames::ad
