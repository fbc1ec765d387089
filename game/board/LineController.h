#pragma once
#include <glm/glm.hpp>

#include "engine/core/Subscription.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "sdk/config/core/SingletonComponent.h"

// The aiming guide: a dashed line from the launcher along the launch direction, ending short of the first
// settled ball on the path, its texture scrolling away from the player.
class LineController : public VexoGames::Singleton::SingletonComponent<LineController> {
 public:
  engine::LineRenderer* lineRenderer = nullptr;
  engine::MaterialPtr material;
  glm::vec2 tiling{1.1f, 1.0f};
  glm::vec2 offset{0.0f};
  int mainTexProperty = 0;
  engine::Transform* parenet = nullptr;  // the far end is measured from its world z

  static constexpr float kMaxDistance = 100.0f;
  // Objects on this layer ("Ignore Raycast") do not stop the guide.
  static constexpr int kIgnoreRaycastLayer = 2;

  void setColor(const glm::vec4& colour);

  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  // Ends the line short of the first settled ball ahead.
  void aim();

  engine::Subscription guide_;
  bool aimPending_ = false;
};
