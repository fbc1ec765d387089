/*
 * Carries the update settings with defaults that survive absent or null keys; its JSON functions
 * share its global namespace so that argument-dependent lookup finds them.
 */
#pragma once
#include <string>

#include "sdk/config/records/RecordJson.h"

// The answer of the update-check URL.
class IosUpdateConfig {
 public:
  bool updateOn = false;
  std::string newVersion = "0.0";
  std::string updateTitle = "更新版本";
  std::string updateDesc = "发现新版本，是否更新?";
  bool forceUpdate = false;
  std::string updateURL;
};

void from_json(const VexoGames::Config::Json& j, IosUpdateConfig& c);
void to_json(VexoGames::Config::Json& j, const IosUpdateConfig& c);
