/*
 * Maps the tracking settings to and from JSON through one field table, which ReadFields and
 * WriteFields both walk.
 */
#include "sdk/config/records/TrackIoConfig.h"

using VexoGames::Config::Json;
using VexoGames::Config::ReadFields;
using VexoGames::Config::WriteFields;

namespace {

// One list of the fields for both directions, in declaration order.
constexpr auto fields = [](auto& c, auto field) {
  field("RV10Eval", c.RV10Eval);
  // JSON keys are case-sensitive: this one starts with a small t, TrackIOEval below with a
  // capital.
  field("trackIOInitEval", c.trackIOInitEval);
  field("RV10Condition", c.RV10Condition);
  field("RV10Ecpm", c.RV10Ecpm);
  field("TrackIOEval", c.TrackIOEval);
  field("TrackIOEvents", c.TrackIOEvents);
  field("ShuShuEval", c.ShuShuEval);
  field("ShuShuEvents", c.ShuShuEvents);
  field("OpenVexoReYunTracker", c.OpenVexoReYunTracker);
  field("VexoReYunTrackerUrl", c.VexoReYunTrackerUrl);
};

}  // namespace

// Global like the class itself, so argument-dependent lookup finds it.
void from_json(const Json& j, TrackIoConfig& c) {
  ReadFields(j, c, fields);
}

void to_json(Json& j, const TrackIoConfig& c) {
  WriteFields(j, c, fields);
}
