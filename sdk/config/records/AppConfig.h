#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/config/records/RecordJson.h"

namespace VexoGames::BuildTools::Config {

using Json = VexoGames::Config::Json;

// How the ad manager mediates between networks.
enum class AdLoadType { NONE = 0, Percent = 1, Composite = 2, PercentEach = 3 };

class KeyValuePair {
 public:
  std::string key;
  std::string value;
};

// The settings of one language.
class LocalizedConfig {
 public:
  std::optional<std::string> lang;  // "cn" or "en"
  std::optional<std::string> configURL;
  std::optional<std::string> logo;
  std::optional<std::string> iosLangName;
  std::optional<std::string> applicationName;
  std::optional<std::string> talkingDataKey;
};

// The per-build configuration of the application, read once from the shipped resource "Configs/AppConfig".
// Service keys are per-build settings and live only in that resource. Main thread only.
class AppConfig {
 public:
  static constexpr const char* DefaultAppConfigName = "AppConfig";
  static constexpr const char* CHANNEL_ID_KEY = "__CHANNEL_ID__";

  std::optional<std::string> applicationID;
  std::optional<std::string> fakeApplicationID;
  std::optional<std::string> applicationName;
  std::optional<std::string> version;
  std::optional<std::string> buildNumber;
  std::optional<std::vector<std::string>> ads;
  std::optional<std::vector<std::string>> subAds;
  std::optional<std::string> adLoadType;
  AdLoadType adLoadTypeEnum = AdLoadType::NONE;
  std::vector<std::string> libs;
  std::optional<std::string> target;
  bool showAdWhenAvailable = false;
  std::string adjustKey;
  std::string channelID = "default";
  std::string downloadChannel = "default";
  std::optional<std::vector<LocalizedConfig>> localizedConfigs;
  std::optional<std::string> admobAppID;
  std::optional<std::string> facebookID;
  bool haveFireBase = false;
  std::optional<std::string> talkingDataAdTrackingKey;
  std::string appFlyersKey;
  std::string trackingIOKey;
  std::string gdtActionKey;
  std::string gdtActionSecret;
  std::string appleAppID;
  std::string thinkingdataKey;
  std::string thinkingdataAppcode;
  std::string thinkingdataUrl;
  std::string RangersAppLogId;
  std::vector<std::string> thinkingdatEvent;
  std::map<std::string, std::string> thinkingdatEventDict;
  std::optional<std::string> logo;
  std::string umengKey;
  std::optional<std::vector<std::string>> libraries;
  std::optional<std::vector<std::string>> needRemoveLib;
  std::string predefinedSymbols;
  std::string iosFrameworks;
  bool trackingIOManualInit = true;
  std::string wxAppId;
  std::string wxAppUrl;
  std::optional<std::vector<KeyValuePair>> iosInfoPlist;
  bool isRequestPermission = true;
  bool isAddWeChatSDK = true;
  bool isGooglePlay = false;
  std::vector<std::string> trackingIOEvent;
  std::map<std::string, std::string> trackingIOEventDict;
  std::vector<std::string> adjustTrackEvent;
  std::map<std::string, std::string> adjustTrackEventDict;
  std::optional<std::string> hddMd5Key;
  std::optional<std::string> gtype;
  std::string userAgreementUrl;
  std::string privacyPolicyUrl;
  std::optional<std::string> vexoMd5Key;
  bool isPercentADChose = false;
  std::optional<std::vector<std::string>> podLib;
  bool debug = false;

  // Loads the resource on first read; null while it is missing (and tried again on the next read).
  static AppConfig* Instance();
  // Forgets the loaded configuration, so the next Instance() reads the resource again (tests).
  static void ResetForTests();

  // Derives the event tables, logs the channel and sets the log level; run once by Instance().
  void init();

  // "cn" on a Chinese device, "en" on any other.
  static std::string lang();
  // The entry for lang(), or for langName; the first entry when none matches, null when there is none.
  const LocalizedConfig* GetLocalizedConfig() const;
  const LocalizedConfig* GetLocalizedConfig(std::string_view langName) const;
  // The first channel seen on this device sticks (stored setting "__CHANNEL_ID__").
  std::string GetChannelID();
  void IsShowLog();

  std::optional<std::string> GetTrackingIOEvent(std::string_view eventName) const;
  std::optional<std::string> GetThinkingdatEvent(std::string_view eventName) const;
  std::optional<std::string> GetAdjustTrackEvent(std::string_view eventName) const;
  std::string GetFakeOrRealApplicationID() const;
  AdLoadType GetAdLoadType() const { return adLoadTypeEnum; }

  // The ReYun names the SDK knows without a build table; a new map on every read.
  static std::map<std::string, std::string> trackingIOEventDictShare();
  // Game event name, ThinkingData event name, in pairs.
  static const std::vector<std::string>& FixedThinkingdatEvents();

 private:
  static std::unique_ptr<AppConfig>& _instance();
};

void from_json(const Json& j, AdLoadType& t);
void to_json(Json& j, const AdLoadType& t);
void from_json(const Json& j, KeyValuePair& c);
void to_json(Json& j, const KeyValuePair& c);
void from_json(const Json& j, LocalizedConfig& c);
void to_json(Json& j, const LocalizedConfig& c);
void from_json(const Json& j, AppConfig& c);
void to_json(Json& j, const AppConfig& c);

// Parses a strategy's name ("Percent") or decimal number ("1").
std::optional<AdLoadType> ParseAdLoadType(std::string_view text);

}  // namespace VexoGames::BuildTools::Config
