#pragma once
#include <initializer_list>
#include <string>
#include <utility>

#include "sdk/config/core/StringMap.h"

namespace VexoGames::ad {

// The ad layer's analytics events go through the tracking manager without ad-info parameters; parameter
// values are texts ("True"/"False" for a bool, decimal for an integer).
void TrackAdEvent(const std::string& eventName);
void TrackAdEvent(const std::string& eventName,
                  std::initializer_list<std::pair<std::string, std::string>> params);

// The debug adapter's events go to the own report tracker alone.
void TrackOwnReportEvent(const std::string& eventName);

// DataTrackingManager.trackingRegister: enough rewarded videos were watched to count the player as
// registered.
void TrackingRegister();

inline std::string BoolText(bool value) {
  return value ? "True" : "False";
}

}  // namespace VexoGames::ad
