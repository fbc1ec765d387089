#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

// Feeds a projector material with its camera's matrix every frame: the material's matrix property "two" is
// the camera's projection (in the graphics device's convention, for the screen) times its world-to-camera
// matrix, so what the material paints is placed in the camera's screen space.
class ProjectorEffect : public engine::Component {
 public:
  engine::Ref<engine::Camera> projectorCam;  // its own camera, taken when it wakes
  engine::MaterialPtr projectorMaterial;

  void Awake() override;
  // After the frame's updates, so a camera that moved this frame is already where it draws from.
  void LateUpdate() override;
};
