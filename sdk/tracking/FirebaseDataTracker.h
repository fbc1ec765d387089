/*
 * Declares a tracker whose optional class name doubles as its started flag: init fills it, and
 * event and label calls send nothing while it is empty.
 */
#pragma once
#include <optional>
#include <string>

#include "sdk/tracking/DataTracker.h"

namespace VexoGames::Tracking {

// Forwards events to the Firebase plugin. No start-up code registers it.
class FirebaseDataTracker : public DataTracker {
 public:
  static constexpr const char* kPluginClass = "cn.vexo.plugin.FirebasePlugin";
  // Holds kPluginClass once init has run.
  std::optional<std::string> firebasePlugin;
  std::optional<std::string> facebookPlugin;  // never set

  void init(const std::string& parameters) override;
  void UpdateUserLabel();
  void login() override {}
  void trackEvent(const std::string& eventName, const std::string& label, Utils::StringMap* parameters,
                  Utils::StringMap* atadInfoParameters) override;
  // Level and user-set calls are accepted and dropped, as login is.
  void trackLevel(const std::string&, const std::string&) override {}
  void userSet(const std::string&) override {}
};

}  // namespace VexoGames::Tracking
