#pragma once
#include <string>

namespace VexoGames::Utils {

class DeviceUtils {
 public:
  // The device's advertising identifier: on Android the Android ID, read as GamePlugin::GetAndroidID reads
  // it but neither logged nor caught (a failing call reaches the caller).
  static std::string getDeviceIdfa();
  // The engine's unique device identifier.
  static std::string getDeviceUDID();
};

}  // namespace VexoGames::Utils
