/*
 * Turns game events into JSON property objects and hands them to the native ThinkingData plugin.
 * DoSomething starts the flow: it registers the tracker with the manager, init gives the plugin
 * its key, address and user id, and appActive then reports the first activation. For each event,
 * trackEvent makes sure the first-active times are in PlayerPrefs before GetShuJsonParams builds
 * the properties, because BaseData reads them back from there. The calls into the plugin run
 * inside engine::Guard.
 */
#include "sdk/tracking/ThinkingDataTracker.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include "engine/core/CharConv.h"

#include <fmt/format.h>

#include "engine/core/Application.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/native/NativeBridge.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/config/core/GameUtils.h"
#include "sdk/config/records/AppConfig.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/config/records/StoredAdConfig.h"
#include "sdk/tracking/DataTrackingManager.h"
#include "sdk/tracking/TrackingContext.h"

namespace VexoGames::Tracking {
namespace {

using BuildTools::Config::AppConfig;
using engine::Debug;
using engine::PlayerPrefs;
using Utils::GameUtils;

const AppConfig* App() {
  return AppConfig::Instance();
}

Utils::LocalDateTime LocalNow() {
  // Floored to whole seconds first, so that count() below gives seconds and not the clock's finer
  // ticks.
  const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  return GameUtils::ToLocalDateTime(static_cast<std::int32_t>(now.time_since_epoch().count()));
}

// The device's default text of a local date and time.
std::string DefaultDateText() {
  const std::time_t t = std::time(nullptr);
  std::tm fields{};
  localtime_r(&t, &fields);
  char text[64];
  // strftime returns the length written, or 0 when the text and its terminator do not fit the
  // buffer, which gives an empty string.
  return std::string(text, std::strftime(text, sizeof text, "%c", &fields));
}

// A decimal number, all of the text.
double ParseNumber(const std::string& text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both checks are needed: from_chars stops quietly at the first character it cannot use. "12.5"
  // gives 12.5, while "12.5x" stops early and throws, and empty text throws through ec.
  if (ec != std::errc() || end != text.data() + text.size())
    throw std::invalid_argument("\"" + text + "\" is not a number");
  return value;
}

}  // namespace

// Reads more than is sent on: GetShuJsonParams copies only some of these fields, so country or
// ecpm_level, for example, go no further than the record.
void from_json(const Config::Json& j, ATCallbackInfo& i) {
  using Config::ReadField;
  ReadField(j, "network_firm_id", i.network_firm_id);
  ReadField(j, "adsource_id", i.adsource_id);
  ReadField(j, "adsource_index", i.adsource_index);
  ReadField(j, "adsource_price", i.adsource_price);
  ReadField(j, "adsource_isheaderbidding", i.adsource_isheaderbidding);
  ReadField(j, "id", i.id);
  ReadField(j, "publisher_revenue", i.publisher_revenue);
  ReadField(j, "currency", i.currency);
  ReadField(j, "country", i.country);
  ReadField(j, "adunit_id", i.adunit_id);
  ReadField(j, "adunit_format", i.adunit_format);
  ReadField(j, "precision", i.precision);
  ReadField(j, "network_type", i.network_type);
  ReadField(j, "network_placement_id", i.network_placement_id);
  ReadField(j, "ecpm_level", i.ecpm_level);
  ReadField(j, "segment_id", i.segment_id);
  ReadField(j, "scenario_id", i.scenario_id);
  ReadField(j, "scenario_reward_name", i.scenario_reward_name);
  ReadField(j, "scenario_reward_number", i.scenario_reward_number);
  ReadField(j, "placement_reward_name", i.placement_reward_name);
  ReadField(j, "placement_reward_number", i.placement_reward_number);
  ReadField(j, "sub_channel", i.sub_channel);
  ReadField(j, "channel", i.channel);
  ReadField(j, "custom_rule", i.custom_rule);
  ReadField(j, "callbackJson", i.callbackJson);
}

void ThinkingDataTracker::DoSomething() {
  const auto* app = App();
  // Without a key the tracker is neither registered nor started, and the activation is not
  // recorded either.
  if (!app || app->thinkingdataKey.empty()) return;
  auto* tracker = Instance();
  auto* manager = DataTrackingManager::Instance();
  if (!tracker || !manager) return;
  // appActive reports through the manager and not through this tracker directly, so registration
  // and init have to come before it.
  manager->RegisterTracker(*tracker);
  tracker->init("");
  appActive();
}

// Joins the app code and the Android id with "@": code "g1" and id "ab34" give "g1@ab34". Without
// an AppConfig the part before the "@" is empty.
std::string ThinkingDataTracker::GetUserId() {
  const auto* app = App();
  return (app ? app->thinkingdataAppcode : std::string()) + "@" + AndroidID();
}

void ThinkingDataTracker::init(const std::string&) {
  Debug::Log("ThinkingData Init Start");
  const auto* app = App();
  engine::Guard({engine::LogType::Error, "ThinkingData Error:"}, [&] {
    auto& bridge = engine::NativeBridge::Current();
    bridge.CallStatic(kPluginClass, "init", bridge.CurrentActivity(), app ? app->thinkingdataKey : "",
                      app ? app->thinkingdataUrl : "", GetUserId());
  });
  Debug::Log("ThinkingData Init");
}

void ThinkingDataTracker::userSet(const std::string& parameters) {
  engine::Guard({engine::LogType::Error, "ThinkingData Error:"},
                [&] { engine::NativeBridge::Current().CallStatic(kPluginClass, "userSet", parameters); });
  Debug::Log("ThinkingData UserSet");
}

void ThinkingDataTracker::appActive() {
  // The presence of the key is the flag; its value is not looked at.
  if (PlayerPrefs::HasKey(GameUtils::CommonUtils_APPACTIVE)) return;
  Debug::Log("ThinkingData AppActive");
  if (auto* manager = DataTrackingManager::Instance()) manager->trackEvent("APP_Active", nullptr, nullptr);
  // Written after the event has been handed over, so an exception from trackEvent leaves the flag
  // unset and the next call tries again.
  PlayerPrefs::SetInt(GameUtils::CommonUtils_APPACTIVE, 1);
}

void ThinkingDataTracker::trackEvent(const std::string& eventName, const std::string&,
                                     Utils::StringMap* parameters, Utils::StringMap* atadInfoParameters) {
  // Tracking is on by default: only a remote configuration that has arrived and says no stops the
  // event. An event stopped here does not set the first-active time either.
  if (const auto remote = Config::GameConfigHelper::GetRemoteConfig<Config::IGameConfig>();
      remote && !remote->shouldOpenThinkingDataTracker())
    return;
  // The first event to get this far fixes both texts for good; later ones find the key and leave
  // them alone. This comes before the name lookup, so an event the build does not map counts as
  // well.
  if (!PlayerPrefs::HasKey(FirstActiveTimeKey)) {
    PlayerPrefs::SetString(FirstActiveTimeKey, DefaultDateText());
    PlayerPrefs::SetString(FormatFirstActiveTime, GameUtils::TimeFormat(LocalNow()));
  }
  engine::Guard({engine::LogType::Error, "ThinkingData Error:"}, [&] {
    const auto* app = App();
    const auto name = app ? app->GetThinkingdatEvent(eventName) : std::nullopt;
    // No entry and an empty entry both mean that the event is not sent.
    if (!name || name->empty()) return;
    // GetShuJsonParams gets the game's own event name, because parametersKey lists those and not
    // the mapped ones. It is called inside the guarded block since it can throw.
    engine::NativeBridge::Current().CallStatic(kPluginClass, "track", *name,
                                               GetShuJsonParams(eventName, parameters, atadInfoParameters));
    Debug::Log("ThinkingData track:" + *name);
  });
}

// The properties shared by all events. A value not stored yet becomes empty text, so the keys are
// present each time, and ordered_json keeps them in this order ahead of what GetShuJsonParams
// adds.
nlohmann::ordered_json ThinkingDataTracker::BaseData() const {
  const auto* app = App();
  nlohmann::ordered_json base;
  base["first_active_time"] = PlayerPrefs::GetString(FirstActiveTimeKey, "");
  base["format_first_active_time"] = PlayerPrefs::GetString(FormatFirstActiveTime, "");
  base["userType"] = PlayerPrefs::GetString(GameUtils::CommonUtils_UserType, "");
  base["subUserType"] = PlayerPrefs::GetString(GameUtils::CommonUtils_SubUserType, "");
  base["appcode"] = app ? app->thinkingdataAppcode : "";
  return base;
}

// Picks one of three shapes: an ad impression, the event's own parameters, or the base data alone.
// The ad record wins; when it is present, _parameters is not read. Ad parameters without the
// "callbackInfo" key fall through to the other two.
std::string ThinkingDataTracker::GetShuJsonParams(const std::string& _eventName,
                                                  const Utils::StringMap* _parameters,
                                                  const Utils::StringMap* _atadInfoParameters) {
  if (_atadInfoParameters) {
    if (const auto it = _atadInfoParameters->find(AtadInfoKey); it != _atadInfoParameters->end()) {
      const auto parsed = Config::ParseRecord<ATCallbackInfo>(it->second.value_or(""));
      // A record that cannot be parsed, an absent value included, yields empty text instead of a
      // JSON object.
      if (!parsed) return "";
      const ATCallbackInfo& info = *parsed.record;
      const auto stored = Config::LoadStoredAdConfig();
      // Leaves this method as an exception; in trackEvent it ends the guarded block before the
      // plugin is called.
      if (!stored) throw std::runtime_error("the ad manager keeps no ad configuration (topon_appid)");
      auto shushu = BaseData();
      shushu["network_firm_id"] = info.network_firm_id;
      shushu["adsource_index"] = info.adsource_index;
      shushu["adsource_price"] = info.adsource_price;
      shushu["adsource_isheaderbidding"] = info.adsource_isheaderbidding;
      shushu["id"] = info.id;
      // Yuan to fen: 0.5 USD becomes 3.5 in AdaptationRevenue and is sent as 350.
      shushu["publisher_revenue"] = AdaptationRevenue(info) * 100;
      shushu["currency"] = info.currency;
      shushu["precision"] = info.precision;
      shushu["network_placement_id"] = info.network_placement_id;
      shushu["packagename"] = engine::Application::identifier();
      shushu["topon_appid"] = stored->appID;
      return shushu.dump();
    }
  }
  // The name must match an entry exactly. Parameters of events outside the list are dropped and
  // only the base data goes out.
  if (_parameters &&
      std::find(parametersKey.begin(), parametersKey.end(), _eventName) != parametersKey.end()) {
    try {
      auto object = BaseData();
      // With a withdrawal amount, just these two keys are added and the other parameters are left
      // out. "12.50" is sent as the number 12.5 and as the text "12.50".
      if (const auto amount = _parameters->find("withdrawalAmount"); amount != _parameters->end()) {
        const std::string text = amount->second.value_or("");
        object["withdrawalAmount"] = ParseNumber(text);
        object["withdrawalAmountString"] = text;
      } else {
        // A parameter named like a base key, such as "userType", replaces the base value.
        for (const auto& [key, value] : *_parameters) object[key] = value.value_or("");
      }
      // Kept inside the try because dump throws on text that is not valid UTF-8.
      return object.dump();
    } catch (const std::exception&) {
      Debug::Log("=======withdrawalAmount========Error");
      return "";
    }
  }
  return BaseData().dump();
}

double ThinkingDataTracker::AdaptationRevenue(const ATCallbackInfo& info) {
  double revenue = info.publisher_revenue;
  // An exact comparison: "usd" or an empty currency leaves the amount unchanged.
  if (info.currency == "USD") revenue *= 7;
  Debug::Log(fmt::format("ThinkingDataTracker: currency=={0}=={1}", info.currency, revenue));
  return revenue;
}

}  // namespace VexoGames::Tracking
