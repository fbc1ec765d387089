#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// Named layers 0..31. The engine names 0 "Default", 2 "Ignore Raycast" and 5 "UI"; the game names its own.
class LayerMask {
 public:
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static std::string LayerToName(int layer);
  static void SetLayerName(int layer, std::string name);
  static int GetMask(std::initializer_list<std::string_view> names);
  // Changes whenever a layer is named, so a cached look-up knows when it is stale.
  static unsigned Revision();
};

}  // namespace engine
