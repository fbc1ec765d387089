/*
 * Holds the game's settings as plain members with defaults and serves them through the IGameConfig
 * interface. Parsing builds a record with these defaults and overwrites the members whose keys
 * carry a value; readers then use the getters, which return the members unchanged. The two JSON
 * functions declared at the end connect the record to the generic readers and writers.
 */
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "sdk/config/records/IGameConfig.h"
#include "sdk/config/records/RecordJson.h"
#include "sdk/config/records/TrackIoConfig.h"

namespace VexoGames::Config {

// The game's configuration record: one variant of the remote document.
class DefaultGameConfig : public IGameConfig {
 public:
  // These initial values are what a document leaves in place when it omits a key or sets it to
  // null: {"labelRatio": 50} gives labelRatio 50 while adLoadInterval stays 4.
  std::string userLabel = "UserA";
  int labelRatio = 100;
  int adLoadInterval = 4;
  bool preloadAdBeforeShow = false;
  bool preloadAdAfterClose = false;
  bool preloadBeforeCheck = false;
  bool openErrorReport = false;
  bool openDataTracker = false;
  bool openDataTrackerBase = false;
  bool openHDDDataTracker = false;
  bool openNativeTips = false;
  bool openAH = false;
  double openDataTrackerProbability = 1.0;
  bool openThinkingDataTracker = false;
  bool openManualADLoad = false;
  bool openDebugLog = false;
  // Absent and empty are different states: a missing key leaves this unset, while [] yields an
  // empty list. An unset value is written as null, which reads back as unset.
  std::optional<std::vector<std::string>> atadInfoParameters;
  bool showAtadInfoParameters = false;
  int ReenterAdTime = 3;
  int OpenRedTimes = 5;
  bool showUserAgreement = true;
  std::optional<TrackIoConfig> trackIoConfig;
  int trackIOInit = 0;

  std::string getUserLabel() const override { return userLabel; }
  int getLabelRatio() const override { return labelRatio; }
  int getAdLoadInterval() const override { return adLoadInterval; }
  bool shouldPreloadAdBeforeShow() const override { return preloadAdBeforeShow; }
  bool shouldPreloadAdAfterClose() const override { return preloadAdAfterClose; }
  bool shouldPreLoadBeforeCheck() const override { return preloadBeforeCheck; }
  bool shouldOpenErrorReport() const override { return openErrorReport; }
  bool shouldOpenDataTracker() const override { return openDataTracker; }
  bool shouldOpenHDDDataTracker() const override { return openHDDDataTracker; }
  bool shouldOpenNativeTips() const override { return openNativeTips; }
  bool shouldOpenDataTrackerBase() const override { return openDataTrackerBase; }
  double shouldOpenDataTrackerProbability() const override { return openDataTrackerProbability; }
  bool shouldOpenThinkingDataTracker() const override { return openThinkingDataTracker; }
  bool shouldOpenAH() const override { return openAH; }
  bool shouldOpenDebugLog() const override { return openDebugLog; }
  bool shouldOpenADManualLoad() const override { return openManualADLoad; }
  bool getShowAtadInfoParameters() const override { return showAtadInfoParameters; }
  // Returns a reference into the record, so a caller must keep the record alive while using the
  // result.
  const std::optional<std::vector<std::string>>& getAtadInfoParameters() const override {
    return atadInfoParameters;
  }
  int getReenterAdTime() const override { return ReenterAdTime; }
  int getTrackIOInit() const override { return trackIOInit; }
  int getOpenRedTimes() const override { return OpenRedTimes; }
  const std::optional<TrackIoConfig>& getTrackIoConfig() const override { return trackIoConfig; }
};

// Both functions must stay in the record's namespace, because the generic reader finds from_json
// by argument-dependent lookup.
void from_json(const Json& j, DefaultGameConfig& c);
void to_json(Json& j, const DefaultGameConfig& c);

}  // namespace VexoGames::Config
