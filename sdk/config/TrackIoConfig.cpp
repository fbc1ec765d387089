/*
 * Converts TrackIoConfig to and from JSON by walking one field list with either a reading or a
 * writing lambda.
 */
#include "sdk/config/TrackIoConfig.h"

using VexoGames::Config::Json;
using VexoGames::Config::ReadField;
using VexoGames::Config::WriteField;

namespace {

// One list of the fields for both directions, in declaration order.
template <class J, class C, class F>
void fields(J& j, C& c, F field) {
  field(j, "RV10Eval", c.RV10Eval);
  field(j, "trackIOInitEval", c.trackIOInitEval);
  field(j, "RV10Condition", c.RV10Condition);
  field(j, "RV10Ecpm", c.RV10Ecpm);
  field(j, "TrackIOEval", c.TrackIOEval);
  field(j, "TrackIOEvents", c.TrackIOEvents);
  field(j, "ShuShuEval", c.ShuShuEval);
  field(j, "ShuShuEvents", c.ShuShuEvents);
  field(j, "OpenVexoReYunTracker", c.OpenVexoReYunTracker);
  field(j, "VexoReYunTrackerUrl", c.VexoReYunTrackerUrl);
}

}  // namespace

// Only members in the list are touched; anything else in c keeps the value it had before the call.
void from_json(const Json& j, TrackIoConfig& c) {
  fields(j, c, [](const Json& o, const char* key, auto& f) { ReadField(o, key, f); });
}

void to_json(Json& j, const TrackIoConfig& c) {
  // Clears j to an empty object, so the output holds the listed keys and no leftovers.
  j = Json::object();
  fields(j, c, [](Json& o, const char* key, const auto& f) { WriteField(o, key, f); });
}
