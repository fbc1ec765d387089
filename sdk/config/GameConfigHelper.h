#pragma once
#include <optional>
#include <string>

#include "sdk/config/AdConfig.h"

namespace VexoGames::Config {

// The SDK's door to the game configuration. Its local side reads the copy shipped with the app
// ("Configs/GameConfig/GameConfig") without the loader, so ads can start before any remote document exists.
class GameConfigHelper {
 public:
  static constexpr const char* LocalConfigPath = "Configs/GameConfig/GameConfig";

  // The shipped document's text, read once and kept; empty when it cannot be read.
  static std::string GetLocalAdConfigJson();
  // The first entry of "configs" as compact JSON; empty on any failure.
  static std::string GetLocalConfig();
  // The first ad network of the first entry of "configs"; absent on any failure.
  static std::optional<AdConfig> GetLocalAdConfig();

  // Forgets the kept text and the remote configuration (tests).
  static void ResetForTests();

 private:
  static std::string& configText();
};

}  // namespace VexoGames::Config
