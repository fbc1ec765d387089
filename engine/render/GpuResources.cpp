#include "engine/render/GpuResources.h"

#include <utility>

namespace engine {
namespace {
// Never destroyed: meshes held by static caches release into it during static destruction.
std::vector<int>& released() {
  static auto* ids = new std::vector<int>();
  return *ids;
}
}  // namespace

void GpuResources::Released(int instanceId) {
  released().push_back(instanceId);
}

std::vector<int> GpuResources::TakeReleased() {
  return std::exchange(released(), {});
}

}  // namespace engine
