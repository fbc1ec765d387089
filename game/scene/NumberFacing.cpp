#include "game/scene/NumberFacing.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

void NumberFacing::LateUpdate() {
  const engine::Camera* camera = engine::Camera::main();
  const engine::Transform* ball = transform().parent();
  if (!camera || !ball) return;
  const engine::Transform& view = camera->transform();
  // Along the ray from the camera to the ball: the picture lands on the middle of the face that is seen,
  // also for a ball far from the middle of the view.
  const glm::vec3 centre = ball->position();
  const glm::vec3 towards = centre - view.position();
  if (glm::dot(towards, towards) < 1e-8f) return;
  const glm::vec3 look = glm::normalize(towards);
  const glm::vec3 s = glm::abs(ball->lossyScale());
  transform().SetPosition(centre - look * (distance * std::max({s.x, s.y, s.z})));
  // The engine's forward is +z; glm's look-at quaternion looks down -z.
  transform().SetRotation(glm::quatLookAtLH(look, view.up()));
}
