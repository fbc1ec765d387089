/*
 * Puts the default game record and the nested redPacketConfig block into one JSON object, and
 * reads both back.
 */
#include "sdk/config/records/RedPacketGameConfig.h"

namespace VexoGames::Config {

void from_json(const Json& j, RedPacketGameConfig& c) {
  // The cast selects the base record's overload; without it the call would pick this function
  // again and recurse without end.
  from_json(j, static_cast<DefaultGameConfig&>(c));
  ReadField(j, "redPacketConfig", c.redPacketConfig);
}

void to_json(Json& j, const RedPacketGameConfig& c) {
  to_json(j, static_cast<const DefaultGameConfig&>(c));
  WriteField(j, "redPacketConfig", c.redPacketConfig);
}

}  // namespace VexoGames::Config
