/*
 * Keeps one ad configuration as JSON text under a single stored key, turning it into a record
 * again on load.
 */
#include "sdk/config/records/StoredAdConfig.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "sdk/config/records/RecordJson.h"

namespace VexoGames::Config {

void SaveStoredAdConfig(const AdConfig& config) {
  Json json;
  to_json(json, config);
  engine::PlayerPrefs::SetString(kStoredAdConfigKey, json.dump());
}

std::optional<AdConfig> LoadStoredAdConfig() {
  const std::string text = engine::PlayerPrefs::GetString(kStoredAdConfigKey, "");
  // Empty text counts as nothing stored and returns before the parser, so it logs no error.
  if (text.empty()) return std::nullopt;
  auto parsed = ParseRecord<AdConfig>(text);
  if (!parsed) {
    engine::Debug::Log("解析本地广告配置出错" + parsed.error);
    return std::nullopt;
  }
  // The move is spelt out because a member of a local is not moved implicitly on return.
  return std::move(parsed.record);
}

}  // namespace VexoGames::Config
