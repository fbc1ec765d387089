/*
 * Maps the configuration record to and from JSON through one list of key and member pairs.
 * from_json hands the list to ReadFields, which leaves a member untouched when its key is absent
 * or null. to_json hands the same list to WriteFields, which starts from an empty object and
 * writes each listed member.
 */
#include "sdk/config/records/DefaultGameConfig.h"

namespace VexoGames::Config {
namespace {

// The record is const when writing and mutable when reading, which is why its type is deduced. A
// member left out here is neither read nor written.
constexpr auto fields = [](auto& c, auto field) {
  field("userLabel", c.userLabel);
  field("labelRatio", c.labelRatio);
  field("adLoadInterval", c.adLoadInterval);
  field("preloadAdBeforeShow", c.preloadAdBeforeShow);
  field("preloadAdAfterClose", c.preloadAdAfterClose);
  field("preloadBeforeCheck", c.preloadBeforeCheck);
  field("openErrorReport", c.openErrorReport);
  field("openDataTracker", c.openDataTracker);
  field("openDataTrackerBase", c.openDataTrackerBase);
  field("openHDDDataTracker", c.openHDDDataTracker);
  field("openNativeTips", c.openNativeTips);
  field("openAH", c.openAH);
  field("openDataTrackerProbability", c.openDataTrackerProbability);
  field("openThinkingDataTracker", c.openThinkingDataTracker);
  field("openManualADLoad", c.openManualADLoad);
  field("openDebugLog", c.openDebugLog);
  field("atadInfoParameters", c.atadInfoParameters);
  field("showAtadInfoParameters", c.showAtadInfoParameters);
  field("ReenterAdTime", c.ReenterAdTime);
  field("OpenRedTimes", c.OpenRedTimes);
  field("showUserAgreement", c.showUserAgreement);
  field("trackIoConfig", c.trackIoConfig);
  field("trackIOInit", c.trackIOInit);
};

}  // namespace

void from_json(const Json& j, DefaultGameConfig& c) {
  ReadFields(j, c, fields);
}

void to_json(Json& j, const DefaultGameConfig& c) {
  WriteFields(j, c, fields);
}

}  // namespace VexoGames::Config
