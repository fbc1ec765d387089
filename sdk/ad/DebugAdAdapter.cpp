/*
 * Plays the part of an ad network by logging calls and answering yes to the readiness and price
 * questions. A full-screen show runs to its end inside the call: it logs, tracks a report event
 * and then calls the listener's onClose with the placement identifier that init stored in
 * _adConfig. The banner, native, splash and preload methods here only log.
 */
#include "sdk/ad/DebugAdAdapter.h"

#include "engine/core/Log.h"
#include "sdk/ad/AdTracking.h"

using engine::Debug;

void DebugAdAdapter::init(const std::string&, const std::string&, const AdConfig& config) {
  Debug::Log("init debug ad!");
  // Copied, so the record does not depend on the caller's object; getConfig hands out a pointer to
  // this copy.
  _adConfig = config;
}

// The listener is dropped uncalled, so code that waits for a load result hears nothing;
// canShowRewardAd is true without any load.
void DebugAdAdapter::preloadRewardVideoAd(bool, AdLoadListenerPtr, bool) {
  Debug::Log("preload debug reward ad!");
}

void DebugAdAdapter::preloadInterstitialAd(int, int, bool, AdLoadListenerPtr, bool) {
  Debug::Log("preload debug interstitial ad!");
}

void DebugAdAdapter::hideBanner() {
  Debug::Log("hide debug banner!");
}

void DebugAdAdapter::showBannerAd(int, int, bool, AdShowListenerPtr) {
  Debug::Log("show debug banner!");
}

void DebugAdAdapter::showInterstitialAd(AdShowListenerPtr listener, const std::string&) {
  Debug::Log("show debug interstitial ad!");
  VexoGames::ad::TrackOwnReportEvent("DebugInterstitial");
  // onClose runs before this method returns, so the caller's own state must be ready before it
  // asks for the show. A null listener is skipped.
  if (listener) listener->onClose(_adConfig.interstitialID, std::nullopt);
}

void DebugAdAdapter::showRewardVideo(AdShowListenerPtr listener, const std::string&) {
  Debug::Log("show debug reward ad!");
  VexoGames::ad::TrackOwnReportEvent("DebugReward");
  if (listener) listener->onClose(_adConfig.rewardID, std::nullopt);
}

void DebugAdAdapter::showImageInterstitialAd(AdShowListenerPtr listener, const std::string&) {
  Debug::Log("show debug iamgeInterstitial ad!");
  VexoGames::ad::TrackOwnReportEvent("DebugImageInterstitial");
  if (listener) listener->onClose(_adConfig.imageInterstitialID, std::nullopt);
}

bool DebugAdAdapter::canShowRewardAd() {
  Debug::Log("canShowRewardAd debug!");
  return true;
}

bool DebugAdAdapter::canShowInterstitialAd() {
  Debug::Log("canShowInterstitialAd debug!");
  return true;
}

// The price is ignored, so no threshold turns the answer to false.
bool DebugAdAdapter::canShowHighInterstitialAdPrice(float) {
  Debug::Log("can show high price");
  return true;
}

bool DebugAdAdapter::canShowHighRewardAdPrice(float) {
  Debug::Log("can show high price");
  return true;
}

void DebugAdAdapter::showNative(float, float, float, float, const std::string&) {
  Debug::Log("show debug native");
}

void DebugAdAdapter::hideNative() {
  Debug::Log("hide debug native");
}

void DebugAdAdapter::showSplash() {
  Debug::Log("show debug splash");
}
