/*
 * Answers the trackers' questions about the running game by forwarding them to the configuration,
 * platform and engine layers. Nothing is kept here, so each call asks the layer below again.
 * JsonValueText and EnsureNativeMessages are independent helpers that need no earlier call.
 */
#include "sdk/tracking/TrackingContext.h"

#include <exception>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/native/NativeMessages.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/platform/DeviceUtils.h"
#include "sdk/platform/GamePlugin.h"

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
  // Reached only if the enum holds a value outside the cases above, which is then treated as
  // offline.
  return "NotReachable";
}

std::string DeviceIdfa() {
  try {
    return Utils::DeviceUtils::getDeviceIdfa();
  } catch (const std::exception&) {
    return {};  // the device facts are best effort: a fact the bridge lacks is empty
  }
}
std::string AndroidID() {
  return Utils::GamePlugin::GetAndroidID();
}
std::string IMEI() {
  return Utils::GamePlugin::GetIMEI();
}
std::string OAID() {
  return Utils::GamePlugin::GetOAID();
}
std::string UserAgent() {
  return Utils::GamePlugin::GetUserAgent();
}
std::string LongitudeAndLatitude() {
  return Utils::GamePlugin::GetLongitudeAndLatitude();
}
std::string DeviceUDID() {
  return Utils::DeviceUtils::getDeviceUDID();
}

// The special cases come before dump, which would put quotes around a string and write true and
// null in JSON spelling. Arrays and objects come out as compact JSON: [1, 2] gives "[1,2]".
std::string JsonValueText(const nlohmann::ordered_json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
  if (value.is_null()) return "";
  return value.dump();
}

void EnsureNativeMessages() {
  auto& engine = engine::Engine::Current();
  // Looking the module up first makes repeated calls harmless: a second one adds nothing.
  if (!engine.GetModule<engine::NativeMessageModule>()) engine.AddModule<engine::NativeMessageModule>();
}

}  // namespace VexoGames::Tracking
