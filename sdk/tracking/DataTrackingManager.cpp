/*
 * Starts the vendor services that have a key in the configuration, then fans events out to the
 * registered trackers. Start-up runs DoSomething, PrivateInit and Init in that order, while
 * trackers add themselves later through RegisterTracker. Native JSON messages are turned into two
 * string maps and join the game's own events in trackEvent. There the trackers share the caller's
 * maps, TalkingData gets an earlier copy and AppsFlyer the map as the trackers left it. The cached
 * user label and the configuration subscriptions that clear it live as long as the manager.
 */
#include "sdk/tracking/DataTrackingManager.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "engine/core/JsonParse.h"
#include "engine/core/Log.h"
#include "engine/core/StartupHooks.h"
#include "engine/native/NativeMessages.h"
#include "sdk/config/core/GameUtils.h"
#include "sdk/config/core/SdkServices.h"
#include "sdk/config/records/AppConfig.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/platform/ErrorReport.h"
#include "sdk/tracking/AdjustDataTracker.h"
#include "sdk/tracking/TrackingContext.h"
#include "sdk/tracking/UmengDataTracker.h"
#include "sdk/tracking/VendorSdk.h"
#include "sdk/tracking/VexoDataTracker.h"
#include "sdk/tracking/VexoReYunTracker.h"

namespace VexoGames::Tracking {
namespace {

std::string typeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so the deleter has to be std::free, not
  // delete. On failure the raw type name is returned instead.
  std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? demangled.get() : type.name();
}

// The members of a JSON object as texts; anything but an object adds nothing.
void AddMembers(const nlohmann::json& object, const char* key, Utils::StringMap& into) {
  // A missing key and a value that is no object both leave the map untouched, so the caller still
  // passes an empty map on, not a null one.
  const auto it = object.find(key);
  if (it == object.end() || !it->is_object()) return;
  for (const auto& [name, value] : it->items()) into[name] = JsonValueText(nlohmann::ordered_json(value));
}

}  // namespace

void DataTrackingManager::DoSomething() {
  if (auto* manager = Instance()) manager->PrivateInit(AppConfig::Instance());
}

void DataTrackingManager::AwakeValidly() {
  // Named calls from the native side come in through the engine's message module.
  EnsureNativeMessages();
  auto& receiver = gameObject().AddComponent<engine::NativeMessageReceiver>();
  engine::Ref<DataTrackingManager> self(this);
  receiver.On("NativeTrackEvent", [self](const std::string& json) {
    if (self) self->NativeTrackEvent(json);
  });
  receiver.On("IOSNativeTrackEvent", [self](const std::string& json) {
    if (self) self->IOSNativeTrackEvent(json);
  });
  // Only clears the cache; the stored label is read again by the next UserLabel() call.
  const auto forgetLabel = [self](const Config::IGameConfig&) {
    if (self) self->label_.reset();
  };
  // The subscriptions are kept in the member because OnDestroy ends them there, and a non-empty
  // list also tells OnDestroy that this method ran.
  configListeners_.push_back(Config::GameConfigHelper::onConfigLoadedEvent().Subscribe(forgetLabel));
  configListeners_.push_back(Config::GameConfigHelper::onRemoteConfigLoadedEvent().Subscribe(forgetLabel));
}

// The reference points into label_ and is invalid after the next reset, so a caller that runs
// other code while using it needs a copy.
const std::string& DataTrackingManager::UserLabel() {
  if (!label_) label_ = Utils::GameUtils::GetUserLabel();
  return *label_;
}

void DataTrackingManager::PrivateInit(AppConfig* config) {
  appConfig = config;
  // Without a configuration nothing starts, and the Base_StartGame event in Init is not sent
  // either.
  if (!appConfig) return;
  const auto* localized = appConfig->GetLocalizedConfig(AppConfig::lang());
  // A missing localized entry and a missing key both become "", which Init takes as TalkingData
  // being off.
  Init(localized ? localized->talkingDataKey.value_or("") : "", appConfig->GetChannelID(),
       appConfig->appFlyersKey);
  if (!appConfig->RangersAppLogId.empty()) {
    RangersAppLogSdk::Init(appConfig->RangersAppLogId, "default");
    RangersAppLogSdk::SetEnableLog(true);
    RangersAppLogSdk::SetEnablePlay(true);
  }
}

// Each vendor is switched on by its own non-empty key, while Base_StartGame is sent whatever the
// keys are. The Umeng step reads appConfig, so PrivateInit has to set that before calling here.
void DataTrackingManager::Init(const std::string& talkingDataKey, const std::string& channelID,
                               const std::string& appFlyersKey) {
  if (!talkingDataKey.empty()) {
    TalkingDataSdk::SetVerboseLogEnabled();
    TalkingDataSdk::OnStart(talkingDataKey, channelID);
    TalkingDataSdk::SetExceptionReportEnabled();
  }
  VexoDataTracker::trackBase("Base_StartGame", nullptr);
  if (!appFlyersKey.empty()) InitAppsFlyer(appFlyersKey);
  if (appConfig && !appConfig->umengKey.empty()) {
    engine::Debug::Log("Init Umeng DataTracking");
    if (auto* umeng = UmengDataTracker::Instance()) umeng->init("");
  }
}

void DataTrackingManager::InitAppsFlyer(const std::string& appFlyersKey) {
  if (appFlyersKey.empty()) return;
  // trackEvent tests this stored key to decide whether events go to AppsFlyer, so leaving it empty
  // keeps that path off.
  _appFlyersKey = appFlyersKey;
  AppsFlyerSdk::SetDevKey(appFlyersKey);
  AppsFlyerSdk::SetAppId(appConfig && appConfig->applicationID ? *appConfig->applicationID : "");
  AppsFlyerSdk::Init(appFlyersKey, "AppsFlyerTrackerCallbacks");
}

void DataTrackingManager::RegisterTracker(DataTracker& dataTracker) {
  // DataTracker is polymorphic, so typeid on the reference yields the concrete class. Two trackers
  // of different classes therefore never collide, though both arrive as DataTracker.
  const std::type_index type(typeid(dataTracker));
  for (const auto& [registered, tracker] : _dataTrackers) {
    if (registered == type) {
      engine::Debug::LogError("Tracker [" + typeName(typeid(dataTracker)) + "] has been registered!");
      return;
    }
  }
  // Only the address is kept, so the tracker must outlive the manager's use of it.
  _dataTrackers.emplace_back(type, &dataTracker);
}

void DataTrackingManager::trackEvent(const std::string& eventName, Utils::StringMap* parameters,
                                     Utils::StringMap* atadInfoParameters) {
  // This outer guard covers the work around the trackers: a throw from the TalkingData call, for
  // example, ends this event without reaching the caller, but also skips AppsFlyer.
  engine::Guard([&] {
    // TalkingData's copy is taken before the trackers add their entries; it costs nothing where the call
    // would reach neither a native SDK nor the log.
    const bool talkingDataHeard = TalkingDataSdk::Heard();
    Utils::StringMap talkingData;
    if (parameters && talkingDataHeard)
      for (const auto& [key, value] : *parameters) talkingData[key] = value.value_or("");
    if (engine::Debug::TakesInfo()) {
      const std::string jsonParams = parameters ? Utils::GameUtils::DictionaryToJson(*parameters) : "";
      engine::Debug::Log("+++++++++++++++++++++trackEvent:" + eventName + ", jsonParams:" + jsonParams);
    }
    // A copy, not the reference: a configuration load during the loop would reset label_ under it.
    const std::string label = UserLabel();
    for (const auto& [type, tracker] : _dataTrackers) {
      // Guarded one by one so that a throw skips only this tracker. The init-capture is there
      // because C++17 lambdas cannot capture a structured binding directly. A tracker must not
      // register another one from here, since growing the vector would invalidate this loop.
      engine::Guard(
          [&, tracker = tracker] { tracker->trackEvent(eventName, label, parameters, atadInfoParameters); });
    }
    if (talkingDataHeard) {
      // An event without a map goes out by name alone, without the label.
      if (parameters)
        TalkingDataSdk::OnEvent(eventName, label, talkingData);
      else
        TalkingDataSdk::OnEvent(eventName);
    }
    // Unlike TalkingData's copy, this map includes what the trackers added; it may be null.
    if (!_appFlyersKey.empty()) AppsFlyerSdk::TrackRichEvent(eventName, parameters);
  });
}

void DataTrackingManager::userSet(const Utils::StringMap& parameters) {
  // Serialized once, so each tracker receives the same text.
  const std::string json = Utils::GameUtils::DictionaryToJson(parameters);
  engine::Debug::Log("+++++++++++++++++++++userSet, jsonParams:" + json);
  for (const auto& [type, tracker] : _dataTrackers) {
    engine::Guard([&, tracker = tracker] { tracker->userSet(json); });
  }
}

void DataTrackingManager::login() {
  for (const auto& [type, tracker] : _dataTrackers) {
    engine::Debug::Log("+++++++++++++++++++++login");
    engine::Guard([&, tracker = tracker] { tracker->login(); });
  }
}

void DataTrackingManager::trackLevel(const std::string& type, const std::string& level) {
  for (const auto& [registered, tracker] : _dataTrackers) {
    engine::Guard([&, tracker = tracker] { tracker->trackLevel(type, level); });
  }
}

void DataTrackingManager::trackingLogin() {
  engine::Debug::Log("tracking login:" + Utils::GameUtils::GetAccount());
}

void DataTrackingManager::trackingRegister() {
  engine::Debug::Log("tracking Register:" + Utils::GameUtils::GetAccount());
}

void DataTrackingManager::trackingIOManualInit() {
  // Callers need not check the flag themselves: without a configuration or with the flag off this
  // does nothing.
  if (!appConfig || !appConfig->trackingIOManualInit) return;
  engine::Debug::Log("TrackingIO manual init!");
  VexoReYunTracker::Instance().init(appConfig->trackingIOKey, appConfig->GetChannelID());
}

void DataTrackingManager::NativeTrackEvent(const std::string& jsonData) {
  if (jsonData.empty()) return;
  engine::Guard({engine::LogType::Log, "JavaTrackEvent Error"}, [&] {
    const auto object = engine::ParseJson(jsonData);
    // An event without a name is dropped without a log line.
    if (!object.is_object() || !object.contains("eventName")) return;
    // A name that is not a string makes get throw; the guard then logs the error and the event is
    // dropped.
    const std::string eventName = object["eventName"].get<std::string>();
    Utils::StringMap parameters;
    Utils::StringMap atadInfoParameters;
    AddMembers(object, "parameters", parameters);
    AddMembers(object, "atadInfoParameters", atadInfoParameters);
    // Both maps live on this stack frame, so a tracker may change them during the call but must
    // not keep the pointers.
    trackEvent(eventName, &parameters, &atadInfoParameters);
  });
}

// Differs from NativeTrackEvent in taking two fixed top-level members instead of whole objects.
// From {"eventName":"show","position":"top","extra":1}, "position" goes into parameters, "extra"
// is ignored and atadInfoParameters stays empty.
void DataTrackingManager::IOSNativeTrackEvent(const std::string& jsonData) {
  if (jsonData.empty()) return;
  engine::Guard({engine::LogType::Log, "IOSrackEvent Error"}, [&] {
    const auto object = engine::ParseJson(jsonData);
    if (!object.is_object() || !object.contains("eventName")) return;
    const std::string eventName = object["eventName"].get<std::string>();
    Utils::StringMap parameters;
    Utils::StringMap atadInfoParameters;
    if (object.contains("position"))
      parameters["position"] = JsonValueText(nlohmann::ordered_json(object["position"]));
    if (object.contains("callbackInfo"))
      atadInfoParameters["callbackInfo"] = JsonValueText(nlohmann::ordered_json(object["callbackInfo"]));
    trackEvent(eventName, &parameters, &atadInfoParameters);
  });
}

void DataTrackingManager::Start() {
  Utils::StringMap parameters;
  parameters["ScreenWidth"] = std::to_string(engine::Screen::width());
  parameters["ScreenHeight"] = std::to_string(engine::Screen::height());
  // Reaches only the trackers registered by this time; a later one does not get it afterwards.
  trackEvent("EnterGame", &parameters, nullptr);
}

// Goes straight to VexoDataTracker, so the registered trackers, TalkingData and AppsFlyer do not
// get these through trackEvent.
void DataTrackingManager::OnApplicationFocus(bool focus) {
  VexoDataTracker::trackBase(focus ? "Base_Reception" : "Base_Backstage", nullptr);
}

void DataTrackingManager::OnDestroy() {
  if (configListeners_.empty()) return;  // a duplicate that never came to life
  configListeners_.clear();
  // Guarded so that a failing vendor shutdown does not escape from the destruction callback.
  engine::Guard([&] { TalkingDataSdk::OnEnd(); });
  engine::Debug::Log("onDestroy");
}

void RegisterStartupHooks() {
  // The manager is looked up on every call instead of being captured, so this can be connected
  // before one exists; an event that finds none is dropped.
  Config::SdkServices::SetTrackEvent(
      [](const std::string& eventName, Utils::StringMap* parameters, Utils::StringMap* atadInfoParameters) {
        if (auto* manager = DataTrackingManager::Instance())
          manager->trackEvent(eventName, parameters, atadInfoParameters);
      });
  using engine::StartupHooks;
  using engine::StartupPhase;
  // The manager comes in the earlier phase, so its vendor services are started before the
  // trackers' hooks look it up to register.
  StartupHooks::Register(StartupPhase::BeforeSceneLoad, "DataTrackingManager",
                         &DataTrackingManager::DoSomething);
  StartupHooks::Register(StartupPhase::AfterSceneLoad, "ErrorReport", &Net::ErrorReport::DoSomething);
  StartupHooks::Register(StartupPhase::AfterSceneLoad, "VexoDataTracker", &VexoDataTracker::DoSomething);
  StartupHooks::Register(StartupPhase::AfterSceneLoad, "VexoReYunTracker", &VexoReYunTracker::DoSomething);
  StartupHooks::Register(StartupPhase::AfterSceneLoad, "AdjustDataTracker", &AdjustDataTracker::DoSomething);
}

}  // namespace VexoGames::Tracking
