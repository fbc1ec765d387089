/*
 * Keeps the install-attribution network in PlayerPrefs and derives the organic answer from that
 * stored text. A native message ends in OnAttributionChanged, which stores the name and then
 * releases the one parked callback. GetInstallStatus reads the same stored name, so a run that
 * starts with a name already saved answers without waiting for a message.
 */
#include "sdk/tracking/AdjustDataTracker.h"

#include <algorithm>
#include <cctype>

#include "engine/native/NativeMessages.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/config/records/AppConfig.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/TrackingContext.h"

void AdjustDataTracker::DoSomething() {
  AdjustDataTracker* tracker = Instance();
  if (!tracker) return;
  tracker->init("");
  if (auto* manager = VexoGames::Tracking::DataTrackingManager::Instance())
    manager->RegisterTracker(*tracker);
}

void AdjustDataTracker::AwakeValidly() {
  VexoGames::Tracking::EnsureNativeMessages();
  auto* receiver = gameObject().GetComponent<engine::NativeMessageReceiver>();
  if (!receiver) receiver = &gameObject().AddComponent<engine::NativeMessageReceiver>();
  // The handler tests this Ref before the call, so a message that finds it empty is dropped.
  engine::Ref<AdjustDataTracker> self(this);
  receiver->On("OnAttributionChanged", [self](const std::string& network) {
    if (self) self->OnAttributionChanged(network);
  });
}

void AdjustDataTracker::init(const std::string&) {
  initTime = std::chrono::system_clock::now();
}

void AdjustDataTracker::trackEvent(const std::string& eventName, const std::string&, StringMap*, StringMap*) {
  if (auto* app = VexoGames::BuildTools::Config::AppConfig::Instance())
    (void)app->GetAdjustTrackEvent(eventName);
}

std::string AdjustDataTracker::AdjustAttributionNetWork() {
  return engine::PlayerPrefs::GetString(kNetworkKey, "");
}

void AdjustDataTracker::SetAdjustAttributionNetWork(const std::string& network) {
  engine::PlayerPrefs::SetString(kNetworkKey, network);
}

bool AdjustDataTracker::isOrganic() {
  std::string network = AdjustAttributionNetWork();
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // plain char can hold for non-ASCII bytes. "Organic" and "ORGANIC" both match.
  std::transform(network.begin(), network.end(), network.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return network == "organic";
}

void AdjustDataTracker::GetInstallStatus(std::function<void(bool)> isOrganicCallBack) {
  // Empty means not known yet; isOrganic() would report that as false.
  if (AdjustAttributionNetWork().empty()) {
    checkCallBackAction = std::move(isOrganicCallBack);
    return;
  }
  if (isOrganicCallBack) isOrganicCallBack(isOrganic());
}

void AdjustDataTracker::OnAttributionChanged(const std::string& network) {
  if (network.empty()) return;
  SetAdjustAttributionNetWork(network);
  // The name must be stored first, because isOrganic() reads it back. The exchange empties the
  // member before the call, so a second attribution message finds nothing to run.
  if (auto action = std::exchange(checkCallBackAction, nullptr)) action(isOrganic());
}
