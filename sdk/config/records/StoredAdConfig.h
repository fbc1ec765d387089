#pragma once
#include <optional>

#include "sdk/config/records/AdConfig.h"

namespace VexoGames::Config {

// The ad configuration the ad manager last initialised with, kept in the stored settings so that the next
// start (and the revenue events of the trackers, which sit below the ad layer) can read it.
inline constexpr const char* kStoredAdConfigKey = "ADManagerConfig";

void SaveStoredAdConfig(const AdConfig& config);
// Absent when nothing is stored; a stored text that does not parse is logged and absent.
std::optional<AdConfig> LoadStoredAdConfig();

}  // namespace VexoGames::Config
