/*
 * Checks that ProjectorEffect writes its camera's projection times view matrix into the material
 * property "two" as frames pass, and that this matrix agrees with the camera's own viewport
 * mapping.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/board/ProjectorEffect.h"
#include "tests/support/EngineFixture.h"

namespace {

class ProjectorEffectTest : public testing_support::EngineFixture {};

TEST_F(ProjectorEffectTest, TheMaterialGetsItsCamerasProjectionTimesViewEveryFrame) {
  engine::GameObject& o = engine::GameObject::Create("Main Camera");
  o.transform().SetPosition({0.0f, 20.0f, -20.0f});
  o.transform().SetEulerAngles({45.0f, 0.0f, 0.0f});
  // The camera is added before the effect, which looks for it on waking.
  auto& camera = o.AddComponent<engine::Camera>();
  auto& effect = o.AddComponent<ProjectorEffect>();
  EXPECT_EQ(effect.projectorCam.get(), &camera) << "its own camera, taken when it wakes";
  effect.projectorMaterial = std::make_shared<engine::Material>("Projector/CameraMatrix");

  // Computed from the live camera at each call, so it stays valid after the camera changes.
  auto expected = [&camera] {
    return engine::GL::GetGPUProjectionMatrix(camera.projectionMatrix(), false) *
           camera.worldToCameraMatrix();
  };
  StepFrames(1);
  EXPECT_EQ(effect.projectorMaterial->GetMatrix("two"), expected());
  // The matrix takes a world point to the camera's clip space: the camera's screen point, as the decal reads
  // it.
  const glm::vec3 p{1.0f, 0.0f, 2.0f};
  const glm::vec4 clip = effect.projectorMaterial->GetMatrix("two") * glm::vec4(p, 1.0f);
  const glm::vec3 viewport = camera.WorldToViewportPoint(p);
  // Dividing by w gives -1 to 1, and halving plus 0.5 maps that to the viewport's 0 to 1, so 0
  // becomes 0.5.
  EXPECT_NEAR(clip.x / clip.w * 0.5f + 0.5f, viewport.x, 1e-4f);
  EXPECT_NEAR(clip.y / clip.w * 0.5f + 0.5f, viewport.y, 1e-4f);

  // Moving changes the view and the field of view changes the projection, so a matrix computed
  // only once would fail.
  o.transform().SetPosition({3.0f, 15.0f, -18.0f});
  camera.fieldOfView = 35.0f;
  StepFrames(1);
  EXPECT_EQ(effect.projectorMaterial->GetMatrix("two"), expected());
}

}  // namespace
