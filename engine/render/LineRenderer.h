#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Renderer.h"

namespace engine {

enum class LineTextureMode { Stretch, Tile };

// A camera-facing strip through its positions. The material's "_MainTex" is mapped along the line (u from
// 0 to 1 when stretched, one repeat per width when tiled) with the material's texture scale and offset, so
// moving the offset scrolls it.
class LineRenderer final : public Renderer {
 public:
  void Awake() override;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int count) { positions_.resize(static_cast<std::size_t>(std::max(count, 0))); }
  void SetPosition(int index, const glm::vec3& p);
  glm::vec3 GetPosition(int index) const;
  void SetPositions(std::vector<glm::vec3> positions) { positions_ = std::move(positions); }
  const std::vector<glm::vec3>& positions() const { return positions_; }

  bool useWorldSpace = true;
  float startWidth = 0.1f, endWidth = 0.1f, widthMultiplier = 1.0f;
  Color startColor = Colors::white, endColor = Colors::white;
  LineTextureMode textureMode = LineTextureMode::Stretch;

  // The positions in world space.
  std::vector<glm::vec3> WorldPositions() const;
  Bounds bounds() const override;

 private:
  std::vector<glm::vec3> positions_{glm::vec3(0.0f), glm::vec3(0, 0, 1)};
};

}  // namespace engine
