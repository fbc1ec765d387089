#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Templates.h"

namespace engine {

// Shipped resources by path without extension ("Configs/AppConfig"), from assets/ (texts, textures, fonts) or
// from the template registry (UI templates such as "UIRoot").
class Resources {
 public:
  // The text of assets/<path>.json, .txt or <path> itself; absent when there is none.
  static std::optional<std::string> LoadText(std::string_view path);
  static std::optional<std::filesystem::path> Locate(std::string_view path);
  static Template LoadTemplate(std::string_view path) { return TemplateRegistry::Find(path); }

  // BALLMERGE_ASSETS when set, else DefaultAssetsDirectory of this process's executable.
  static std::filesystem::path AssetsDirectory();
  static void SetAssetsDirectory(std::filesystem::path dir);
  // share/ballmerge beside the executable's bin/ folder when it is there (an installed or moved program),
  // else the source tree's assets/ (a program run from its build tree).
  static std::filesystem::path DefaultAssetsDirectory(const std::filesystem::path& executable);
};

}  // namespace engine
