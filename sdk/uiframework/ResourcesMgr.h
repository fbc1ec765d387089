#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Templates.h"
#include "sdk/uiframework/ComponentSingleton.h"

namespace vexo::uiframework {

// Finds window templates along a list of path prefixes, in the order they were registered.
class ResourcesMgr : public ComponentSingleton<ResourcesMgr> {
 public:
  // Appends the prefix unless it is already listed.
  void SetLoadExtraPath(std::string path);
  // Calls action with the template at the first prefix + assetName that exists, before returning; nothing
  // happens when no prefix yields one.
  void LoadAsset(std::string_view assetName, const std::function<void(const engine::Template&)>& action);

  std::vector<std::string> loadExtraPath;
};

}  // namespace vexo::uiframework
