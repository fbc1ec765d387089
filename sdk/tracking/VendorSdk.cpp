/*
 * Carries calls to the analytics vendors' native classes, with one thin wrapper per vendor on top
 * of CallVendor. CallVendor tries the native bridge, remembers classes the bridge reports missing,
 * and falls back to a log line. That memory is shared by all vendors and belongs to one bridge at
 * a time. Wrappers whose arguments are costly to build ask VendorCallHeard first.
 */
#include "sdk/tracking/VendorSdk.h"

#include <set>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/LogMasking.h"
#include "engine/native/NativeBridge.h"

namespace VexoGames::Tracking {

std::string MapToJson(const Utils::StringMap& map) {
  // Starts as an object explicitly, so that an empty map gives "{}"; a default JSON value would
  // give "null".
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : map) object[key] = value.value_or("");
  return object.dump();
}

namespace {

// Vendor classes the current bridge lacks: a class missing once stays missing, so later calls skip the
// bridge (and the cost of its failure) and go straight to the log line.
struct MissingClasses {
  // Used only to compare addresses, to notice that the current bridge has changed.
  const engine::NativeBridge* bridge = nullptr;
  // std::less<> lets a string_view be looked up without building a std::string.
  std::set<std::string, std::less<>> names;
};

MissingClasses& missingClasses() {
  static MissingClasses m;
  return m;
}

// The missing classes of the current bridge; a new bridge starts with none.
MissingClasses& missingOfCurrentBridge() {
  auto& bridge = engine::NativeBridge::Current();
  auto& missing = missingClasses();
  // What one bridge lacks says nothing about the next, so the names are cleared together with the
  // change of bridge.
  if (missing.bridge != &bridge) missing = {&bridge, {}};
  return missing;
}

}  // namespace

// A class not tried yet counts as heard, since only a failed call puts it among the missing. The
// answer is false only when the class is known to be missing and info logging is off.
bool VendorCallHeard(std::string_view className) {
  return missingOfCurrentBridge().names.count(className) == 0 || engine::Debug::TakesInfo();
}

void CallVendor(std::string_view vendor, std::string_view className, std::string_view method,
                std::vector<VendorArg> args) {
  auto& bridge = engine::NativeBridge::Current();
  auto& missing = missingOfCurrentBridge();
  bool absent = missing.names.count(className) > 0;
  if (!absent) {
    engine::NativeArgs values;
    values.reserve(args.size());
    for (const auto& a : args) values.push_back(a.value);
    try {
      bridge.InvokeStatic(std::string(className), std::string(method), values);
    } catch (const engine::NativeCallError& e) {
      // Only these two kinds mean that there is nothing to call. Anything else is a real failure
      // of a call that was made, and is rethrown unchanged.
      if (e.kind() != engine::NativeErrorKind::MissingClass &&
          e.kind() != engine::NativeErrorKind::MissingMethod)
        throw;
      // Only a missing class is remembered. A missing method leaves the class usable for its other
      // methods, so that method is tried again on the next call.
      if (e.kind() == engine::NativeErrorKind::MissingClass) missing.names.emplace(className);
      absent = true;
    }
  }
  // A delivered call is not logged, and the text below is not built when nobody would read it.
  if (!absent || !engine::Debug::TakesInfo()) return;
  std::string shown;
  for (const auto& a : args) {
    if (!shown.empty()) shown += ", ";
    // Secret arguments go through MaskSecret here, so a wrapper that passes a key has to set the
    // flag.
    shown += a.secret ? fmt::format("\"{0}\"", engine::MaskSecret(a.value.AsString())) : a.value.ToString();
  }
  engine::Debug::Log(fmt::format("{0} (no native SDK here) would send {1}({2})", vendor, method, shown));
}

void TalkingDataSdk::SetVerboseLogEnabled() {
  CallVendor("TalkingData", kClass, "setVerboseLogEnabled", {});
}
void TalkingDataSdk::OnStart(const std::string& key, const std::string& channel) {
  CallVendor("TalkingData", kClass, "onStart", {{key, true}, {channel}});
}
void TalkingDataSdk::SetExceptionReportEnabled() {
  CallVendor("TalkingData", kClass, "setExceptionReportEnabled", {{true}});
}
void TalkingDataSdk::OnEvent(const std::string& eventName) {
  CallVendor("TalkingData", kClass, "onEvent", {{eventName}});
}
void TalkingDataSdk::OnEvent(const std::string& eventName, const std::string& label,
                             const Utils::StringMap& parameters) {
  // Checked here as well as in CallVendor because MapToJson would otherwise run before CallVendor
  // could skip the work.
  if (!Heard()) return;
  CallVendor("TalkingData", kClass, "onEvent", {{eventName}, {label}, {MapToJson(parameters)}});
}
void TalkingDataSdk::OnEnd() {
  CallVendor("TalkingData", kClass, "onEnd", {});
}

void AppsFlyerSdk::SetDevKey(const std::string& key) {
  CallVendor("AppsFlyer", kClass, "setDevKey", {{key, true}});
}
void AppsFlyerSdk::SetAppId(const std::string& appId) {
  CallVendor("AppsFlyer", kClass, "setAppID", {{appId}});
}
void AppsFlyerSdk::Init(const std::string& key, const std::string& callbackReceiver) {
  CallVendor("AppsFlyer", kClass, "initSDK", {{key, true}, {callbackReceiver}});
}
void AppsFlyerSdk::TrackRichEvent(const std::string& eventName, const Utils::StringMap* parameters) {
  // Saves building the JSON, as in TalkingDataSdk::OnEvent. A null map is passed on as a default
  // NativeValue, unlike an empty map, which becomes "{}".
  if (!VendorCallHeard(kClass)) return;
  CallVendor(
      "AppsFlyer", kClass, "trackRichEvent",
      {{eventName}, {parameters ? engine::NativeValue(MapToJson(*parameters)) : engine::NativeValue()}});
}

void RangersAppLogSdk::Init(const std::string& appId, const std::string& channel) {
  // The app id is flagged secret like a key, so it is masked in the log; the channel is shown.
  CallVendor("RangersAppLog", kClass, "Init", {{appId, true}, {channel}});
}
void RangersAppLogSdk::SetEnableLog(bool on) {
  CallVendor("RangersAppLog", kClass, "setEnableLog", {{on}});
}
void RangersAppLogSdk::SetEnablePlay(bool on) {
  CallVendor("RangersAppLog", kClass, "setEnablePlay", {{on}});
}

void TrackingIOSdk::init(const std::string& appKey, const std::string& channelId) {
  CallVendor("TrackingIO", kClass, "init", {{appKey, true}, {channelId}});
}
// The underscore is there because register is a reserved word in C++; the native method is called
// without it.
void TrackingIOSdk::register_(const std::string& account) {
  CallVendor("TrackingIO", kClass, "register", {{account}});
}
void TrackingIOSdk::login(const std::string& account) {
  // The empty braces are a second argument holding a default NativeValue. Without them the native
  // login would be called with one argument.
  CallVendor("TrackingIO", kClass, "login", {{account}, {}});
}
void TrackingIOSdk::setEvent(const std::string& eventName) {
  CallVendor("TrackingIO", kClass, "setEvent", {{eventName}});
}
void TrackingIOSdk::setryzf(const std::string& ryTID, const std::string& ryzfType, const std::string& hbType,
                            float hbAmount) {
  CallVendor("TrackingIO", kClass, "setryzf", {{ryTID}, {ryzfType}, {hbType}, {hbAmount}});
}
void TrackingIOSdk::setTrackAdShow(const std::string& adPlatform, const std::string& adId, bool playSuccess) {
  CallVendor("TrackingIO", kClass, "setTrackAdShow", {{adPlatform}, {adId}, {playSuccess}});
}
void TrackingIOSdk::setTrackAdClick(const std::string& adPlatform, const std::string& adId) {
  CallVendor("TrackingIO", kClass, "setTrackAdClick", {{adPlatform}, {adId}});
}

}  // namespace VexoGames::Tracking
