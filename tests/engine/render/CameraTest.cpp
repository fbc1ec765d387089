/*
 * Checks how a camera maps between world and screen, and how cameras are looked up. The fixture
 * fixes the screen size, and its helper makes a tilted camera away from the origin, so a mistake
 * in rotation or translation shows up in the numbers. Points are then projected, unprojected and
 * compared with the ray through the same pixel. The last test covers lookup by tag and order by
 * depth.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class CameraProjection : public testing_support::EngineFixture {
 protected:
  // Screen points depend on this size: the middle that a later test expects is 1280 / 2 = 640 and
  // 720 / 2 = 360.
  CameraProjection() { Screen::SetSize(1280, 720); }
  Camera& MakeCamera(bool orthographic) {
    GameObject& go = GameObject::Create("Main Camera");
    go.SetTag("MainCamera");
    Camera& c = go.AddComponent<Camera>();
    c.orthographic = orthographic;
    c.orthographicSize = 4.0f;
    c.fieldOfView = 50.0f;
    go.transform().SetPosition({1.0f, 9.0f, -8.0f});
    go.transform().SetEulerAngles({48.0f, 12.0f, 0.0f});
    return c;
  }
};

TEST_F(CameraProjection, WorldToScreenAndBackRoundTrips) {
  for (bool ortho : {false, true}) {
    Camera& cam = MakeCamera(ortho);
    for (glm::vec3 world :
         {glm::vec3(0, 0, 0), glm::vec3(2.5f, 0.5f, 1.0f), glm::vec3(-3, 1, -2), glm::vec3(0, 4, 3)}) {
      const glm::vec3 screen = cam.WorldToScreenPoint(world);
      EXPECT_GT(screen.z, 0.0f);
      const glm::vec3 back = cam.ScreenToWorldPoint(screen);
      EXPECT_NEAR(glm::distance(back, world), 0.0f, 1e-3f) << "ortho " << ortho;

      // The ray through the screen point passes through the world point, at its distance along the ray.
      const Ray ray = cam.ScreenPointToRay(glm::vec2(screen));
      EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
      const float t = glm::dot(world - ray.origin, ray.direction);
      EXPECT_GT(t, 0.0f);
      EXPECT_NEAR(glm::distance(ray.GetPoint(t), world), 0.0f, 1e-3f) << "ortho " << ortho;
    }
    // Removes this camera before the next pass makes another with the same tag.
    DestroyImmediate(cam.gameObject());
  }
}

TEST_F(CameraProjection, PointAheadLandsMidScreenAtItsDistance) {
  Camera& cam = MakeCamera(false);
  const glm::vec3 ahead = cam.transform().position() + cam.transform().forward() * 7.0f;
  const glm::vec3 s = cam.WorldToScreenPoint(ahead);
  EXPECT_NEAR(s.x, 640.0f, 1e-2f);
  EXPECT_NEAR(s.y, 360.0f, 1e-2f);
  // The z of a screen point is the distance along the view direction in world units, not a 0 to 1
  // depth.
  EXPECT_NEAR(s.z, 7.0f, 1e-4f);
  // Up in the world is up on the screen, right is right.
  EXPECT_GT(cam.WorldToScreenPoint(ahead + cam.transform().up()).y, s.y);
  EXPECT_GT(cam.WorldToScreenPoint(ahead + cam.transform().right()).x, s.x);
  // The projection is the device's (OpenGL) one: it maps the near plane to -1.
  const glm::vec4 clip = cam.projectionMatrix() * glm::vec4(0, 0, -cam.nearClipPlane, 1);
  // View space looks down negative z, and the perspective result needs the divide by w before it
  // can be compared.
  EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-4f);
  EXPECT_EQ(GL::GetGPUProjectionMatrix(cam.projectionMatrix(), false), cam.projectionMatrix());
}

TEST_F(CameraProjection, MainIsTheTaggedCameraAndAllAreByDepth) {
  // Created first but given the larger depth, so creation order alone would fail the checks below.
  GameObject& other = GameObject::Create("Mix");
  Camera& mix = other.AddComponent<Camera>();
  mix.depth = 2;
  Camera& main = MakeCamera(false);
  main.depth = -1;
  EXPECT_EQ(Camera::main(), &main);
  const auto all = Camera::allCameras();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], &main);
  EXPECT_EQ(all[1], &mix);
  main.SetEnabled(false);
  // The other camera is still enabled but lacks the tag, so it does not stand in.
  EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
