#pragma once
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "sdk/config/SingletonComponent.h"
#include "sdk/config/StringMap.h"
#include "sdk/tracking/DataTracker.h"

namespace VexoGames::Tracking {

// The single entry point of analytics: every event goes to each registered tracker, in registration order.
// Main thread only.
class DataTrackingManager : public Singleton::SingletonComponent<DataTrackingManager> {
 public:
  // Registers the tracker under its concrete type; a second tracker of a type already registered is refused
  // (logged) and the first one stays. Trackers live for the rest of the process.
  void RegisterTracker(DataTracker& dataTracker);

  // Hands the event to every tracker, which get the caller's maps themselves (either may be null). A tracker
  // that fails is logged and the others still run.
  void trackEvent(const std::string& eventName, Utils::StringMap* parameters,
                  Utils::StringMap* atadInfoParameters);

  std::size_t TrackerCount() const { return _dataTrackers.size(); }

 private:
  std::vector<std::pair<std::type_index, DataTracker*>> _dataTrackers;
};

// The tracking layer's registration: connects trackEvent to the configuration layer (its condition
// evaluator reports failures through it). Call once at start-up, before the first scene loads.
void RegisterStartupHooks();

}  // namespace VexoGames::Tracking
