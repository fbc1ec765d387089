/*
 * Passes the ad layer's events to the trackers: most go through the shared tracking manager and
 * are dropped when it has no instance, while own-report events go straight to their tracker.
 */
#include "sdk/ad/AdTracking.h"

#include "sdk/config/core/GameUtils.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/VexoDataTracker.h"

namespace VexoGames::ad {

void TrackAdEvent(const std::string& eventName) {
  if (auto* manager = Tracking::DataTrackingManager::Instance())
    manager->trackEvent(eventName, nullptr, nullptr);
}

void TrackAdEvent(const std::string& eventName,
                  std::initializer_list<std::pair<std::string, std::string>> params) {
  Utils::StringMap parameters;
  // A repeated key keeps its last value: {"a","1"} followed by {"a","2"} sends "2". The map is
  // local, so the pointer handed to trackEvent is valid only during that call.
  for (const auto& [key, value] : params) parameters[key] = value;
  if (auto* manager = Tracking::DataTrackingManager::Instance())
    manager->trackEvent(eventName, &parameters, nullptr);
}

void TrackOwnReportEvent(const std::string& eventName) {
  // A tracker that has not been made has not started either, and would drop the event.
  if (VexoDataTracker::IsInstantiated())
    VexoDataTracker::Instance()->trackEvent(eventName, Utils::GameUtils::GetUserLabel(), nullptr, nullptr);
}

void TrackingRegister() {
  if (auto* manager = Tracking::DataTrackingManager::Instance()) manager->trackingRegister();
}

}  // namespace VexoGames::ad
