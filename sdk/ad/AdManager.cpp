/*
 * Runs the ad layer for the host: it sets up the network adapter, keeps ads preloaded, and takes
 * each show request from start to a single outcome. InitAd picks a strategy and stores its
 * adapter, which the other methods test before use. A show request gets a ShowRequest record and a
 * wrapped listener; the adapter reports through that listener, and the first close, dismissal or
 * error ends the request. isShowReward and isShowInterstitial allow one full-screen ad at a time.
 * Calls into adapters and host callbacks are guarded, so a failure there does not stop the
 * bookkeeping.
 */
#include "sdk/ad/AdManager.h"

#include <chrono>
#include <cmath>
#include <exception>

#include <fmt/format.h>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/ad/AdClock.h"
#include "sdk/ad/AdConstant.h"
#include "sdk/ad/AdTracking.h"
#include "sdk/ad/CompositeAdAdapter.h"
#include "sdk/ad/PercentAdAdapter.h"
#include "sdk/ad/ReenterAd.h"
#include "sdk/ad/RewardAdCloseHandler.h"
#include "sdk/config/core/MainThreadDispatcher.h"
#include "sdk/config/core/SdkServices.h"
#include "sdk/config/records/AppConfig.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/config/records/RecordJson.h"

namespace VexoGames::ad {
namespace {

using engine::Debug;

constexpr std::string_view kUnknownFailure = "unknown failure";

// Runs fn; a failure is logged as an error naming `what`, and the caller goes on.
template <class Fn>
bool Guarded(const char* what, Fn&& fn) {
  // The result is true when fn ran to its end. OnRequestClosed relies on this to decide whether
  // the reward hooks run.
  return engine::Guard({engine::LogType::Error, fmt::format("AdManager {0} failed: ", what), kUnknownFailure},
                       std::forward<Fn>(fn));
}

// A network that reports a revenue that is not a number would poison the stored sums for good.
std::optional<AdInfo> Sane(const std::optional<AdInfo>& adInfo) {
  // The two numbers are checked separately: an ecpm of NaN with a price of 0.02 becomes 0 and
  // 0.02, and the source id is kept. An empty optional passes through unchanged.
  if (!adInfo || (std::isfinite(adInfo->ecpm) && std::isfinite(adInfo->price))) return adInfo;
  Debug::LogWarning("AdManager: an ad reported a revenue that is not a number; counted as 0");
  AdInfo fixed = *adInfo;
  if (!std::isfinite(fixed.ecpm)) fixed.ecpm = 0;
  if (!std::isfinite(fixed.price)) fixed.price = 0;
  return fixed;
}

void IgnoreLate(const char* operation) {
  Debug::LogWarning(fmt::format("AdManager: {0} after the show request had ended; ignored", operation));
}

}  // namespace

// One show request. The adapter's listener holds it; it holds the host's callables as they were when the
// request began, and whether it has ended.
struct AdManager::ShowRequest {
  Kind kind = Kind::Reward;
  // The adapter may keep the listener, and with it this record, longer than the manager lives. The
  // callbacks therefore test get() for null before they use the manager.
  engine::Ref<AdManager> manager;
  TTListenerParams1 clicked, shown, dismissed, completed;
  TTListenerParams2 failed;
  TTListenerParams3 closed;
  // Watch reads this flag to move from the short start limit to the long one.
  bool started = false;   // the ad is on screen
  bool rewarded = false;  // onComplete has been passed on
  // Set before any outcome callback runs, by the adapter's listener or by Watch, whichever comes
  // first. Everything reported afterwards is ignored.
  bool finished = false;  // the one outcome has been passed on
};

void AdManager::AwakeValidly() {
  live_ = this;
  Config::SdkServices::SetFullScreenAdShowing(&AdManager::IsShowingFullScreenAd);
  // Adapters' callbacks from native threads travel through the dispatcher, which must be made here.
  Thread::MainThreadDispatcher::Instance();
}

void AdManager::AddHook(std::vector<Action>& hooks, Action action) {
  // Empty actions are left out, so RunHooks can call each entry without testing it.
  if (action) hooks.push_back(std::move(action));
}

void AdManager::RunHooks(const std::vector<Action>& hooks, const char* what) {
  Guarded(what, [&] {
    // Loops over a copy, so a hook may add hooks while the list runs; the new ones wait for the
    // next run. One guard covers the whole loop, so a hook that throws also ends the run for those
    // behind it.
    for (const auto& hook : std::vector<Action>(hooks)) hook();
  });
}

// ---- Set-up ----

void AdManager::InitAd(const std::vector<Config::AdConfig>& adConfigs,
                       std::shared_ptr<const Config::IGameConfig> config) {
  // From here on gameConfig is set. It is assigned before the adapter, which is why the show and
  // readiness methods use it without a test once adAdapterInstance is set.
  if (!config) {
    Debug::LogWarning("AdManager InitAd without a game configuration: its defaults stand");
    config = std::make_shared<Config::DefaultGameConfig>();
  }
  gameConfig = std::move(config);
  Thread::MainThreadDispatcher::Instance();

  const auto* app = BuildTools::Config::AppConfig::Instance();
  const auto loadType = app ? app->adLoadTypeEnum : AdConstant::AdLoadType::NONE;
  std::unique_ptr<IAdapterFactory> strategy;
  // An explicit load type wins over the isPercentADChose switch. With NONE, the switch chooses
  // between the percent strategy and the composite one, and without an application configuration
  // the composite one is used.
  if (loadType != AdConstant::AdLoadType::NONE)
    strategy = AdConstant::GetAdapterFactory(loadType);
  else if (app && app->isPercentADChose)
    strategy = std::make_unique<PercentAdAdapter>();
  else
    strategy = std::make_unique<CompositeAdAdapter>();

  std::optional<std::vector<Config::AdConfig>> inEffect;
  Guarded("InitAd", [&] { inEffect = strategy->Init(adConfigs); });
  // inEffect stays empty only when Init failed. The adapter and its strategy are then dropped
  // together, so the manager behaves as it did before InitAd and later show requests fail with an
  // error.
  if (!inEffect) {
    adAdapterInstance = nullptr;
    strategy_.reset();
    return;
  }
  strategy_ = std::move(strategy);
  adAdapterInstance = strategy_->GetAdapter();

  // Makes up for a showBannerAd call that came before there was an adapter and could only be
  // remembered.
  if (needShowBanner) showBannerAd();
  StartCoroutine(PreloadChain(true));
  StartCoroutine(PreloadChain(false));

  // With no network configured there is no first configuration: nothing is stored and no splash is shown.
  if (inEffect->empty()) {
    firstAdConfig.reset();
    return;
  }
  // Only the first configuration in effect decides about the splash and the re-enter listener. It
  // is stored so that PreProcess can use it on the next start, before InitAd.
  firstAdConfig = inEffect->front();
  SaveConfig(*firstAdConfig);
  if (firstAdConfig->enableSplash) {
    // Despite its name, the flag is true once a splash was requested here or handed to
    // preSplashAction in PreProcess. The check prevents a second splash in the same start.
    if (!isFirstShowSplash) showSplash();
    if (firstAdConfig->enableReenterAd)
      if (auto* reenter = ReenterAd::Instance())
        reenter->SetStateListener(std::make_shared<SplashApplicationStateListener>());
  }
}

// Offers an early splash to the host before the networks are ready, so it does nothing once an
// adapter exists. It prefers the configuration saved by an earlier InitAd and falls back to the
// local one.
void AdManager::PreProcess() {
  if (adAdapterInstance) return;
  firstAdConfig = LoadStoredConfig();
  if (!firstAdConfig) firstAdConfig = Config::GameConfigHelper::GetLocalAdConfig();
  if (!firstAdConfig) return;
  if (!isFirstShowSplash && firstAdConfig->enableSplash && preSplashAction) {
    // Set before the hook runs, so a hook that fails still counts as the first splash and InitAd
    // does not show another.
    isFirstShowSplash = true;
    const auto& c = *firstAdConfig;
    Guarded("pre-splash hook", [&] {
      preSplashAction(c.splashID, c.app_id.value_or(""), c.slot_id.value_or(""), c.adsourceId.value_or(""));
    });
  }
}

// ---- Preloading ----

engine::Routine AdManager::PreloadChain(bool interstitial) {
  while (true) {
    if (interstitial) {
      Debug::Log("preload Interstitial video!");
      doPreloadInterstitial(false);
    } else {
      Debug::Log("preload reward video!");
      doPreloadReward(false);
    }
    if (!gameConfig || gameConfig->getAdLoadInterval() <= 0) co_return;
    co_await engine::WaitForSeconds{static_cast<double>(gameConfig->getAdLoadInterval())};
  }
}

void AdManager::doPreloadInterstitial(bool isIgnoreReady) {
  if (!adAdapterInstance) return;
  if (isIgnoreReady) Debug::Log("doPreloadInterstitial isIgnoreReady");
  // The video and image interstitials have separate guards, so a failure in the first does not
  // keep the second from loading.
  Guarded("preloadInterstitialAd", [&] {
    adAdapterInstance->preloadInterstitialAd(1080, 1920, true, std::make_shared<AdLoadListener>(),
                                             isIgnoreReady);
  });
  Guarded("preloadImageInterstitialAd",
          [&] { adAdapterInstance->preloadImageInterstitialAd(isIgnoreReady); });
}

void AdManager::doPreloadReward(bool isIgnoreReady) {
  if (!adAdapterInstance) return;
  if (isIgnoreReady) Debug::Log("doPreloadReward isIgnoreReady");
  Guarded("preloadRewardVideoAd", [&] {
    adAdapterInstance->preloadRewardVideoAd(true, std::make_shared<AdLoadListener>(), isIgnoreReady);
  });
}

// Preloading at the host's request, which works only if the configuration allows manual loading.
// It makes one pass over both kinds and starts no chain.
void AdManager::preloadAd(bool ignoreReady) {
  if (!adAdapterInstance || !gameConfig || !gameConfig->shouldOpenADManualLoad()) return;
  doPreloadReward(ignoreReady);
  doPreloadInterstitial(ignoreReady);
}

// Unlike preloadAd, this does not ask for the manual loading permission, and it starts a chain
// that repeats while the load interval is above zero.
void AdManager::preloadInterstitialAd() {
  StartCoroutine(PreloadChain(true));
}

void AdManager::preloadRewardAd() {
  StartCoroutine(PreloadChain(false));
}

// ---- Show requests ----

AdShowListenerPtr AdManager::BeginRequest(Kind kind, AdShowListenerPtr listener) {
  lastRequest_ = std::make_shared<ShowRequest>();
  auto request = lastRequest_;
  request->kind = kind;
  request->manager = this;
  if (listener) {
    request->clicked = listener->onAdClickedListener;
    request->shown = listener->onAdShowListener;
    request->dismissed = listener->onDissmissListener;
    request->completed = listener->onCompleteListener;
    request->failed = listener->onErrorListener;
    request->closed = listener->onCloseListener;
  }
  auto forAdapter = std::make_shared<AdShowListener>();
  forAdapter->onAdClickedListener += [request](const std::string& codeID) {
    if (request->finished) return IgnoreLate("onAdClicked");
    Guarded("click callback", [&] { request->clicked(codeID); });
  };
  forAdapter->onAdShowListener += [request](const std::string& codeID) {
    if (request->finished) return IgnoreLate("onAdShow");
    // Set before the host's callback, so a callback that throws cannot leave Watch waiting for a
    // start that has happened.
    request->started = true;
    Guarded("show callback", [&] { request->shown(codeID); });
  };
  forAdapter->onCompleteListener += [request](const std::string& codeID) {
    if (request->finished) return IgnoreLate("onComplete");
    // The reward is passed on at most once per request. A completion that arrives after the close
    // falls under the check above and is not passed on either.
    if (request->rewarded) return IgnoreLate("a second onComplete");
    request->rewarded = true;
    Guarded("complete callback", [&] { request->completed(codeID); });
  };
  forAdapter->onCloseListener += [request](const std::string& codeID, const std::optional<AdInfo>& adInfo) {
    if (request->finished) return IgnoreLate("onClose");
    // Set first, so that any report made while the callbacks below run is already treated as late.
    request->finished = true;
    // With the manager gone the host still hears the outcome, but there are no hooks, no
    // preloading and no flag left to clear.
    if (AdManager* m = request->manager.get())
      m->OnRequestClosed(*request, codeID, Sane(adInfo));
    else
      Guarded("close callback", [&] { request->closed(codeID, Sane(adInfo)); });
  };
  // A dismissal ends the request just as a close does, so an adapter that reports both has only
  // the first one passed on.
  forAdapter->onDissmissListener += [request](const std::string& codeID) {
    if (request->finished) return IgnoreLate("onDissmiss");
    request->finished = true;
    if (AdManager* m = request->manager.get())
      m->OnRequestDismissed(*request, codeID);
    else
      Guarded("dismiss callback", [&] { request->dismissed(codeID); });
  };
  forAdapter->onErrorListener += [request](const std::string& codeID, const std::string& message) {
    if (request->finished) return IgnoreLate("onError");
    request->finished = true;
    if (AdManager* m = request->manager.get())
      m->OnRequestFailed(*request, codeID, message);
    else
      Guarded("error callback", [&] { request->failed(codeID, message); });
  };
  return forAdapter;
}

// Both interstitial kinds share one flag, so only Reward needs its own branch.
void AdManager::ClearShowingFlag(Kind kind) {
  if (kind == Kind::Reward)
    isShowReward = false;
  else
    isShowInterstitial = false;
}

void AdManager::PreloadAfterClose(Kind kind) {
  if (!gameConfig || !gameConfig->shouldPreloadAdAfterClose()) return;
  Debug::Log("preload after close!");
  if (kind == Kind::Reward)
    doPreloadReward(false);
  else
    doPreloadInterstitial(false);
}

// Finishes a closed request in a fixed order: the host's callback, the reward handling and hooks,
// the next preload, and the showing flag last. Because the flag is still up during the callbacks,
// a show request made from one of them is refused.
void AdManager::OnRequestClosed(ShowRequest& request, const std::string& codeID,
                                const std::optional<AdInfo>& adInfo) {
  Guarded("close callback", [&] { request.closed(codeID, adInfo); });
  if (request.kind == Kind::Reward) {
    // The reward close hooks run only if the close handler succeeded, so they can count on its
    // work being done.
    if (Guarded("RewardAdCloseHandler", [&] { RewardAdCloseHandler::Instance().CloseHandler(adInfo); }))
      RunHooks(rewardCloseAction, "reward close hook");
  } else {
    RunHooks(interstitialCloseAction, "interstitial close hook");
  }
  PreloadAfterClose(request.kind);
  ClearShowingFlag(request.kind);
}

// Dismissal skips the reward handler and the close hooks, but still preloads the next ad.
void AdManager::OnRequestDismissed(ShowRequest& request, const std::string& codeID) {
  Guarded("dismiss callback", [&] { request.dismissed(codeID); });
  PreloadAfterClose(request.kind);
  ClearShowingFlag(request.kind);
}

// A failed request starts no preload and runs no close hooks; it only tells the host and frees the
// flag.
void AdManager::OnRequestFailed(ShowRequest& request, const std::string& codeID, const std::string& message) {
  Guarded("error callback", [&] { request.failed(codeID, message); });
  ClearShowingFlag(request.kind);
}

// Ends a request whose adapter stays silent, since otherwise the showing flag would stay up and
// block every later full-screen ad. It waits for a start or an outcome first, then for the
// outcome. The record is held by value, so it lives as long as the coroutine.
engine::Routine AdManager::Watch(std::shared_ptr<ShowRequest> request) {
  const double begun = engine::Time::realtimeSinceStartup();
  const auto elapsed = [begun] { return engine::Time::realtimeSinceStartup() - begun; };
  co_await engine::WaitUntil{
      [&] { return request->finished || request->started || elapsed() >= kShowStartTimeout; }};
  if (!request->finished && !request->started) {
    Debug::LogWarning("AdManager: the ad did not start in time; the request fails");
    // Closes the request to the adapter before the host is told. If the ad does appear afterwards,
    // its reports are logged as late and go no further.
    request->finished = true;
    OnRequestFailed(*request, "", "the ad did not start in time");
    co_return;
  }
  // The time still counts from the beginning of the watch, not from the moment the ad appeared, so
  // kShowLongest includes the wait for the start.
  co_await engine::WaitUntil{[&] { return request->finished || elapsed() >= kShowLongest; }};
  if (!request->finished) {
    Debug::LogWarning("AdManager: the ad did not close in time; the request fails");
    request->finished = true;
    OnRequestFailed(*request, "", "the ad did not close in time");
  }
}

// The common last step of the three show methods, which differ only in the adapter method they
// pass in.
void AdManager::ShowThroughAdapter(const std::shared_ptr<ShowRequest>& request,
                                   const AdShowListenerPtr& forAdapter, const std::string& position,
                                   void (IAdAdapter::*show)(AdShowListenerPtr, const std::string&)) {
  // A failing adapter is reported through its own listener, so the error takes the usual path. If
  // the adapter had already reported an outcome before it failed, that outcome stands and this
  // error is ignored as late.
  if (!engine::Guard({engine::LogType::Error, "AdManager show failed: ", kUnknownFailure},
                     [&] { (adAdapterInstance->*show)(forAdapter, position); }))
    forAdapter->onError("", "the ad network failed to show the ad");
  // An adapter may report the outcome during the show call itself, and then there is nothing left
  // to watch.
  if (!request->finished) StartCoroutine(Watch(request));
}

bool AdManager::RefusedWhileShowing(Kind kind, const AdShowListenerPtr& listener) {
  if (!isShowReward && !isShowInterstitial) return false;
  // Two full-screen ads would stack, and the first close would clear the flag of both.
  const char* what = kind == Kind::Reward         ? "rewarded video"
                     : kind == Kind::Interstitial ? "interstitial"
                                                  : "image interstitial";
  Debug::LogWarning(
      fmt::format("AdManager: a full-screen ad is already showing; the {0} request fails", what));
  if (listener)
    Guarded("error callback", [&] { listener->onErrorListener("", "a full-screen ad is already showing"); });
  return true;
}

void AdManager::ShowRewardBasedVideoWithKey(AdShowListenerPtr listener, const std::string& position) {
  if (RefusedWhileShowing(Kind::Reward, listener)) return;
  if (!adAdapterInstance) {
    // Before InitAd no network can take it; the host still hears the outcome.
    BeginRequest(Kind::Reward, std::move(listener))->onError("", "ads are not initialised");
    return;
  }
  if (gameConfig->shouldPreloadAdBeforeShow()) {
    doPreloadInterstitial(false);
    doPreloadReward(false);
  }
  Debug::Log("shouldPreloadAfterClose:" + BoolText(gameConfig->shouldPreloadAdAfterClose()));
  // The record is fetched right after BeginRequest, before the hooks run, so this call surely
  // works with its own request.
  auto forAdapter = BeginRequest(Kind::Reward, std::move(listener));
  auto request = lastRequest_;
  // Raised before the hooks and the adapter. A request that ends inside the adapter's show call
  // clears it again, and raising it afterwards would leave it up for good.
  isShowReward = true;
  RunHooks(rewardShowAction, "reward show hook");
  TrackAdEvent("RewardVideo_ReqeustShow");
  ShowThroughAdapter(request, forAdapter, position, &IAdAdapter::showRewardVideo);
  // Counts requests handed to the adapter, including those that failed, not ads that were seen.
  engine::PlayerPrefs::SetInt(RewardShowCountKey, engine::PlayerPrefs::GetInt(RewardShowCountKey, 0) + 1);
}

// Does the steps shared by the interstitial methods up to the adapter call. Null means there is no
// adapter, and then no request has begun. The caller must have checked RefusedWhileShowing first.
AdShowListenerPtr AdManager::PrepareInterstitial(Kind kind, AdShowListenerPtr listener) {
  if (!adAdapterInstance) return nullptr;
  if (gameConfig->shouldPreloadAdBeforeShow()) {
    doPreloadInterstitial(false);
    doPreloadReward(false);
  }
  Debug::Log("shouldPreloadAfterClose:" + BoolText(gameConfig->shouldPreloadAdAfterClose()));
  auto forAdapter = BeginRequest(kind, std::move(listener));
  // With the flag up, a hook that asks for another ad is refused before a new request begins.
  // lastRequest_ therefore still names this request when the caller reads it.
  isShowInterstitial = true;
  RunHooks(interstitialShowAction, "interstitial show hook");
  return forAdapter;
}

// Prepares a request but leaves the showing to the caller, who gets the listener to report
// through. No adapter is called and no watch is started, so the caller must report a close,
// dismissal or error to bring the flag down.
AdShowListenerPtr AdManager::ShowInterstitialReady(AdShowListenerPtr listener, const std::string&) {
  if (RefusedWhileShowing(Kind::Interstitial, listener)) return nullptr;
  return PrepareInterstitial(Kind::Interstitial, std::move(listener));
}

void AdManager::ShowInterstitialWithKey(AdShowListenerPtr listener, const std::string& position) {
  if (RefusedWhileShowing(Kind::Interstitial, listener)) return;
  // The listener is passed as a copy because the branch below still needs it to report the missing
  // adapter.
  auto forAdapter = PrepareInterstitial(Kind::Interstitial, listener);
  if (!forAdapter) {
    BeginRequest(Kind::Interstitial, std::move(listener))->onError("", "ads are not initialised");
    return;
  }
  auto request = lastRequest_;
  TrackAdEvent("Interstitial_RequestShow");
  ShowThroughAdapter(request, forAdapter, position, &IAdAdapter::showInterstitialAd);
  engine::PlayerPrefs::SetInt(InterstitialShowCountKey,
                              engine::PlayerPrefs::GetInt(InterstitialShowCountKey, 0) + 1);
}

void AdManager::ShowImageInterstitialWithKey(AdShowListenerPtr listener, const std::string& position) {
  if (RefusedWhileShowing(Kind::ImageInterstitial, listener)) return;
  auto forAdapter = PrepareInterstitial(Kind::ImageInterstitial, listener);
  if (!forAdapter) {
    BeginRequest(Kind::ImageInterstitial, std::move(listener))->onError("", "ads are not initialised");
    return;
  }
  auto request = lastRequest_;
  TrackAdEvent("ImageInterstitial_RequestShow");
  ShowThroughAdapter(request, forAdapter, position, &IAdAdapter::showImageInterstitialAd);
  engine::PlayerPrefs::SetInt(ImageInterstitialShowCountKey,
                              engine::PlayerPrefs::GetInt(ImageInterstitialShowCountKey, 0) + 1);
}

// ---- Banner and splash ----

void AdManager::showBannerAd() {
  // Remembered even without an adapter, so that InitAd can show the banner later; hideBanner takes
  // the wish back.
  needShowBanner = true;
  isShowBanner = true;
  if (adAdapterInstance)
    Guarded("showBannerAd",
            [&] { adAdapterInstance->showBannerAd(0, 0, false, std::make_shared<AdShowListener>()); });
}

void AdManager::hideBanner() {
  needShowBanner = false;
  isShowBanner = false;
  if (adAdapterInstance) Guarded("hideBanner", [&] { adAdapterInstance->hideBanner(); });
}

// Shows a splash unless the last one is too recent. With a spacing of 5 minutes and a splash at
// 12:00:00, a call at 12:04:30 gives 4.5 and is skipped, while one at 12:05:00 gives 5 and goes
// ahead.
void AdManager::showSplash() {
  if (!adAdapterInstance) return;
  const auto now = AdClock::Now();
  if (lastShowSplashTime) {
    const double minutes = std::chrono::duration<double, std::ratio<60>>(now - *lastShowSplashTime).count();
    if (minutes < CurrentReenterAdTime()) return;
  }
  // The time is noted before the adapter is asked, so a splash that fails also counts towards the
  // spacing.
  lastShowSplashTime = now;
  isFirstShowSplash = true;
  Guarded("showSplash", [&] { adAdapterInstance->showSplash(); });
}

int AdManager::CurrentReenterAdTime() {
  return Config::GameConfigHelper::GetLoaderConfig()->getReenterAdTime();
}

// ---- Readiness ----

int AdManager::CountRun(bool answer, bool& last, int& count) {
  count = answer == last ? count + 1 : 1;
  last = answer;
  return count;
}

// The common path of the readiness questions: ask the adapter, update the run of equal answers,
// then report and preload if an event is named. last and count refer to the manager's own fields,
// so the run carries on between calls. Without an adapter the answer is false and nothing is
// counted.
bool AdManager::AskReadiness(const Readiness& r, const std::function<bool(IAdAdapter&)>& ask) {
  if (!adAdapterInstance) return false;
  bool answer = false;
  // If the adapter fails, answer keeps its false, so a failure counts as not ready.
  Guarded(r.question, [&] { answer = ask(*adAdapterInstance); });
  CountRun(answer, r.last, r.count);
  if (!r.event) return answer;
  // A preload started here serves a later question; the answer returned and tracked is the one
  // from before it. The reward preload comes before the event and the interstitial one after it.
  const bool preload = !answer && gameConfig->shouldPreLoadBeforeCheck();
  const bool reward = r.preload == Kind::Reward;
  if (preload && reward) doPreloadReward(false);
  TrackAdEvent(r.event, {{r.key, BoolText(answer)}, {"numCount", std::to_string(r.count)}});
  if (preload && !reward) doPreloadInterstitial(false);
  return answer;
}

// Without trackingEvent there is no event name, and AskReadiness then skips the preload as well as
// the event. The run is counted either way.
bool AdManager::canShowRewardAd(bool trackingEvent) {
  return AskReadiness({.question = "canShowRewardAd",
                       .last = isLastRewardCanShow,
                       .count = rewardShowCount,
                       .event = trackingEvent ? "CanShowReward" : nullptr},
                      [](IAdAdapter& a) { return a.canShowRewardAd(); });
}
// Has its own run counter, so questions about the price do not disturb the count of
// canShowRewardAd. The one counter serves every price asked for.
bool AdManager::canShowHighRewardAdPrice(float price, bool trackingEvent) {
  return AskReadiness({.question = "canShowHighRewardAdPrice",
                       .last = isLastHighRewardCanShow,
                       .count = rewardHighShowCount,
                       .event = trackingEvent ? "canShowHighReward" : nullptr,
                       .key = "canShowHighReward"},
                      [price](IAdAdapter& a) { return a.canShowHighRewardAdPrice(price); });
}
bool AdManager::canShowHighInterstitialAdPrice(float price, bool trackingEvent) {
  // A rewarded video is preloaded, as the readiness of the high-price reward does.
  return AskReadiness({.question = "canShowHighInterstitialAdPrice",
                       .last = isLastHighInterstitialCanShow,
                       .count = interstitialHighShowCount,
                       .event = trackingEvent ? "canShowHighInterstitial" : nullptr,
                       .key = "canShowHighInterstitial"},
                      [price](IAdAdapter& a) { return a.canShowHighInterstitialAdPrice(price); });
}
// Always names an event, so a negative answer can start a preload on any call.
bool AdManager::canShowInterstitialAd() {
  return AskReadiness({.question = "canShowInterstitialAd",
                       .last = isLastInterstitialCanShow,
                       .count = interstitialShowCount,
                       .event = "CanShowInterstitial",
                       .preload = Kind::Interstitial},
                      [](IAdAdapter& a) { return a.canShowInterstitialAd(); });
}
// Shares its last answer and counter with canShowInterstitialAd. If that one answers true and this
// one then answers false, the run starts again at 1.
bool AdManager::canShowImageInterstitialAd() {
  return AskReadiness({.question = "canShowImageInterstitialAd",
                       .last = isLastInterstitialCanShow,
                       .count = interstitialShowCount,
                       .event = "CanShowImageInterstitial",
                       .preload = Kind::Interstitial},
                      [](IAdAdapter& a) { return a.canShowImageInterstitialAd(); });
}

}  // namespace VexoGames::ad
