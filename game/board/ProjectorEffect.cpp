/*
 * Combines its camera's projection and view into one matrix for the projector material.
 */
#include "game/board/ProjectorEffect.h"

#include "engine/core/GameObject.h"

void ProjectorEffect::Awake() {
  projectorCam = GetComponent<engine::Camera>();
}

void ProjectorEffect::LateUpdate() {
  if (!projectorCam || !projectorMaterial) return;
  const glm::mat4 projection = engine::GL::GetGPUProjectionMatrix(projectorCam->projectionMatrix(), false);
  // The view matrix stands on the right because it applies to a point first.
  projectorMaterial->SetMatrix(engine::Material::kTwo, projection * projectorCam->worldToCameraMatrix());
}
