/*
 * Shakes the board and measures two effects: how far the view jumps on screen, and how the pile
 * spreads and closes again. The setup turns the screen to landscape and records the camera's rest
 * pose only after a frame has refitted it, since later checks compare against that pose.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/render/Camera.h"
#include "game/board/ShakeCamera.h"
#include "tests/game/play/PlayFixture.h"

namespace {

class ShakeTest : public PlayFixture {
 protected:
  void SetUp() override {
    StartUntilBallReady();
    engine::Screen::SetSize(1280, 720);
    Frames(1);  // the camera frames the board for the new screen
    camera = engine::Camera::main();
    rest = camera->transform().position();
  }
  ShakeCamera& shake() { return *ShakeCamera::Instance(); }
  // Mean distance of the board's balls from the centre.
  float Spread() {
    // Height is ignored, so a ball thrown straight up does not count as spread; an empty board
    // gives 0.
    float sum = 0.0f;
    int n = 0;
    for (const auto& ref : manager().balls)
      if (const Ball* b = ref.get()) {
        const glm::vec3 p = b->transform().position();
        sum += std::hypot(p.x, p.z);
        ++n;
      }
    return n ? sum / static_cast<float>(n) : 0.0f;
  }

  engine::Camera* camera = nullptr;
  glm::vec3 rest{0.0f};
};

TEST_F(ShakeTest, TheViewJumpsVisiblyAndComesBackExactlyAfterEveryShake) {
  const glm::vec2 centre = glm::vec2(camera->WorldToScreenPoint(glm::vec3(0.0f)));
  for (int shot = 0; shot < 5; ++shot) {
    game().shakeAllBalls();
    float jolt = 0.0f;
    // A second shake in the middle of the third starts from the rest pose, not from its offset.
    for (int frame = 0; frame < 60; ++frame) {
      if (shot == 2 && frame == 20) game().shakeAllBalls();
      Frames(1, 1.0 / 60.0);
      jolt = std::max(jolt, glm::distance(glm::vec2(camera->WorldToScreenPoint(glm::vec3(0.0f))), centre));
    }
    // The restart at frame 20 leaves only 40 frames in the loop; 20 more give the second shake its
    // full 60.
    if (shot == 2) Frames(20, 1.0 / 60.0);
    ASSERT_FALSE(shake().m_BisOnShake);
    // Compared exactly, so that even a tiny leftover offset, which could add up over many shakes,
    // fails.
    EXPECT_EQ(camera->transform().position(), rest) << "shake " << shot;
    EXPECT_GT(jolt, 8.0f) << "pixels the board centre moved at 1280 x 720, shake " << shot;
  }
}

TEST_F(ShakeTest, ThePushOpensThePileBeforeTheDriftGathersItAgain) {
  for (int id = 0; id <= 10; ++id) {
    // Eleven steps of 0.57 radians make about 6.27, nearly a full circle, so the balls start
    // evenly spaced on a ring of radius 6. Their ids all differ, which leaves no equal pair to
    // merge and keeps the final count at 11.
    const float a = 0.57f * static_cast<float>(id);
    PlaceBall(id, {6.0f * std::cos(a), 1.2f, 6.0f * std::sin(a)});
  }
  Seconds(6.0);
  const float gathered = Spread();
  game().shakeAllBalls();
  float widest = 0.0f;
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1, 1.0 / 60.0);
    widest = std::max(widest, Spread());
  }
  EXPECT_GT(widest, 1.6f * gathered);
  Seconds(3.0);
  EXPECT_LT(Spread(), 1.15f * gathered) << "gathered again";
  EXPECT_EQ(manager().liveCount(), 11u) << "none thrown off the board";
}

}  // namespace
