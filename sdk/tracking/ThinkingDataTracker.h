#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/config/core/SingletonComponent.h"
#include "sdk/config/core/StringMap.h"
#include "sdk/config/records/RecordJson.h"
#include "sdk/tracking/DataTracker.h"

namespace VexoGames::Tracking {

// The ad mediation service's impression record, as it arrives in the ad parameters under "callbackInfo".
// Members the text lacks keep their zero or absent value.
struct ATCallbackInfo {
  int network_firm_id = 0;
  std::string adsource_id;
  int adsource_index = 0;
  double adsource_price = 0;
  int adsource_isheaderbidding = 0;
  std::string id;
  double publisher_revenue = 0;
  std::string currency;
  std::string country;
  std::string adunit_id;
  std::string adunit_format;
  std::string precision;
  std::string network_type;
  std::string network_placement_id;
  int ecpm_level = 0;
  int segment_id = 0;
  std::string scenario_id;
  std::string scenario_reward_name;
  int scenario_reward_number = 0;
  std::string placement_reward_name;
  int placement_reward_number = 0;
  std::string sub_channel;
  std::string channel;
  std::optional<Config::Json> custom_rule;
  std::string callbackJson;
};

void from_json(const Config::Json& j, ATCallbackInfo& info);

// Sends the events the build's ThinkingData table maps, under their mapped names, through the maker's
// ThinkingData plugin, each with a JSON object of properties: the first-active time, user type and app code,
// plus the revenue of an ad impression (in fen) or, for four game events, their own parameters. Registered
// with the tracking manager at start-up when the build carries a ThinkingData key. Main thread.
class ThinkingDataTracker : public Singleton::SingletonComponent<ThinkingDataTracker>, public DataTracker {
 public:
  static constexpr const char* AtadInfoKey = "callbackInfo";
  static constexpr const char* kPluginClass = "cn.vexo.plugin.ThinkingDataPlugin";
  const std::string FirstActiveTimeKey = "First_Active_Time";
  const std::string FormatFirstActiveTime = "Format_First_Active_Time";
  const std::vector<std::string> parametersKey = {"Withdraw", "Level_Start", "Level_Finish", "Get_Coin"};

  // The start-up hook.
  static void DoSomething();

  void init(const std::string& parameters) override;
  void login() override {}
  void trackEvent(const std::string& eventName, const std::string& label, Utils::StringMap* parameters,
                  Utils::StringMap* atadInfoParameters) override;
  void trackLevel(const std::string&, const std::string&) override {}
  void userSet(const std::string& parameters) override;

  static std::string GetUserId();
  // "APP_Active" once per installation.
  static void appActive();
  std::string GetShuJsonParams(const std::string& _eventName, const Utils::StringMap* _parameters,
                               const Utils::StringMap* _atadInfoParameters);
  // The impression's revenue in yuan: USD at 7 to the yuan, any other currency taken as yuan.
  static double AdaptationRevenue(const ATCallbackInfo& info);

 private:
  nlohmann::ordered_json BaseData() const;
};

}  // namespace VexoGames::Tracking
