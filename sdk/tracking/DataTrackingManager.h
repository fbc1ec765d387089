#pragma once
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/Subscription.h"
#include "sdk/config/core/SingletonComponent.h"
#include "sdk/config/core/StringMap.h"
#include "sdk/tracking/DataTracker.h"

namespace VexoGames::BuildTools::Config {
class AppConfig;
}

namespace VexoGames::Tracking {

// The single entry point of analytics: every event goes to each registered tracker, in registration order,
// and besides to TalkingData and (when keyed) AppsFlyer, which the manager starts itself, with RangersAppLog.
// Events the native side sends as JSON arrive through NativeTrackEvent. Main thread only.
class DataTrackingManager : public Singleton::SingletonComponent<DataTrackingManager> {
 public:
  using AppConfig = BuildTools::Config::AppConfig;

  // Start-up hook (before the first scene): makes the manager and starts the keyed vendor services.
  static void DoSomething();
  void PrivateInit(AppConfig* appConfig);
  void Init(const std::string& talkingDataKey, const std::string& channelID, const std::string& appFlyersKey);
  void InitAppsFlyer(const std::string& appFlyersKey);

  // Registers the tracker under its concrete type; a second tracker of a type already registered is refused
  // (logged) and the first one stays. Trackers live for the rest of the process.
  void RegisterTracker(DataTracker& dataTracker);

  // Hands the event to every tracker, which get the caller's maps themselves (either may be null), then to
  // TalkingData and AppsFlyer. A tracker that fails is logged and the others still run.
  void trackEvent(const std::string& eventName, Utils::StringMap* parameters,
                  Utils::StringMap* atadInfoParameters);
  void userSet(const Utils::StringMap& parameters);
  void login();
  void trackLevel(const std::string& type, const std::string& level);
  void trackingLogin();
  void trackingRegister();
  void trackingIOManualInit();

  // Entry points of the native side (named method calls on the manager's object), one JSON object each.
  void NativeTrackEvent(const std::string& jsonData);
  void IOSNativeTrackEvent(const std::string& jsonData);

  std::size_t TrackerCount() const { return _dataTrackers.size(); }

  // The stored user label, read once and again whenever the loader has chosen a configuration (which is when
  // it stores the label), so an event costs no stored-settings read.
  const std::string& UserLabel();

  void Start() override;
  void OnApplicationFocus(bool focus) override;
  void OnDestroy() override;

 protected:
  void AwakeValidly() override;

 private:
  AppConfig* appConfig = nullptr;
  std::string _appFlyersKey;
  std::vector<std::pair<std::type_index, DataTracker*>> _dataTrackers;
  std::optional<std::string> label_;
  std::vector<engine::Subscription> configListeners_;
};

// The tracking layer's registration, for app/ to call once before the start-up hooks run: connects trackEvent
// to the configuration layer (its condition evaluator reports failures through it) and registers the start-up
// hooks of the manager, the trackers and the error reporter, which run in every mode.
void RegisterStartupHooks();

}  // namespace VexoGames::Tracking
