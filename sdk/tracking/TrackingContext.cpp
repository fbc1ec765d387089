#include "sdk/tracking/TrackingContext.h"

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/native/NativeMessages.h"
#include "sdk/config/GameConfigHelper.h"
#include "sdk/config/SdkServices.h"

namespace VexoGames::Tracking {

std::shared_ptr<const Config::IGameConfig> RemoteGameConfig() {
  return Config::GameConfigHelper::GetRemoteConfig<Config::IGameConfig>();
}

std::string InternetState() {
  switch (engine::Application::internetReachability()) {
    case engine::NetworkReachability::NotReachable:
      return "NotReachable";
    case engine::NetworkReachability::ReachableViaCarrierDataNetwork:
      return "ReachableViaCarrierDataNetwork";
    case engine::NetworkReachability::ReachableViaLocalAreaNetwork:
      return "ReachableViaLocalAreaNetwork";
  }
  return "NotReachable";
}

std::string DeviceIdfa() {
  return Config::SdkServices::GetDeviceIdfa();
}
std::string AndroidID() {
  return {};
}
std::string IMEI() {
  return {};
}
std::string OAID() {
  return {};
}
std::string UserAgent() {
  return {};
}
std::string LongitudeAndLatitude() {
  return {};
}
std::string DeviceUDID() {
  return engine::SystemInfo::deviceUniqueIdentifier();
}

std::string JsonValueText(const nlohmann::ordered_json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  if (value.is_null()) return "";
  return value.dump();
}

void EnsureNativeMessages() {
  auto& engine = engine::Engine::Current();
  if (!engine.GetModule<engine::NativeMessageModule>()) engine.AddModule<engine::NativeMessageModule>();
}

}  // namespace VexoGames::Tracking
