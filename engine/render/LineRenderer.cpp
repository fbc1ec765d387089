/*
 * Holds a line's points and derives its world-space points and bounding box from them; the box is
 * built on WorldPositions, so both follow useWorldSpace.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace engine {

void LineRenderer::Awake() {
  Registry<LineRenderer>::Add(*this);
  castShadows = false;
}

// An index out of range is ignored here, and reads as the origin in GetPosition.
void LineRenderer::SetPosition(int index, const glm::vec3& p) {
  if (index >= 0 && index < positionCount()) positions_[static_cast<std::size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
  return positions_[static_cast<std::size_t>(index)];
}

std::vector<glm::vec3> LineRenderer::WorldPositions() const {
  if (useWorldSpace) return positions_;
  std::vector<glm::vec3> out;
  out.reserve(positions_.size());
  const glm::mat4 m = transform().localToWorldMatrix();
  for (const auto& p : positions_) out.push_back(glm::vec3(m * glm::vec4(p, 1.0f)));
  return out;
}

Bounds LineRenderer::bounds() const {
  const auto pts = WorldPositions();
  if (pts.empty()) return {transform().position(), glm::vec3(0.0f)};
  Bounds b{pts.front(), glm::vec3(0.0f)};
  for (const auto& p : pts) b.Encapsulate(p);
  // The strip reaches half its width to either side: widths 0.1 and 0.3 with a multiplier of 2 pad
  // the box by 0.3.
  const float w = std::max(startWidth, endWidth) * widthMultiplier * 0.5f;
  b.extents += glm::vec3(w);
  return b;
}

}  // namespace engine
