/*
 * Holds one ad network's switches, placement identifiers, timing and price settings as a plain
 * record, with JSON conversions declared beside it. The members are public and nothing here
 * validates them, so code that reads a number has to handle zero and negative values itself, as
 * checkLoadTimeout() does.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sdk/config/records/RecordJson.h"

namespace VexoGames::Config {

// One ad network's settings, as the game configuration and the stored ad settings carry them.
class AdConfig {
 public:
  std::optional<std::string> adID;
  std::optional<std::string> subAdID;
  bool enableInterstitial = false;
  bool enableReward = false;
  bool enableBanner = false;
  bool enableNative = false;
  bool enableSplash = false;
  bool enableReenterAd = true;
  std::string appID;
  std::string rewardID;
  std::string interstitialID;
  std::string imageInterstitialID;
  std::string bannerID;
  std::string nativeID;
  std::string splashID;
  std::string appKey;
  std::string testDevices;
  std::string extraInfo;
  bool debug = false;
  int loadTimeout = 0;
  bool enableErrorReport = false;
  int reportInterval = 60;
  bool isIgnoreReady = false;
  bool isIgnoreBusy = false;
  // Absent and present-but-empty are different states here, unlike the plain string members, where
  // an unset value is simply "".
  std::optional<std::vector<std::string>> atadInfoParameters;
  bool showAtadInfoParameters = false;
  bool trackingRevenue = false;
  bool trackingInterstitialRevenue = false;
  std::optional<std::string> app_id;
  std::optional<std::string> slot_id;
  std::optional<std::string> adsourceId;
  int bannerAutoSwitchInterval = 30;
  float defaultRewardPrice = 10;
  float defaultInterPrice = 10;
  bool isHighPrice = false;
  int percentWeight = 1;
  bool serverReward = true;

  int PercentWeight() const { return percentWeight; }
  // Placement lists are comma-separated; empty pieces stay, so "" gives one empty identifier.
  std::vector<std::string> getInterstitialIDs() const;
  std::vector<std::string> getRewardIDs() const;
  // Zero, the default, and negative values mean that no load timeout is configured, so test this
  // before using loadTimeout as a limit.
  bool checkLoadTimeout() const { return loadTimeout > 0; }
};

void from_json(const Json& j, AdConfig& c);
void to_json(Json& j, const AdConfig& c);

}  // namespace VexoGames::Config
