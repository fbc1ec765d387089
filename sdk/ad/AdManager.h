#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/routines/Routine.h"
#include "sdk/ad/IAdAdapter.h"
#include "sdk/config/core/GameUtils.h"
#include "sdk/config/core/SingletonComponent.h"
#include "sdk/config/records/AdConfig.h"
#include "sdk/config/records/IGameConfig.h"
#include "sdk/config/records/RecordJson.h"
#include "sdk/config/records/StoredAdConfig.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace VexoGames::ad {

// The facade of the advertising layer: a host initialises ads, shows them and asks whether one is ready.
// It chooses the mediation strategy at InitAd, keeps ads preloaded on a timer, and wraps every show request
// with the host's hooks, tracking events, counters and the flags that say an ad is on screen.
//
// One show request ends in exactly one outcome for the host: a close (onClose or onDissmiss, after at most
// one onComplete, the reward) or a failure (onError). The adapter gets a listener of the request's own, so
// whatever the network does (calls back twice, late, from another thread, or never) the host's listener
// hears one outcome: later calls are logged and dropped, a request that no network takes fails at once, and
// one whose ad does not start within kShowStartTimeout seconds, or does not close within kShowLongest, fails
// then. Main thread only.
class AdManager : public Singleton::SingletonComponent<AdManager> {
 public:
  using Action = std::function<void()>;
  using PreSplashAction = std::function<void(const std::string& splashID, const std::string& app_id,
                                             const std::string& slot_id, const std::string& adsourceId)>;

  static constexpr const char* SAVE_CONFIG_NAME = Config::kStoredAdConfigKey;
  static constexpr const char* RewardShowCountKey = "RewardShowCount";
  static constexpr const char* InterstitialShowCountKey = "InterstitialShowCount";
  static constexpr const char* ImageInterstitialShowCountKey = "ImageInterstitialShowCount";
  // Real seconds.
  static constexpr double kShowStartTimeout = 15;
  static constexpr double kShowLongest = 300;

  IAdAdapter* adAdapterInstance = nullptr;  // the strategy's adapter side; owned by strategy_
  std::shared_ptr<const Config::IGameConfig> gameConfig;
  bool needShowBanner = false;
  bool isShowBanner = false;
  // A rewarded video has been requested and not yet closed, dismissed or failed.
  bool isShowReward = false;
  // An interstitial or image interstitial has been requested and not yet closed, dismissed or failed.
  bool isShowInterstitial = false;
  bool isLastRewardCanShow = false;
  bool isLastHighRewardCanShow = false;
  int rewardShowCount = 0;
  int rewardHighShowCount = 0;
  bool isLastInterstitialCanShow = false;
  int interstitialShowCount = 0;
  bool isLastHighInterstitialCanShow = false;
  int interstitialHighShowCount = 0;
  bool isFirstShowSplash = false;
  std::optional<Config::AdConfig> firstAdConfig;
  PreSplashAction preSplashAction;
  std::vector<Action> rewardShowAction, rewardCloseAction, interstitialShowAction, interstitialCloseAction;
  std::optional<Utils::LocalDateTime> lastShowSplashTime;  // absent: never, the earliest date
  bool isShowingNative = false;
  engine::Ref<engine::RectTransform> lastNativeRect;
  int _bound = 0;
  int _style = 0;
  std::string _pos;
  engine::Ref<engine::Canvas> lastNativeCanvas;

  // True while a rewarded video or an interstitial is on screen; false when no ad manager exists (reading it
  // never makes one). The layers below read it through SdkServices.
  static bool IsShowingFullScreenAd() {
    const AdManager* manager = live_.get();
    return manager && (manager->isShowReward || manager->isShowInterstitial);
  }

  // Set-up.
  void InitAd(const std::vector<Config::AdConfig>& adConfigs,
              std::shared_ptr<const Config::IGameConfig> config);
  void PreProcess();
  void SetPreSplashAction(PreSplashAction action) { preSplashAction = std::move(action); }
  void SetRewardShowAction(Action action) { AddHook(rewardShowAction, std::move(action)); }
  void SetRewardCloseAction(Action action) { AddHook(rewardCloseAction, std::move(action)); }
  void SetInterstitialShowAction(Action action) { AddHook(interstitialShowAction, std::move(action)); }
  void SetInterstitialCloseAction(Action action) { AddHook(interstitialCloseAction, std::move(action)); }
  static void SaveConfig(const Config::AdConfig& config) { Config::SaveStoredAdConfig(config); }
  static std::optional<Config::AdConfig> LoadStoredConfig() { return Config::LoadStoredAdConfig(); }

  // Showing. A null listener is a listener without callbacks.
  void ShowRewardBasedVideoWithKey(AdShowListenerPtr listener, const std::string& position);
  void ShowInterstitialWithKey(AdShowListenerPtr listener, const std::string& position);
  void ShowImageInterstitialWithKey(AdShowListenerPtr listener, const std::string& position);
  // The common preparation of both interstitial kinds: the listener to hand the adapter.
  AdShowListenerPtr ShowInterstitialReady(AdShowListenerPtr listener, const std::string& position);
  void showBannerAd();
  void hideBanner();
  bool NeedShowBanner() const { return needShowBanner; }
  void SetNeedShowBanner(bool value) { needShowBanner = value; }
  void showSplash();

  // Native ads: the ad network draws over the rectangle's place on the screen (see NativePlacement.h).
  void showNative(engine::RectTransform& rect, int bound, int style, const std::string& position,
                  engine::Canvas* canvas = nullptr);
  void showLastNative();
  void hideNative();
  // The nearest canvas strictly above the rectangle, or null.
  static engine::Canvas* GetCancas(engine::RectTransform& rect);

  // Readiness.
  bool isRewardReady() { return canShowRewardAd(false); }
  bool canShowRewardAd(bool trackingEvent);
  bool canShowHighRewardAdPrice(float price, bool trackingEvent);
  bool canShowHighInterstitialAdPrice(float price, bool trackingEvent);
  bool canShowInterstitialAd();
  bool canShowImageInterstitialAd();

  // Preloading.
  void preloadAd(bool ignoreReady);
  void preloadADIngoreReady() { preloadAd(true); }
  void preloadInterstitialAd();
  void preloadRewardAd();
  void doPreloadInterstitial(bool isIgnoreReady);
  void doPreloadReward(bool isIgnoreReady);

  struct ShowRequest;

 protected:
  void AwakeValidly() override;

 private:
  enum class Kind { Reward, Interstitial, ImageInterstitial };

  static void AddHook(std::vector<Action>& hooks, Action action);
  // Runs the hooks; a failure is logged and ends the hook list.
  static void RunHooks(const std::vector<Action>& hooks, const char* what);

  engine::Routine PreloadChain(bool interstitial);
  engine::Routine Watch(std::shared_ptr<ShowRequest> request);

  // A fresh listener for the adapter whose callbacks end the request at most once; the request is
  // lastRequest_.
  AdShowListenerPtr BeginRequest(Kind kind, AdShowListenerPtr listener);
  AdShowListenerPtr PrepareInterstitial(Kind kind, AdShowListenerPtr listener);
  // While a full-screen ad shows, a new full-screen request fails at once with the caller's onError and
  // never reaches an adapter (true then).
  bool RefusedWhileShowing(Kind kind, const AdShowListenerPtr& listener);
  void ShowThroughAdapter(const std::shared_ptr<ShowRequest>& request, const AdShowListenerPtr& forAdapter,
                          const std::string& position,
                          void (IAdAdapter::*show)(AdShowListenerPtr, const std::string&));
  void OnRequestClosed(ShowRequest& request, const std::string& codeID, const std::optional<AdInfo>& adInfo);
  void OnRequestDismissed(ShowRequest& request, const std::string& codeID);
  void OnRequestFailed(ShowRequest& request, const std::string& codeID, const std::string& message);
  void PreloadAfterClose(Kind kind);
  void ClearShowingFlag(Kind kind);
  // Updates a pair of run fields with an answer and returns the run length.
  static int CountRun(bool answer, bool& last, int& count);
  // One readiness question to the adapter, its answer counted in runs of equal answers (last, count). With
  // an event, the answer is tracked under key, and a no preloads preload when the configuration asks for
  // it: a rewarded video before the event, interstitials after it.
  struct Readiness {
    const char* question;
    bool& last;
    int& count;
    const char* event = nullptr;
    const char* key = "canShow";
    Kind preload = Kind::Reward;
  };
  bool AskReadiness(const Readiness& readiness, const std::function<bool(IAdAdapter&)>& ask);
  // The least minutes between two splashes, from the configuration loader.
  static int CurrentReenterAdTime();

  std::unique_ptr<IAdapterFactory> strategy_;
  std::shared_ptr<ShowRequest> lastRequest_;
  static inline engine::Ref<AdManager> live_;  // the instance, for IsShowingFullScreenAd
};

}  // namespace VexoGames::ad
