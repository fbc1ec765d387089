/*
 * Stands between the strategies and the network adapters, so that an adapter which throws or has
 * no configuration counts as switched off instead of breaking the caller. The switch and weight
 * checks all read the configuration through ConfigOf. BuildNetworkAdapter applies the same check
 * before it lets a network in.
 */
#include "sdk/ad/AdapterGuard.h"

#include <fmt/format.h>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "sdk/ad/AdAdapterRegistry.h"

namespace VexoGames::ad {
namespace {

constexpr std::string_view kUnknownFailure = "unknown failure";

}  // namespace

void LogAdapterFailure(IAdAdapter& adapter, std::string_view operation, std::exception_ptr failure) {
  engine::Debug::LogError(fmt::format("AdAdapter {0} {1} failed: {2}", AdIDOf(adapter), operation,
                                      engine::ExceptionMessage(failure, kUnknownFailure)));
}

const Config::AdConfig* ConfigOf(IAdAdapter& adapter) {
  const Config::AdConfig* config = nullptr;
  // Null has two causes, each logged once: an exception, by the guard, and a null answer, below.
  // The record stays the adapter's; callers only borrow it.
  if (!engine::Guard({engine::LogType::Error, "AdAdapter getConfig failed: ", kUnknownFailure},
                     [&] { config = adapter.getConfig(); }))
    return nullptr;
  if (!config) engine::Debug::LogError("AdAdapter answered no configuration");
  return config;
}

bool RewardOn(IAdAdapter& adapter) {
  const auto* c = ConfigOf(adapter);
  return c && c->enableReward;
}
bool InterstitialOn(IAdAdapter& adapter) {
  const auto* c = ConfigOf(adapter);
  return c && c->enableInterstitial;
}
bool BannerOn(IAdAdapter& adapter) {
  const auto* c = ConfigOf(adapter);
  return c && c->enableBanner;
}
bool NativeOn(IAdAdapter& adapter) {
  const auto* c = ConfigOf(adapter);
  return c && c->enableNative;
}
bool SplashOn(IAdAdapter& adapter) {
  const auto* c = ConfigOf(adapter);
  return c && c->enableSplash;
}
bool ImageInterstitialConfigured(IAdAdapter& adapter) {
  const auto* c = ConfigOf(adapter);
  // Image interstitials have no switch here; a non-empty ID turns them on.
  return c && !c->imageInterstitialID.empty();
}
int WeightOf(IAdAdapter& adapter) {
  const auto* c = ConfigOf(adapter);
  // Never negative: a weight of 30 stays 30, while -5, 0 and a missing configuration all give 0.
  return c && c->percentWeight > 0 ? c->percentWeight : 0;
}
std::string AdIDOf(IAdAdapter& adapter) {
  // Reads the configuration directly, not through ConfigOf, because LogAdapterFailure calls this
  // while reporting a failure: a second one must neither escape nor add another log entry.
  try {
    const auto* c = adapter.getConfig();
    return c ? c->adID.value_or("") : "";
  } catch (...) {
    return "";
  }
}

std::unique_ptr<IAdAdapter> BuildNetworkAdapter(const Config::AdConfig& config) {
  const std::string adID = config.adID.value_or("");
  auto adapter = AdAdapterRegistry::ForNetwork(adID);
  if (!adapter) {
    LogMissingAdapter(adID);
    return nullptr;
  }
  if (!engine::Guard(
          {engine::LogType::Error, fmt::format("AdAdapter init failed [adID={0}]: ", adID), kUnknownFailure},
          [&] { adapter->init(config.appID, config.appKey, config); }))
    return nullptr;
  // Checked after init, which hands the adapter its record. An adapter admitted without one would
  // log an error at each later eligibility check.
  if (!ConfigOf(*adapter)) {
    engine::Debug::LogError(fmt::format("AdAdapter without configuration left out [adID={0}]", adID));
    return nullptr;
  }
  return adapter;
}

void ReportNoAdAvailable(const AdShowListenerPtr& listener, std::string_view operation) {
  // The first argument is empty because no network took the request. An unserved rewarded video
  // reads "showRewardVideo: no ad network could show an ad".
  if (listener) listener->onError("", fmt::format("{0}: no ad network could show an ad", operation));
}

}  // namespace VexoGames::ad
