#pragma once
#include <string>

#include "sdk/config/core/StringMap.h"

namespace VexoGames::Tracking {

// One analytics back end. The manager hands every event to each registered tracker; either map may be
// absent (null), and a tracker may add entries to `parameters` for the trackers after it.
class DataTracker {
 public:
  virtual ~DataTracker() = default;

  virtual void init(const std::string& parameters) = 0;
  virtual void login() = 0;
  virtual void trackEvent(const std::string& eventName, const std::string& label,
                          Utils::StringMap* parameters, Utils::StringMap* atadInfoParameters) = 0;
  virtual void trackLevel(const std::string& type, const std::string& level) = 0;
  virtual void userSet(const std::string& parameters) = 0;
};

}  // namespace VexoGames::Tracking
