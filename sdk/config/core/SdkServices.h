#pragma once
#include <functional>
#include <string>

#include "sdk/config/core/StringMap.h"

namespace VexoGames::Config {

// What the configuration layer and the layers just above it need from the SDK layers above them: the
// tracking manager (sdk_tracking), the native bridge (sdk_platform) and the ad manager (sdk_ad). Those link
// against this layer, so it cannot call them; they plug themselves in here when they register (a service
// locator). Until a layer has done so, each service gives the answer of a call that failed quietly: nothing
// tracked, empty text, no tip shown. Main thread only.
class SdkServices {
 public:
  using TrackEventFn = std::function<void(const std::string& eventName, Utils::StringMap* parameters,
                                          Utils::StringMap* atadInfoParameters)>;
  using MetaDataFn = std::function<std::string(const std::string& key)>;
  using ShowTipsFn = std::function<void(const std::string& text, int type, bool isDebug)>;
  using DeviceIdfaFn = std::function<std::string()>;
  using FullScreenAdFn = std::function<bool()>;

  // DataTrackingManager.trackEvent.
  static void SetTrackEvent(TrackEventFn fn);
  static void TrackEvent(const std::string& eventName, Utils::StringMap* parameters,
                         Utils::StringMap* atadInfoParameters);

  // GamePlugin.getAndroidMetaData: the build's meta-data value, empty when there is none.
  static void SetAndroidMetaData(MetaDataFn fn);
  static std::string GetAndroidMetaData(const std::string& key);

  // GamePlugin.ShowTips.
  static void SetShowTips(ShowTipsFn fn);
  static void ShowTips(const std::string& text, int type, bool isDebug);

  // DeviceUtils.getDeviceIdfa: the device's advertising identifier, empty when unknown.
  static void SetDeviceIdfa(DeviceIdfaFn fn);
  static std::string GetDeviceIdfa();

  // AdManager.IsShowingFullScreenAd: false while no ad manager has registered.
  static void SetFullScreenAdShowing(FullScreenAdFn fn);
  static bool IsFullScreenAdShowing();

  // Back to the quiet answers (tests).
  static void Reset();
};

}  // namespace VexoGames::Config
