#pragma once
#include <vector>

namespace engine {

// Meshes and textures tell the renderer here when they die, so it can free their GPU copies (keyed by
// instance id) on its own schedule. Main thread only.
class GpuResources {
 public:
  static void Released(int instanceId);
  // The ids released since the last call.
  static std::vector<int> TakeReleased();
};

}  // namespace engine
