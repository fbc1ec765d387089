/*
 * Resolves an asset name to a template by trying the registered prefixes in order, so an earlier
 * prefix shadows a later one.
 */
#include "sdk/uiframework/ResourcesMgr.h"

#include <algorithm>

#include "engine/core/Resources.h"

namespace vexo::uiframework {

void ResourcesMgr::SetLoadExtraPath(std::string path) {
  if (std::find(loadExtraPath.begin(), loadExtraPath.end(), path) == loadExtraPath.end())
    loadExtraPath.push_back(std::move(path));
}

void ResourcesMgr::LoadAsset(std::string_view assetName,
                             const std::function<void(const engine::Template&)>& action) {
  for (const std::string& prefix : loadExtraPath) {
    // Prefix and name are joined as they stand, so a separator must be part of the prefix.
    const engine::Template found = engine::Resources::LoadTemplate(prefix + std::string(assetName));
    if (!found) continue;
    if (action) action(found);
    return;
  }
}

}  // namespace vexo::uiframework
