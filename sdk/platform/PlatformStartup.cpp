/*
 * Connects the configuration layer's service slots to the platform classes. Registration itself
 * calls none of them; each function runs when its service is asked for.
 */
#include "sdk/platform/PlatformStartup.h"

#include <exception>
#include <string>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "sdk/config/core/SdkServices.h"
#include "sdk/platform/DeviceUtils.h"
#include "sdk/platform/GamePlugin.h"

namespace VexoGames::Utils {

void RegisterStartupHooks() {
  using Config::SdkServices;
  // Handed over without a guard, unlike the two below: an exception from it goes on to whoever
  // calls the service.
  SdkServices::SetAndroidMetaData(&GamePlugin::getAndroidMetaData);
  SdkServices::SetShowTips([](const std::string& text, int type, bool isDebug) {
    engine::Guard({engine::LogType::Error, "ShowTips Error: "},
                  [&] { GamePlugin::ShowTips(text, type, isDebug); });
  });
  SdkServices::SetDeviceIdfa([]() -> std::string {
    return engine::GuardOr({}, {engine::LogType::Error, "getDeviceIdfa Error: "},
                           [&] { return DeviceUtils::getDeviceIdfa(); });
  });
}

}  // namespace VexoGames::Utils
