#include "sdk/platform/PlatformStartup.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "sdk/config/core/SdkServices.h"
#include "sdk/platform/DeviceUtils.h"
#include "sdk/platform/GamePlugin.h"

namespace VexoGames::Utils {

void RegisterStartupHooks() {
  using Config::SdkServices;
  SdkServices::SetAndroidMetaData(&GamePlugin::getAndroidMetaData);
  SdkServices::SetShowTips([](const std::string& text, int type, bool isDebug) {
    try {
      GamePlugin::ShowTips(text, type, isDebug);
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("ShowTips Error: ") + e.what());
    }
  });
  SdkServices::SetDeviceIdfa([]() -> std::string {
    try {
      return DeviceUtils::getDeviceIdfa();
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("getDeviceIdfa Error: ") + e.what());
      return {};
    }
  });
}

}  // namespace VexoGames::Utils
