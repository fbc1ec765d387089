/*
 * Plays the part of an ad network with timers instead of real ads. Each full-screen kind has a
 * slot that moves from Empty through Loading and Ready to Showing and back to Empty. Preloading
 * starts a timed coroutine that settles the slot; showing needs a Ready slot and hands a view to
 * the overlay, whose callback frees the slot and reports to the listener. The overlay is shared by
 * all adapters, and init supplies the IDs, prices and timings.
 */
#include "sdk/ad/SimulatedAdAdapter.h"

#include <cmath>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/routines/Routine.h"
#include "sdk/ad/SimulatedAdWindowOverlay.h"

namespace VexoGames::ad {

// Held by shared pointer because load coroutines and close callbacks keep it beyond the adapter's
// life.
struct SimulatedAdAdapter::Slot {
  enum class State { Empty, Loading, Ready, Showing };
  std::string network;
  std::string kind;
  std::string codeID;
  double ecpm = 0;
  State state = State::Empty;
  bool alive = true;  // false once the adapter is gone: pending timers then do nothing
};

namespace {

using Slot = SimulatedAdAdapter::Slot;

// Created on first use and shared by every adapter, so replacing it affects all of them.
std::shared_ptr<SimulatedAdOverlay>& overlaySlot() {
  static std::shared_ptr<SimulatedAdOverlay> overlay = std::make_shared<WindowAdOverlay>();
  return overlay;
}

// The arguments are taken by value because the coroutine resumes after its caller has returned;
// references could dangle by then.
engine::Routine FinishLoad(std::shared_ptr<Slot> slot, double seconds, double failProbability,
                           AdLoadListenerPtr listener) {
  co_await engine::WaitForSecondsRealtime{seconds};
  // The adapter may have been destroyed during the wait; the listener then hears nothing.
  if (!slot->alive || slot->state != Slot::State::Loading) co_return;
  // A probability of 0.25 fails draws below 0.25; at 0 no random number is drawn at all.
  if (failProbability > 0 && engine::Random::value() < failProbability) {
    // The state is settled before the listener is called, so a listener can start another preload
    // from inside onError.
    slot->state = Slot::State::Empty;
    engine::Debug::Log(fmt::format("simulated {0} load failed", slot->kind));
    if (listener) listener->onError(slot->codeID, "simulated load failure");
    co_return;
  }
  slot->state = Slot::State::Ready;
  engine::Debug::Log(fmt::format("simulated {0} loaded", slot->kind));
  if (listener) listener->onSuccess(slot->codeID);
}

// Reports true every time, since the timer can't be cut short: a headless rewarded play counts as
// watched.
engine::Routine CloseAfter(double seconds, std::function<void(bool)> closed) {
  co_await engine::WaitForSecondsRealtime{seconds};
  closed(true);
}

// Accepts numbers from 0 to max, both included. A missing key takes the fallback silently; a wrong
// type, such as the text "5", or an out-of-range value takes it with a warning.
double ReadSetting(const nlohmann::json& object, const char* key, double fallback, double max) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0 ||
      it->get<double>() > max) {
    engine::Debug::LogWarning(
        fmt::format("SimulatedAdAdapter: \"{0}\" must be a number from 0 to {1}", key, max));
    return fallback;
  }
  return it->get<double>();
}

}  // namespace

// Returns at once; closed runs later, when the coroutine's wait ends.
void HeadlessAdOverlay::Present(const SimulatedAdView& view, std::function<void(bool watchedToEnd)> closed) {
  engine::Debug::Log(fmt::format("simulated {0} plays for {1} s", view.kind, view.seconds));
  SimulatedAdNetwork::Instance()->StartCoroutine(CloseAfter(view.seconds, std::move(closed)));
}

// Each key is judged on its own: loadSeconds 2 with rewardSeconds -1 gives 2 and the default 15.
SimulatedAdAdapter::Settings SimulatedAdAdapter::ParseSettings(const std::string& extraInfo) {
  Settings s;
  if (extraInfo.empty()) return s;
  const auto object = engine::ParseJsonOrDiscarded(extraInfo);
  if (!object.is_object()) {
    engine::Debug::LogWarning("SimulatedAdAdapter: extraInfo is not a JSON object; using the defaults");
    return s;
  }
  // Caps each duration at one hour, in seconds.
  constexpr double kLongest = 3600;
  s.loadSeconds = ReadSetting(object, "loadSeconds", s.loadSeconds, kLongest);
  s.loadFailProbability = ReadSetting(object, "loadFailProbability", s.loadFailProbability, 1);
  s.rewardSeconds = ReadSetting(object, "rewardSeconds", s.rewardSeconds, kLongest);
  s.interstitialSeconds = ReadSetting(object, "interstitialSeconds", s.interstitialSeconds, kLongest);
  s.splashSeconds = ReadSetting(object, "splashSeconds", s.splashSeconds, kLongest);
  return s;
}

void SimulatedAdAdapter::SetOverlay(std::shared_ptr<SimulatedAdOverlay> overlay) {
  overlaySlot() = overlay ? std::move(overlay) : std::make_shared<WindowAdOverlay>();
}

SimulatedAdOverlay& SimulatedAdAdapter::Overlay() {
  return *overlaySlot();
}

// The slots exist from construction, so readiness questions asked before init find them Empty and
// answer false.
SimulatedAdAdapter::SimulatedAdAdapter()
    : reward_(std::make_shared<Slot>()),
      interstitial_(std::make_shared<Slot>()),
      imageInterstitial_(std::make_shared<Slot>()) {
  reward_->kind = "Rewarded video";
  interstitial_->kind = "Interstitial";
  imageInterstitial_->kind = "Image interstitial";
}

// Stops pending loads from reporting. A play still on screen tells its listener about the close
// all the same, as its callback checks alive only before changing the state.
SimulatedAdAdapter::~SimulatedAdAdapter() {
  reward_->alive = interstitial_->alive = imageInterstitial_->alive = false;
}

// Slot states are left alone, so an ad already loaded stays Ready under the new ID and price. Both
// interstitial kinds share defaultInterPrice.
void SimulatedAdAdapter::init(const std::string&, const std::string&, const Config::AdConfig& config) {
  config_ = config;
  settings_ = ParseSettings(config.extraInfo);
  const std::string network = config.adID.value_or("simulated");
  for (auto* slot : {reward_.get(), interstitial_.get(), imageInterstitial_.get()}) slot->network = network;
  reward_->codeID = config.rewardID;
  reward_->ecpm = config.defaultRewardPrice;
  interstitial_->codeID = config.interstitialID;
  interstitial_->ecpm = config.defaultInterPrice;
  imageInterstitial_->codeID = config.imageInterstitialID;
  imageInterstitial_->ecpm = config.defaultInterPrice;
  engine::Debug::Log(fmt::format("init simulated ad network {0}: load {1} s, failure {2}", network,
                                 settings_.loadSeconds, settings_.loadFailProbability));
}

// Allows one load at a time per slot. A call that is turned away does not touch its listener, so a
// caller must not wait for an answer. With isIgnoreReady a Ready ad goes back to Loading and can't
// be shown until the new load succeeds.
void SimulatedAdAdapter::Preload(const std::shared_ptr<Slot>& slot, AdLoadListenerPtr listener,
                                 bool isIgnoreReady) {
  if (slot->state == Slot::State::Loading || slot->state == Slot::State::Showing) return;
  if (slot->state == Slot::State::Ready && !isIgnoreReady) return;
  slot->state = Slot::State::Loading;
  SimulatedAdNetwork::Instance()->StartCoroutine(
      FinishLoad(slot, settings_.loadSeconds, settings_.loadFailProbability, std::move(listener)));
}

void SimulatedAdAdapter::Show(const std::shared_ptr<Slot>& slot, AdShowListenerPtr listener, double seconds,
                              bool rewarded) {
  if (slot->state != Slot::State::Ready) {
    if (listener) listener->onError(slot->codeID, fmt::format("no simulated {0} is loaded", slot->kind));
    return;
  }
  // Set before onAdShow, so a preload made from that callback is ignored and a second show gets
  // onError.
  slot->state = Slot::State::Showing;
  if (listener) listener->onAdShow(slot->codeID);
  SimulatedAdView view{slot->network, slot->kind, slot->codeID, seconds, rewarded};
  // Captures the slot and listener but not the adapter, which may be gone by the close. The done
  // flag is shared so that copies of the callback still act only once.
  auto closed = [slot, listener, rewarded, done = std::make_shared<bool>(false)](bool watchedToEnd) {
    if (*done) return;  // a presenter that closes twice
    *done = true;
    // The slot is freed before the listener hears of the close, so onClose can preload the next
    // ad.
    if (slot->alive && slot->state == Slot::State::Showing) slot->state = Slot::State::Empty;
    if (!listener) return;
    // Completion comes before the close and only for a rewarded ad watched to its end; a skipped
    // one gets onClose alone.
    if (rewarded && watchedToEnd) listener->onComplete(slot->codeID);
    // eCPM is the price of a thousand impressions, so 25 gives 0.025 for this one.
    listener->onClose(slot->codeID, AdInfo(slot->ecpm, slot->ecpm / 1000.0, slot->network));
  };
  Overlay().Present(view, std::move(closed));
}

void SimulatedAdAdapter::preloadRewardVideoAd(bool, AdLoadListenerPtr listener, bool isIgnoreReady) {
  Preload(reward_, std::move(listener), isIgnoreReady);
}

void SimulatedAdAdapter::preloadInterstitialAd(int, int, bool, AdLoadListenerPtr listener,
                                               bool isIgnoreReady) {
  Preload(interstitial_, std::move(listener), isIgnoreReady);
}

// Without a configured ID nothing is loaded, and the slot stays Empty. No listener is passed, so
// the outcome shows only in the log and in canShowImageInterstitialAd.
void SimulatedAdAdapter::preloadImageInterstitialAd(bool isIgnoreReady) {
  if (!config_.imageInterstitialID.empty()) Preload(imageInterstitial_, nullptr, isIgnoreReady);
}

void SimulatedAdAdapter::showRewardVideo(AdShowListenerPtr listener, const std::string&) {
  Show(reward_, std::move(listener), settings_.rewardSeconds, true);
}

void SimulatedAdAdapter::showInterstitialAd(AdShowListenerPtr listener, const std::string&) {
  Show(interstitial_, std::move(listener), settings_.interstitialSeconds, false);
}

void SimulatedAdAdapter::showImageInterstitialAd(AdShowListenerPtr listener, const std::string&) {
  Show(imageInterstitial_, std::move(listener), settings_.interstitialSeconds, false);
}

bool SimulatedAdAdapter::canShowRewardAd() {
  return reward_->state == Slot::State::Ready;
}

bool SimulatedAdAdapter::canShowInterstitialAd() {
  return interstitial_->state == Slot::State::Ready;
}

bool SimulatedAdAdapter::canShowImageInterstitialAd() {
  return imageInterstitial_->state == Slot::State::Ready;
}

// The high-price tier: a loaded ad whose eCPM reaches the price.
bool SimulatedAdAdapter::canShowHighRewardAdPrice(float price) {
  // The price is inclusive: an eCPM of 20 passes at 20.
  return canShowRewardAd() && reward_->ecpm >= price;
}

bool SimulatedAdAdapter::canShowHighInterstitialAdPrice(float price) {
  return canShowInterstitialAd() && interstitial_->ecpm >= price;
}

void SimulatedAdAdapter::showBannerAd(int, int, bool, AdShowListenerPtr) {
  engine::Debug::Log("show simulated banner");
}

void SimulatedAdAdapter::hideBanner() {
  engine::Debug::Log("hide simulated banner");
}

void SimulatedAdAdapter::showNative(float x, float y, float width, float height, const std::string&) {
  engine::Debug::Log(fmt::format("show simulated native at {0},{1} size {2}x{3}", x, y, width, height));
}

void SimulatedAdAdapter::hideNative() {
  engine::Debug::Log("hide simulated native");
}

// Uses no slot, so it needs no preload and leaves the readiness of the other kinds unchanged.
void SimulatedAdAdapter::showSplash() {
  SimulatedAdView view{config_.adID.value_or("simulated"), "Splash", config_.splashID,
                       settings_.splashSeconds, false};
  Overlay().Present(view, [](bool) { engine::Debug::Log("simulated splash closed"); });
}

}  // namespace VexoGames::ad
