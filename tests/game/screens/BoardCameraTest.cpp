#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "game/scene/BoardCamera.h"
#include "game/scene/BoardLook.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ProcessState.h"

namespace {

class BoardCameraTest : public testing_support::EngineFixture, private testing_support::FreshProcessState {};

// The board and the goal marker fill the free part of the view: inside the display's bands, and touching
// the limiting ones (the sides of a phone, the top and bottom bands of a desktop window).
TEST_F(BoardCameraTest, TheBoardFillsTheViewBetweenTheDisplaysBandsInEitherOrientation) {
  engine::GameObject& o = engine::GameObject::Create("Main Camera");
  o.transform().SetEulerAngles({45.0f, 0.0f, 0.0f});
  auto& camera = o.AddComponent<engine::Camera>();
  camera.fieldOfView = 50.0f;
  auto& fit = o.AddComponent<BoardCamera>();
  fit.points = BoardLook::FramedPoints();
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{720, 1280}, Case{1280, 720}, Case{1080, 2400}}) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    engine::Screen::SetSize(c.w, c.h);
    StepFrames(1);  // it refits on its own when the screen changes
    const bool wide = c.w > c.h;
    const float top = wide ? fit.topBandWide : fit.topBand,
                bottom = wide ? fit.bottomBandWide : fit.bottomBand;
    const float side = wide ? fit.sideBandWide : fit.sideBand;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const glm::vec3& p : fit.points) {
      const glm::vec3 v = camera.WorldToViewportPoint(p);
      EXPECT_GT(v.z, 0.0f);
      lo = glm::min(lo, glm::vec2(v));
      hi = glm::max(hi, glm::vec2(v));
    }
    EXPECT_GE(lo.x, side - 1e-3f);
    EXPECT_LE(hi.x, 1.0f - side + 1e-3f);
    EXPECT_GE(lo.y, bottom - 1e-3f);
    EXPECT_LE(hi.y, 1.0f - top + 1e-3f);
    if (wide)
      EXPECT_NEAR(hi.y - lo.y, 1.0f - top - bottom, 0.01f) << "height-limited";
    else
      EXPECT_NEAR(hi.x - lo.x, 1.0f - 2.0f * side, 0.01f) << "width-limited";
    EXPECT_NEAR(glm::dot(o.transform().forward(), glm::normalize(glm::vec3(0.0f, -1.0f, 1.0f))), 1.0f, 1e-5f)
        << "the view's direction stays";
  }
}

}  // namespace
