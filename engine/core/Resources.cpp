/*
 * Finds the assets folder and reads text files from it. The folder is worked out once, on first
 * use, from an environment variable or the executable's place, and stays until SetAssetsDirectory
 * replaces it. LoadText relies on Locate for the path check and the choice of extension.
 */
#include "engine/core/Resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace engine {
namespace {

std::filesystem::path& assetsDir() {
  static std::filesystem::path dir = [] {
    if (const char* env = std::getenv("BALLMERGE_ASSETS")) return std::filesystem::path(env);
    std::error_code ec;
    return Resources::DefaultAssetsDirectory(std::filesystem::read_symlink("/proc/self/exe", ec));
  }();
  return dir;
}

// Compares normalised paths as text: with base /a, "x/../y" stays inside, while "../b" becomes /b,
// whose relative path starts with "..".
bool isInside(const std::filesystem::path& base, const std::filesystem::path& candidate) {
  const auto rel = candidate.lexically_normal().lexically_relative(base.lexically_normal());
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

std::filesystem::path Resources::AssetsDirectory() {
  return assetsDir();
}
void Resources::SetAssetsDirectory(std::filesystem::path dir) {
  assetsDir() = std::move(dir);
}

std::filesystem::path Resources::DefaultAssetsDirectory(const std::filesystem::path& executable) {
  // The install rules put the assets here, relative to bin/.
  const auto installed = executable.parent_path().parent_path() / "share" / "ballmerge";
  std::error_code ec;
  // For /opt/bin/game this is /opt/share/ballmerge. An empty path, as from a failed read_symlink,
  // goes to the build-time folder.
  if (!executable.empty() && std::filesystem::is_directory(installed, ec)) return installed;
  return std::filesystem::path(BALLMERGE_ASSETS_DIR);
}

std::optional<std::filesystem::path> Resources::Locate(std::string_view path) {
  const auto base = assetsDir();
  // The order decides between files that share a stem: .json beats .txt, and the bare path comes
  // last.
  for (const char* ext : {".json", ".txt", ""}) {
    const auto candidate = base / (std::string(path) + ext);
    if (!isInside(base, candidate)) return std::nullopt;  // resource paths never leave assets/
    std::error_code ec;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  const auto file = Locate(path);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace engine
