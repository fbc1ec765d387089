/*
 * Converts DefaultGameConfig to and from JSON. Both directions walk the single list in fields,
 * each with its own lambda, so reading and writing cannot drift apart in their keys.
 */
#include "sdk/config/DefaultGameConfig.h"

namespace VexoGames::Config {
namespace {

// The template lets const fall on either side: on the JSON when reading, on the config when
// writing. Each key must stay as the documents spell it, capitals included, as in "ReenterAdTime".
template <class J, class C, class F>
void fields(J& j, C& c, F field) {
  field(j, "userLabel", c.userLabel);
  field(j, "labelRatio", c.labelRatio);
  field(j, "adLoadInterval", c.adLoadInterval);
  field(j, "preloadAdBeforeShow", c.preloadAdBeforeShow);
  field(j, "preloadAdAfterClose", c.preloadAdAfterClose);
  field(j, "preloadBeforeCheck", c.preloadBeforeCheck);
  field(j, "openErrorReport", c.openErrorReport);
  field(j, "openDataTracker", c.openDataTracker);
  field(j, "openDataTrackerBase", c.openDataTrackerBase);
  field(j, "openHDDDataTracker", c.openHDDDataTracker);
  field(j, "openNativeTips", c.openNativeTips);
  field(j, "openAH", c.openAH);
  field(j, "openDataTrackerProbability", c.openDataTrackerProbability);
  field(j, "openThinkingDataTracker", c.openThinkingDataTracker);
  field(j, "openManualADLoad", c.openManualADLoad);
  field(j, "openDebugLog", c.openDebugLog);
  field(j, "atadInfoParameters", c.atadInfoParameters);
  field(j, "showAtadInfoParameters", c.showAtadInfoParameters);
  field(j, "ReenterAdTime", c.ReenterAdTime);
  field(j, "OpenRedTimes", c.OpenRedTimes);
  field(j, "showUserAgreement", c.showUserAgreement);
  field(j, "trackIoConfig", c.trackIoConfig);
  field(j, "trackIOInit", c.trackIOInit);
}

}  // namespace

void from_json(const Json& j, DefaultGameConfig& c) {
  fields(j, c, [](const Json& o, const char* key, auto& f) { ReadField(o, key, f); });
}

void to_json(Json& j, const DefaultGameConfig& c) {
  // Replaces whatever j held, so the result has just the keys listed above.
  j = Json::object();
  fields(j, c, [](Json& o, const char* key, const auto& f) { WriteField(o, key, f); });
}

}  // namespace VexoGames::Config
