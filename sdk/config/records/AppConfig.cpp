/*
 * Loads the per-build configuration from a JSON resource on first use and translates game event
 * names into the names each analytics service expects. Instance() parses the text through the
 * from_json functions and field lists below, stores the record and then runs init(), which settles
 * the ad loading strategy, turns flat name/value lists into maps, stores the channel and sets the
 * log level. The event getters read those maps, so they depend on init() having run. The record
 * and the missingSaid flag are shared by the whole process without locking.
 */
#include "sdk/config/records/AppConfig.h"

#include <utility>

#include "engine/core/CharConv.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/config/core/GameUtils.h"
#include "sdk/config/core/SdkServices.h"

namespace VexoGames::BuildTools::Config {
namespace {

using VexoGames::Config::ReadField;
using VexoGames::Config::ReadFields;
using VexoGames::Config::WriteField;
using VexoGames::Config::WriteFields;

constexpr const char* kResourcePath = "Configs/AppConfig";
bool missingSaid = false;                      // the missing resource was logged since the last reset
constexpr std::size_t kSharedReYunPairs = 15;  // the fixed table up to "Withdraw"
// Indexed by the numeric value of AdLoadType, so the order must match the enum. A new strategy
// also needs the bound of 4 raised in ParseAdLoadType and in from_json.
constexpr const char* kAdLoadTypeNames[] = {"NONE", "Percent", "Composite", "PercentEach"};

// Fills `dict` from name/value pairs; a later pair with the same name wins.
void fillPairs(const std::vector<std::string>& pairs, std::map<std::string, std::string>& dict) {
  // Testing i + 1 keeps the value index in range: an unpaired last name is ignored, so three
  // strings give one entry, and an empty list gives none.
  for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) dict[pairs[i]] = pairs[i + 1];
}

// Removes every occurrence of the marker, or returns nothing when there is none, which tells the
// caller to try its tables. With the marker "#T#", "Level#T#_Start#T#" is cut at 5 and 14 and
// becomes "Level_Start".
std::optional<std::string> withoutMarker(std::string_view eventName, std::string_view marker) {
  if (eventName.find(marker) == std::string_view::npos) return std::nullopt;
  std::string out;
  std::size_t start = 0;
  for (auto at = eventName.find(marker); at != std::string_view::npos; at = eventName.find(marker, start)) {
    out.append(eventName.substr(start, at - start));
    start = at + marker.size();
  }
  // Appends what follows the last marker. When the name ends with the marker, start equals its
  // length, which substr accepts and answers with an empty piece.
  out.append(eventName.substr(start));
  return out;
}

std::optional<std::string> lookup(const std::map<std::string, std::string>& dict, std::string_view key) {
  const auto it = dict.find(std::string(key));
  if (it == dict.end()) return std::nullopt;
  return it->second;
}

// One list drives both reading and writing, so the two cannot drift apart; c is generic because
// writing passes a const record. The quoted names are the document's format, and renaming one
// stops existing documents from filling that field.
constexpr auto localizedFields = [](auto& c, auto field) {
  field("lang", c.lang);
  field("configURL", c.configURL);
  field("logo", c.logo);
  field("iosLangName", c.iosLangName);
  field("applicationName", c.applicationName);
  field("talkingDataKey", c.talkingDataKey);
};

// The derived tables (…Dict) are built by init, never read from the resource.
constexpr auto appFields = [](auto& c, auto field) {
  field("applicationID", c.applicationID);
  field("fakeApplicationID", c.fakeApplicationID);
  field("applicationName", c.applicationName);
  field("version", c.version);
  field("buildNumber", c.buildNumber);
  field("ads", c.ads);
  field("subAds", c.subAds);
  field("adLoadType", c.adLoadType);
  // init() overwrites this value when adLoadType holds a valid, non-empty strategy, so the number
  // read here counts only without that text.
  field("adLoadTypeEnum", c.adLoadTypeEnum);
  field("libs", c.libs);
  field("target", c.target);
  field("showAdWhenAvailable", c.showAdWhenAvailable);
  field("adjustKey", c.adjustKey);
  field("channelID", c.channelID);
  field("downloadChannel", c.downloadChannel);
  field("localizedConfigs", c.localizedConfigs);
  field("admobAppID", c.admobAppID);
  field("facebookID", c.facebookID);
  field("haveFireBase", c.haveFireBase);
  field("talkingDataAdTrackingKey", c.talkingDataAdTrackingKey);
  field("appFlyersKey", c.appFlyersKey);
  field("trackingIOKey", c.trackingIOKey);
  field("gdtActionKey", c.gdtActionKey);
  field("gdtActionSecret", c.gdtActionSecret);
  field("appleAppID", c.appleAppID);
  field("thinkingdataKey", c.thinkingdataKey);
  field("thinkingdataAppcode", c.thinkingdataAppcode);
  field("thinkingdataUrl", c.thinkingdataUrl);
  field("RangersAppLogId", c.RangersAppLogId);
  field("thinkingdatEvent", c.thinkingdatEvent);
  field("logo", c.logo);
  field("umengKey", c.umengKey);
  field("libraries", c.libraries);
  field("needRemoveLib", c.needRemoveLib);
  field("predefinedSymbols", c.predefinedSymbols);
  field("iosFrameworks", c.iosFrameworks);
  field("trackingIOManualInit", c.trackingIOManualInit);
  field("wxAppId", c.wxAppId);
  field("wxAppUrl", c.wxAppUrl);
  field("iosInfoPlist", c.iosInfoPlist);
  field("isRequestPermission", c.isRequestPermission);
  field("isAddWeChatSDK", c.isAddWeChatSDK);
  field("isGooglePlay", c.isGooglePlay);
  field("trackingIOEvent", c.trackingIOEvent);
  field("adjustTrackEvent", c.adjustTrackEvent);
  field("hddMd5Key", c.hddMd5Key);
  field("gtype", c.gtype);
  field("userAgreementUrl", c.userAgreementUrl);
  field("privacyPolicyUrl", c.privacyPolicyUrl);
  field("vexoMd5Key", c.vexoMd5Key);
  field("isPercentADChose", c.isPercentADChose);
  field("podLib", c.podLib);
  field("debug", c.debug);
};

}  // namespace

// Tries the exact, case-sensitive names first and then a decimal number from 0 to 3. Both
// "Percent" and "1" give Percent, while "percent" and "4" give nothing.
std::optional<AdLoadType> ParseAdLoadType(std::string_view text) {
  for (int i = 0; i < 4; ++i)
    if (text == kAdLoadTypeNames[i]) return static_cast<AdLoadType>(i);
  int number = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Requiring the parse to stop at the end of the text rejects trailing characters: "1x" reads as
  // 1 but leaves "x" over.
  if (ec == std::errc() && end == text.data() + text.size() && number >= 0 && number < 4)
    return static_cast<AdLoadType>(number);
  return std::nullopt;
}

// Returns the owning pointer by reference so that Instance() can fill it and ResetForTests() can
// clear it. Pointers handed out by Instance() dangle after such a reset.
std::unique_ptr<AppConfig>& AppConfig::_instance() {
  static std::unique_ptr<AppConfig> instance;
  return instance;
}

AppConfig* AppConfig::Instance() {
  auto& instance = _instance();
  if (instance) return instance.get();
  const auto text = engine::Resources::LoadText(kResourcePath);
  if (!text) {
    // Said once: every reader asks again, and the SDK goes on without the per-build keys.
    if (!std::exchange(missingSaid, true))
      engine::Debug::LogWarning(std::string("AppConfig: no resource \"") + kResourcePath +
                                "\"; the SDK runs without the application configuration");
    return nullptr;
  }
  auto parsed = VexoGames::Config::ParseRecord<AppConfig>(*text);
  if (!parsed) {
    engine::Debug::LogError("AppConfig parse error: " + parsed.error);
    // Nothing is stored on a parse failure, so the next call loads, parses and logs the error
    // again; missingSaid silences only the missing-resource warning.
    return nullptr;
  }
  instance = std::make_unique<AppConfig>(std::move(*parsed.record));
  // The record is stored before init() runs, so a call to Instance() made during init() would
  // return this record instead of loading a second one.
  instance->init();
  if (instance->debug) VexoGames::Config::SdkServices::ShowTips("Debug模式", 1, true);
  return instance.get();
}

void AppConfig::ResetForTests() {
  _instance().reset();
  missingSaid = false;
}

// The steps run in order and a bad list ends them: an odd trackingIOEvent length leaves all three
// maps empty and skips the channel and log level steps too. The record remains available from
// Instance() in either case.
void AppConfig::init() {
  if (adLoadType && !adLoadType->empty()) {
    const auto strategy = ParseAdLoadType(*adLoadType);
    if (!strategy) {
      // The record stays loaded, without its tables.
      engine::Debug::LogError("AppConfig: adLoadType \"" + *adLoadType + "\" names no ad loading strategy");
      return;
    }
    adLoadTypeEnum = *strategy;
  }
  if (trackingIOEvent.size() % 2 != 0) {
    engine::Debug::LogError("热云事件配置长度必须是偶数!");
    return;
  }
  fillPairs(trackingIOEvent, trackingIOEventDict);
  // The event list for this service is fixed in code. A resource that supplies its own is reported
  // and the application is asked to quit, and the fixed table replaces the list regardless.
  if (!thinkingdatEvent.empty()) {
    engine::Debug::LogError("移除thinkingdatEvent配置");
    engine::Application::Quit();
  }
  thinkingdatEvent = FixedThinkingdatEvents();
  fillPairs(thinkingdatEvent, thinkingdatEventDict);
  // An odd length is an error only when an adjust key is set. Without a key the list is still
  // loaded, and fillPairs drops the unpaired name.
  if (!adjustKey.empty() && adjustTrackEvent.size() % 2 != 0) {
    engine::Debug::LogError("adjust事件配置有误!");
    return;
  }
  fillPairs(adjustTrackEvent, adjustTrackEventDict);
  // This is more than a log line: GetChannelID() also writes the channel to the stored settings,
  // so the first successful init() fixes it for later launches.
  engine::Debug::Log("channelID is " + GetChannelID());
  IsShowLog();
}

std::string AppConfig::lang() {
  const std::string system = engine::Application::systemLanguage();
  return system == "Chinese" || system == "ChineseSimplified" || system == "ChineseTraditional" ? "cn" : "en";
}

const LocalizedConfig* AppConfig::GetLocalizedConfig() const {
  return GetLocalizedConfig(lang());
}

// The result points into localizedConfigs, so it is valid only while that vector is unchanged and
// the record is alive. Entries without a lang never match but can still be returned as the
// first-entry fallback.
const LocalizedConfig* AppConfig::GetLocalizedConfig(std::string_view langName) const {
  if (!localizedConfigs || localizedConfigs->empty()) return nullptr;
  for (const auto& entry : *localizedConfigs)
    if (entry.lang && *entry.lang == langName) return &entry;
  return &localizedConfigs->front();
}

std::string AppConfig::GetChannelID() {
  const std::string metaData = VexoGames::Config::SdkServices::GetAndroidMetaData("VXChannelID");
  // Android metadata replaces the resource's channel, but only as the default for the lookup
  // below. With "a" already stored, metadata "b" changes channelID to "b" while the method still
  // returns "a".
  if (!metaData.empty()) channelID = metaData;
  const std::string channel = engine::PlayerPrefs::GetString(CHANNEL_ID_KEY, channelID);
  engine::PlayerPrefs::SetString(CHANNEL_ID_KEY, channel);
  return channel;
}

void AppConfig::IsShowLog() {
  // Presence is what counts: any non-empty metadata value, even "0", turns full logging on.
  const bool full = debug || !VexoGames::Config::SdkServices::GetAndroidMetaData("VXShow").empty();
  Utils::GameUtils::DebugLogState(full);
}

// Resolves in three steps: a name carrying "#T#" is used directly once stripped, then the build's
// own table is asked, then the shared one. A build entry therefore overrides a shared entry of the
// same name.
std::optional<std::string> AppConfig::GetTrackingIOEvent(std::string_view eventName) const {
  if (auto bare = withoutMarker(eventName, "#T#")) return bare;
  if (auto own = lookup(trackingIOEventDict, eventName)) return own;
  return lookup(trackingIOEventDictShare(), eventName);
}

// "#S#" bypasses the table in the same way, but there is no second table here, so an unmarked name
// missing from the map gives nothing.
std::optional<std::string> AppConfig::GetThinkingdatEvent(std::string_view eventName) const {
  if (auto bare = withoutMarker(eventName, "#S#")) return bare;
  return lookup(thinkingdatEventDict, eventName);
}

std::optional<std::string> AppConfig::GetAdjustTrackEvent(std::string_view eventName) const {
  return lookup(adjustTrackEventDict, eventName);
}

std::string AppConfig::GetFakeOrRealApplicationID() const {
  if (fakeApplicationID && !fakeApplicationID->empty()) return *fakeApplicationID;
  return engine::Application::identifier();
}

// The order matters as well as the pairing: trackingIOEventDictShare() takes its entries from the
// front, so a pair inserted before "Withdraw" pushes "Withdraw" out of the shared map.
const std::vector<std::string>& AppConfig::FixedThinkingdatEvents() {
  static const std::vector<std::string> table = {
      "APP_Active",
      "APP_Active",
      "EnterGame",
      "APP_Open",
      "Uparpu_RewardedVideo_Show",
      "AD_Show_REWARD",
      "Uparpu_Interstitial_Show",
      "AD_Show_INT",
      "Uparpu_Image_Interstitial_Show",
      "AD_Show_INT_CARD",
      "Uparpu_Image_Interstitial_Click",
      "AD_Click_INT_CARD",
      "Uparpu_Banner_Show",
      "AD_Show_BANNER",
      "Uparpu_Banner_Click",
      "AD_Click_BANNER",
      "Uparpu_RewardedVideo_Click",
      "AD_Click_REWARD",
      "Uparpu_Interstitial_Click",
      "AD_Click_INT",
      "Uparpu_Splash_Show",
      "AD_Show_SPLASH",
      "Uparpu_Splash_Click",
      "AD_Click_SPLASH",
      "Uparpu_Native_Show",
      "AD_Show_NATIVE",
      "Uparpu_Native_Click",
      "AD_Click_NATIVE",
      "Withdraw",
      "Withdraw",
      "Level_Start",
      "Level_Start",
      "Level_Finish",
      "Level_Finish",
      "Get_Coin",
      "Get_Coin",
  };
  return table;
}

std::map<std::string, std::string> AppConfig::trackingIOEventDictShare() {
  const auto& table = FixedThinkingdatEvents();
  std::map<std::string, std::string> shared;
  // Pair i sits at 2i and 2i + 1. The last one, i = 14, reads elements 28 and 29, the "Withdraw"
  // pair, so the level and coin events stay out. The table must hold at least 30 strings.
  for (std::size_t i = 0; i < kSharedReYunPairs; ++i) shared[table[2 * i]] = table[2 * i + 1];
  return shared;
}

void from_json(const Json& j, AdLoadType& t) {
  if (j.is_number_integer()) {
    // Reading into a wide type before the range check keeps a large number from being narrowed
    // into a valid strategy.
    const auto n = j.get<long long>();
    if (n >= 0 && n < 4) {
      t = static_cast<AdLoadType>(n);
      return;
    }
  } else if (j.is_string()) {
    if (const auto parsed = ParseAdLoadType(j.get<std::string>())) {
      t = *parsed;
      return;
    }
  }
  // Reached by out-of-range integers, unknown names and other JSON types, including a
  // fraction-style number such as 1.0; t has not been changed by then.
  VexoGames::Config::record_json::Mismatch(j, "an ad loading strategy (0 to 3 or its name)");
}

void to_json(Json& j, const AdLoadType& t) {
  j = static_cast<int>(t);
}

void from_json(const Json& j, KeyValuePair& c) {
  ReadField(j, "key", c.key);
  ReadField(j, "value", c.value);
}

void to_json(Json& j, const KeyValuePair& c) {
  j = Json::object();
  WriteField(j, "key", c.key);
  WriteField(j, "value", c.value);
}

void from_json(const Json& j, LocalizedConfig& c) {
  ReadFields(j, c, localizedFields);
}

void to_json(Json& j, const LocalizedConfig& c) {
  WriteFields(j, c, localizedFields);
}

void from_json(const Json& j, AppConfig& c) {
  ReadFields(j, c, appFields);
}

void to_json(Json& j, const AppConfig& c) {
  WriteFields(j, c, appFields);
}

}  // namespace VexoGames::BuildTools::Config
