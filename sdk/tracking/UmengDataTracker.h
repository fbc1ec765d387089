#pragma once
#include <optional>
#include <string>

#include "sdk/config/core/SingletonComponent.h"
#include "sdk/tracking/DataTracker.h"

namespace VexoGames::Tracking {

// Starts the Umeng plugin; started by the tracking manager when the build carries a Umeng key, never
// registered, and otherwise silent.
class UmengDataTracker : public Singleton::SingletonComponent<UmengDataTracker>, public DataTracker {
 public:
  static constexpr const char* kPluginClass = "cn.vexo.plugin.UmengPlugin";
  static inline std::optional<std::string> UmengPluginClass;

  static void DoSomething() {}
  void init(const std::string& parameters) override;
  void login() override {}
  void trackEvent(const std::string&, const std::string&, Utils::StringMap*, Utils::StringMap*) override {}
  void trackLevel(const std::string&, const std::string&) override {}
  void userSet(const std::string&) override {}
};

}  // namespace VexoGames::Tracking
