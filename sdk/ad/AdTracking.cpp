#include "sdk/ad/AdTracking.h"

#include "engine/core/Log.h"
#include "sdk/config/GameUtils.h"
#include "sdk/config/SdkServices.h"

namespace VexoGames::ad {

void TrackAdEvent(const std::string& eventName) {
  Config::SdkServices::TrackEvent(eventName, nullptr, nullptr);
}

void TrackAdEvent(const std::string& eventName,
                  std::initializer_list<std::pair<std::string, std::string>> params) {
  Utils::StringMap parameters;
  for (const auto& [key, value] : params) parameters[key] = value;
  Config::SdkServices::TrackEvent(eventName, &parameters, nullptr);
}

void TrackOwnReportEvent(const std::string& eventName) {
  // TODO(ads): VexoDataTracker::trackEvent once the own report tracker is in.
  Config::SdkServices::TrackEvent(eventName, nullptr, nullptr);
}

}  // namespace VexoGames::ad

namespace VexoGames::ad {
void TrackingRegister() {
  // TODO(ads): DataTrackingManager::trackingRegister once the tracking manager offers it.
  engine::Debug::Log("tracking Register:" + Utils::GameUtils::GetAccount());
}
}  // namespace VexoGames::ad
