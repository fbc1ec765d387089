/*
 * Keeps two build tool paths in a small JSON file next to the data directory. Nothing is cached:
 * each getter reads the file anew, and each setter reads the record, changes one path and rewrites
 * the whole file.
 */
#include "sdk/config/records/BuildConfig.h"

#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace VexoGames::BuildTools::Config {
namespace {

using VexoGames::Config::Json;

void save(const BuildConfig& config) {
  const auto file = BuildConfig::FilePath();
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << Json(config).dump();
  // A failed open leaves the stream in a failed state through the insertion, so this check reports
  // that as well.
  if (!out) engine::Debug::LogError("BuildConfig: cannot write " + file.string());
}

}  // namespace

std::filesystem::path BuildConfig::FilePath() {
  std::filesystem::path data = engine::Application::persistentDataPath();
  // A trailing separator leaves an empty filename, and parent_path() would then strip just the
  // separator. With this step both "/data/ballmerge" and "/data/ballmerge/" lead to
  // "/data/VXNBBuildConfig.txt".
  if (!data.has_filename()) data = data.parent_path();  // ".../ballmerge/" names the same folder
  return data.parent_path() / FileName;
}

std::optional<BuildConfig> BuildConfig::GetSaveBuildConfig() {
  const auto file = FilePath();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) std::ofstream(file, std::ios::binary).flush();
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const std::string content = text.str();
  // A blank file, such as one just created above, counts as no record and returns before the
  // parser could report it as an error.
  if (content.find_first_not_of(" \t\r\n") == std::string::npos) return std::nullopt;
  auto parsed = VexoGames::Config::ParseRecord<BuildConfig>(content);
  if (!parsed) {
    engine::Debug::Log(parsed.error);
    return std::nullopt;
  }
  return parsed.record;
}

std::optional<std::string> BuildConfig::GetAdSubmodulePath() {
  const auto config = GetSaveBuildConfig();
  return config ? config->adSubModulePath : std::nullopt;
}

std::optional<std::string> BuildConfig::GetGradlePath() {
  const auto config = GetSaveBuildConfig();
  return config ? config->gradlePath : std::nullopt;
}

void BuildConfig::SaveAdSubmodulePath(const std::string& path) {
  // Starting from the saved record preserves gradlePath. When no record can be read, an empty one
  // is used and only this path is set.
  BuildConfig config = GetSaveBuildConfig().value_or(BuildConfig{});
  config.adSubModulePath = path;
  save(config);
}

void BuildConfig::SaveGradlePath(const std::string& path) {
  BuildConfig config = GetSaveBuildConfig().value_or(BuildConfig{});
  config.gradlePath = path;
  save(config);
}

void from_json(const Json& j, BuildConfig& c) {
  VexoGames::Config::ReadField(j, "adSubModulePath", c.adSubModulePath);
  VexoGames::Config::ReadField(j, "gradlePath", c.gradlePath);
}

void to_json(Json& j, const BuildConfig& c) {
  j = Json::object();
  VexoGames::Config::WriteField(j, "adSubModulePath", c.adSubModulePath);
  VexoGames::Config::WriteField(j, "gradlePath", c.gradlePath);
}

}  // namespace VexoGames::BuildTools::Config
