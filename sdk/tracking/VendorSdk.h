#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/native/NativeValue.h"
#include "sdk/config/core/StringMap.h"

namespace VexoGames::Tracking {

// One argument of a vendor call; a secret one (a service key) is never written to the log in the clear.
struct VendorArg {
  engine::NativeValue value;
  bool secret = false;
};

// The analytics vendors' SDKs live on the native side. Each call goes through the native bridge; where the
// vendor's class is missing, as on the desktop, the call is logged with what it would have sent. Any other
// failure of the call reaches the caller.
void CallVendor(std::string_view vendor, std::string_view className, std::string_view method,
                std::vector<VendorArg> args);

// Whether a call to the vendor's class reaches anyone: the native SDK, or the log line that stands in for a
// missing one. Callers skip building costly arguments when not.
bool VendorCallHeard(std::string_view className);

// A parameter map as the JSON object text the native side takes; absent values become empty text.
std::string MapToJson(const Utils::StringMap& map);

// TalkingData, started and fed by the tracking manager.
struct TalkingDataSdk {
  static constexpr const char* kClass = "cn.vexo.vendor.TalkingData";
  static void SetVerboseLogEnabled();
  static void OnStart(const std::string& key, const std::string& channel);
  static void SetExceptionReportEnabled();
  static bool Heard() { return VendorCallHeard(kClass); }
  static void OnEvent(const std::string& eventName);
  static void OnEvent(const std::string& eventName, const std::string& label,
                      const Utils::StringMap& parameters);
  static void OnEnd();
};

// AppsFlyer, started when the build carries its key.
struct AppsFlyerSdk {
  static constexpr const char* kClass = "cn.vexo.vendor.AppsFlyer";
  static void SetDevKey(const std::string& key);
  static void SetAppId(const std::string& appId);
  static void Init(const std::string& key, const std::string& callbackReceiver);
  static void TrackRichEvent(const std::string& eventName, const Utils::StringMap* parameters);
};

// RangersAppLog through the maker's plugin.
struct RangersAppLogSdk {
  static constexpr const char* kClass = "cn.vexo.plugin.RangersAppLogPlugin";
  static void Init(const std::string& appId, const std::string& channel);
  static void SetEnableLog(bool on);
  static void SetEnablePlay(bool on);
};

// ReYun's TrackingIO: the calls of the ReYun tracker, with the arguments it is given.
struct TrackingIOSdk {
  static constexpr const char* kClass = "cn.vexo.vendor.TrackingIO";
  static void init(const std::string& appKey, const std::string& channelId);
  static void register_(const std::string& account);
  static void login(const std::string& account);
  static void setEvent(const std::string& eventName);
  static void setryzf(const std::string& ryTID, const std::string& ryzfType, const std::string& hbType,
                      float hbAmount);
  static void setTrackAdShow(const std::string& adPlatform, const std::string& adId, bool playSuccess);
  static void setTrackAdClick(const std::string& adPlatform, const std::string& adId);
};

}  // namespace VexoGames::Tracking
