#pragma once
#include <optional>

#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/config/records/RedPacketConfig.h"

namespace VexoGames::Config {

// The game configuration of games with cash-reward features: the default record plus their block.
class RedPacketGameConfig : public DefaultGameConfig {
 public:
  std::optional<RedPacketConfig> redPacketConfig;
};

void from_json(const Json& j, RedPacketGameConfig& c);
void to_json(Json& j, const RedPacketGameConfig& c);

}  // namespace VexoGames::Config
