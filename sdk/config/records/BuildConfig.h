#pragma once
#include <filesystem>
#include <optional>
#include <string>

#include "sdk/config/records/RecordJson.h"

namespace VexoGames::BuildTools::Config {

// A small record of the build tooling, kept in "VXNBBuildConfig.txt" beside the data directory (in its
// parent). Nothing in the running game reads it.
class BuildConfig {
 public:
  static constexpr const char* FileName = "VXNBBuildConfig.txt";

  std::optional<std::string> adSubModulePath;
  std::optional<std::string> gradlePath;

  // Reads the file, creating it empty when missing; absent when it is empty or does not parse (logged).
  static std::optional<BuildConfig> GetSaveBuildConfig();
  static std::optional<std::string> GetAdSubmodulePath();
  static std::optional<std::string> GetGradlePath();
  static void SaveAdSubmodulePath(const std::string& path);
  static void SaveGradlePath(const std::string& path);

  static std::filesystem::path FilePath();
};

void from_json(const VexoGames::Config::Json& j, BuildConfig& c);
void to_json(VexoGames::Config::Json& j, const BuildConfig& c);

}  // namespace VexoGames::BuildTools::Config
