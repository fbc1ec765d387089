/*
 * Routes each adapter operation to the configured networks that may take it. The public methods
 * pair an Op with a lambda holding the arguments, and Forward, ShowFullScreen or Ask runs it over
 * Networks(), filtered by Eligible. Full-screen shows tell the listener when no network took them;
 * the other operations end silently. The lambdas capture arguments by reference, so an override of
 * ServeOne or Ask must run them before it returns and not store them.
 */
#include "sdk/ad/AdStrategy.h"

#include <array>

#include "engine/core/Log.h"
#include "sdk/ad/AdapterGuard.h"

namespace VexoGames::ad {
namespace {

// Indexed by the numeric value of Op, so the order must match the enum: Op::hideBanner is 2 and
// reads the third entry. An operation inserted in the enum needs its name at the same place here,
// or the later operations are reported under wrong names.
constexpr std::array<std::string_view, 16> kOpNames = {
    "preloadRewardVideoAd",
    "preloadInterstitialAd",
    "hideBanner",
    "showBannerAd",
    "showInterstitialAd",
    "showRewardVideo",
    "canShowRewardAd",
    "canShowInterstitialAd",
    "showNative",
    "hideNative",
    "showSplash",
    "canShowHighInterstitialAdPrice",
    "canShowHighRewardAdPrice",
    "canShowImageInterstitialAd",
    "showImageInterstitialAd",
    "preloadImageInterstitialAd",
};

}  // namespace

std::string_view AdStrategy::NameOf(Op op) {
  return kOpNames[static_cast<std::size_t>(op)];
}

// Reads the network's configuration afresh on each call, so a changed switch counts from the next
// operation. A network whose configuration can't be read is not eligible for anything.
bool AdStrategy::Eligible(Op op, IAdAdapter& a) {
  switch (op) {
    case Op::preloadRewardVideoAd:
    case Op::canShowRewardAd:
    case Op::canShowHighRewardAdPrice:
      return RewardOn(a);
    case Op::preloadInterstitialAd:
    case Op::canShowInterstitialAd:
    case Op::canShowHighInterstitialAdPrice:
      return InterstitialOn(a);
    case Op::preloadImageInterstitialAd:
      return InterstitialOn(a) && ImageInterstitialConfigured(a);
    case Op::canShowImageInterstitialAd:
      return ImageInterstitialConfigured(a);
    case Op::hideBanner:
    case Op::showBannerAd:
      return BannerOn(a);
    case Op::showNative:
    case Op::hideNative:
      return NativeOn(a);
    case Op::showSplash:
      return SplashOn(a);
    case Op::showInterstitialAd:
      // The switch is tested first, so a network that is turned off is not asked for readiness.
      // Asking here lets a show move on: if the first network is enabled but has no ad ready, the
      // second gets its chance. The name passed is the question's, so a failure is told apart from
      // one in the show itself.
      return InterstitialOn(a) &&
             TryAsk(a, "canShowInterstitialAd", [&] { return a.canShowInterstitialAd(); });
    case Op::showRewardVideo:
      return RewardOn(a) && TryAsk(a, "canShowRewardAd", [&] { return a.canShowRewardAd(); });
    case Op::showImageInterstitialAd:
      return ImageInterstitialConfigured(a) &&
             TryAsk(a, "canShowImageInterstitialAd", [&] { return a.canShowImageInterstitialAd(); });
  }
  return false;
}

bool AdStrategy::ToEvery(Op op) {
  // Preloading everywhere gives a later show several networks to choose from. A banner is shown by
  // one network but hidden on all enabled ones, so the caller needn't know which one showed it.
  return op == Op::preloadRewardVideoAd || op == Op::preloadInterstitialAd ||
         op == Op::preloadImageInterstitialAd || op == Op::hideBanner;
}

bool AdStrategy::ServeOne(Op op, const Call& call) {
  // The order of the two conditions matters: the call runs only on an eligible network, and a
  // failed call moves on to the next. With A ineligible, B failing and C accepting, C serves the
  // operation and a fourth network is never called. True means that a network took the call, not
  // that an ad has appeared.
  for (const auto& a : Networks())
    if (Eligible(op, *a) && TryCall(*a, NameOf(op), [&] { call(*a); })) return true;
  return false;
}

bool AdStrategy::Ask(Op op, const Question& question) {
  // A network that answers false and one that fails the question count alike, and the search goes
  // on. The first true ends it.
  for (const auto& a : Networks())
    if (Eligible(op, *a) && TryAsk(*a, NameOf(op), [&] { return question(*a); })) return true;
  return false;
}

void AdStrategy::BuildNetworks(
    const std::vector<Config::AdConfig>& adConfigs, std::string_view logPrefix,
    const std::function<void(std::unique_ptr<IAdAdapter>, const Config::AdConfig&)>& built) {
  for (const auto& config : adConfigs) {
    engine::Debug::Log(std::string(logPrefix) + config.adID.value_or(""));
    // The record travels with its adapter because positions shift when a network is left out: if
    // the second of three fails to build, the third record's adapter is the second one kept.
    // Ownership passes to the callback.
    if (auto adapter = BuildNetworkAdapter(config)) built(std::move(adapter), config);
  }
}

void AdStrategy::Forward(Op op, const Call& call) {
  if (!ToEvery(op)) {
    ServeOne(op, call);
    return;
  }
  // One network's failure doesn't keep the call from the rest.
  for (const auto& a : Networks())
    if (Eligible(op, *a)) TryCall(*a, NameOf(op), [&] { call(*a); });
}

void AdStrategy::ShowFullScreen(Op op, const AdShowListenerPtr& listener, const Call& call) {
  // The failure is reported before the show method returns. Without it, the ad manager would learn
  // of an unserved request only when its 15-second start timeout ran out.
  if (!ServeOne(op, call)) ReportNoAdAvailable(listener, NameOf(op));
}

void AdStrategy::preloadRewardVideoAd(bool vertical, AdLoadListenerPtr listener, bool isIgnoreReady) {
  // The lambda can run once per network, so the listener is copied into each call; moving it would
  // leave later networks with null.
  Forward(Op::preloadRewardVideoAd,
          [&](IAdAdapter& a) { a.preloadRewardVideoAd(vertical, listener, isIgnoreReady); });
}

void AdStrategy::preloadInterstitialAd(int width, int height, bool vertical, AdLoadListenerPtr listener,
                                       bool isIgnoreReady) {
  Forward(Op::preloadInterstitialAd,
          [&](IAdAdapter& a) { a.preloadInterstitialAd(width, height, vertical, listener, isIgnoreReady); });
}

void AdStrategy::preloadImageInterstitialAd(bool isIgnoreReady) {
  Forward(Op::preloadImageInterstitialAd,
          [&](IAdAdapter& a) { a.preloadImageInterstitialAd(isIgnoreReady); });
}

void AdStrategy::hideBanner() {
  Forward(Op::hideBanner, [](IAdAdapter& a) { a.hideBanner(); });
}

void AdStrategy::showBannerAd(int width, int height, bool showAtTop, AdShowListenerPtr listener) {
  Forward(Op::showBannerAd, [&](IAdAdapter& a) { a.showBannerAd(width, height, showAtTop, listener); });
}

void AdStrategy::showNative(float x, float y, float width, float height, const std::string& position) {
  Forward(Op::showNative, [&](IAdAdapter& a) { a.showNative(x, y, width, height, position); });
}

void AdStrategy::hideNative() {
  Forward(Op::hideNative, [](IAdAdapter& a) { a.hideNative(); });
}

void AdStrategy::showSplash() {
  Forward(Op::showSplash, [](IAdAdapter& a) { a.showSplash(); });
}

void AdStrategy::showInterstitialAd(AdShowListenerPtr listener, const std::string& position) {
  // The listener is copied here too, since another network may be tried after a failed call.
  ShowFullScreen(Op::showInterstitialAd, listener,
                 [&](IAdAdapter& a) { a.showInterstitialAd(listener, position); });
}

void AdStrategy::showRewardVideo(AdShowListenerPtr listener, const std::string& position) {
  ShowFullScreen(Op::showRewardVideo, listener,
                 [&](IAdAdapter& a) { a.showRewardVideo(listener, position); });
}

void AdStrategy::showImageInterstitialAd(AdShowListenerPtr listener, const std::string& position) {
  ShowFullScreen(Op::showImageInterstitialAd, listener,
                 [&](IAdAdapter& a) { a.showImageInterstitialAd(listener, position); });
}

bool AdStrategy::canShowRewardAd() {
  return Ask(Op::canShowRewardAd, [](IAdAdapter& a) { return a.canShowRewardAd(); });
}

bool AdStrategy::canShowInterstitialAd() {
  return Ask(Op::canShowInterstitialAd, [](IAdAdapter& a) { return a.canShowInterstitialAd(); });
}

bool AdStrategy::canShowImageInterstitialAd() {
  return Ask(Op::canShowImageInterstitialAd, [](IAdAdapter& a) { return a.canShowImageInterstitialAd(); });
}

bool AdStrategy::canShowHighRewardAdPrice(float price) {
  return Ask(Op::canShowHighRewardAdPrice,
             [price](IAdAdapter& a) { return a.canShowHighRewardAdPrice(price); });
}

bool AdStrategy::canShowHighInterstitialAdPrice(float price) {
  return Ask(Op::canShowHighInterstitialAdPrice,
             [price](IAdAdapter& a) { return a.canShowHighInterstitialAdPrice(price); });
}

}  // namespace VexoGames::ad
