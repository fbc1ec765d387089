/*
 * Fetches two device identifiers, one from Android's secure settings through the native bridge and
 * the other from the engine.
 */
#include "sdk/platform/DeviceUtils.h"

#include "engine/core/Application.h"
#include "engine/native/NativeBridge.h"
#include "sdk/platform/AndroidPlugins.h"

namespace VexoGames::Utils {

std::string DeviceUtils::getDeviceIdfa() {
  using Android::JavaActivity;
  using Android::JavaSettingsSecure;
  engine::NativeBridge& bridge = engine::NativeBridge::Current();
  // The settings lookup takes a content resolver as its first argument, so the current activity is
  // asked for one before the static call is made.
  const auto resolver =
      bridge.Call<engine::NativeObjectPtr>(bridge.CurrentActivity(), JavaActivity::getContentResolver);
  return bridge.CallStatic<std::string>(JavaSettingsSecure::kClass, JavaSettingsSecure::getString, resolver,
                                        JavaSettingsSecure::ANDROID_ID);
}

std::string DeviceUtils::getDeviceUDID() {
  return engine::SystemInfo::deviceUniqueIdentifier();
}

}  // namespace VexoGames::Utils
