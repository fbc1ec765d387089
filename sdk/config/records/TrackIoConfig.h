#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sdk/config/records/RecordJson.h"

// Conditions and event names for attribution tracking, nested in the game configuration.
class TrackIoConfig {
 public:
  // Where the ReYun-protocol tracker posts when the configuration names no server; a placeholder host
  // under the reserved .invalid domain, so an unconfigured build reaches nobody.
  static constexpr const char* kDefaultReYunTrackerUrl = "https://tracking.vexogames.invalid/ocean";

  std::optional<std::vector<std::string>> RV10Eval;
  std::optional<std::string> trackIOInitEval;
  int RV10Condition = 1;
  double RV10Ecpm = 50.0;
  std::optional<std::vector<std::string>> TrackIOEval;
  std::optional<std::vector<std::string>> TrackIOEvents;
  std::optional<std::vector<std::string>> ShuShuEval;
  std::optional<std::vector<std::string>> ShuShuEvents;
  bool OpenVexoReYunTracker = false;
  std::string VexoReYunTrackerUrl = kDefaultReYunTrackerUrl;

  int getTrackRV10Condition() const { return RV10Condition; }
  std::string getTrackIOInitEval() const { return trackIOInitEval.value_or(""); }
  double getTrackIORV10Ecpm() const { return RV10Ecpm; }
  bool getOpenVexoReYunTracker() const { return OpenVexoReYunTracker; }
  const std::string& getVexoReYunTrackerUrl() const { return VexoReYunTrackerUrl; }
};

void from_json(const VexoGames::Config::Json& j, TrackIoConfig& c);
void to_json(VexoGames::Config::Json& j, const TrackIoConfig& c);
