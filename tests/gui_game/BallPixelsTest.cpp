#include <algorithm>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/board/Ball.h"
#include "game/board/GameController.h"
#include "game/screens/GameWindow.h"
#include "tests/gui/PortraitSceneFixture.h"

namespace {

using gui_testing::Pixels;

// The balls as they appear.
class BallPixels : public gui_testing::PortraitSceneFixture {
 protected:
  void Start() { PortraitSceneFixture::Start(1.0 / 60.0); }
  static glm::vec3 Screen(glm::vec3 world) { return engine::Camera::main()->WorldToScreenPoint(world); }
  void Press(glm::vec2 at) {
    engine::Input::QueuePointerDown(at);
    StepFrames(1);
    engine::Input::QueuePointerUp(at);
  }
};

TEST_F(BallPixels, AMagnetBallShowsItsIconFromTheFrameItAppears) {
  engine::PlayerPrefs::SetInt("magnetNum", 1);
  Start();
  engine::Canvas::ForceUpdateCanvases();
  const glm::vec4 r = GameWindow::Instance()->magnetBtn->GetComponent<engine::RectTransform>()->ScreenRect();
  Press({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
  for (int frame = 0; frame < 30; ++frame) {
    const Pixels shown = Capture();
    const Ball* ball = game().current ? game().current->GetComponent<Ball>() : nullptr;
    if (!ball || ball->state != BallState::MAGNET) continue;
    // The icon is a red horseshoe on a pale ball.
    const glm::vec3 centre = Screen(ball->transform().position());
    int red = 0;
    for (int dy = -25; dy <= 25; ++dy)
      for (int dx = -25; dx <= 25; ++dx) {
        const engine::Color c = shown.At(static_cast<int>(centre.x) + dx, static_cast<int>(centre.y) + dy);
        red += c.r > 0.6f && c.g < 0.4f;
      }
    EXPECT_GT(red, 150) << "frame " << frame << ": the magnet ball's first frame shows a blank sphere";
    return;
  }
  FAIL() << "no magnet ball came into the hand";
}

// While the next ball rises to be spawned, high over the launch point and seen far up the tray, the spot
// where its shadow would fall stays as it was.
TEST_F(BallPixels, ABallRisingToBeSpawnedCastsNoShadowOntoTheTray) {
  Start();
  Press(glm::vec2(Screen({0.0f, 0.0f, 0.0f})));
  const engine::GameObject* launched = game().current.get();
  const glm::vec3 light = engine::GameObject::Find("Directional Light")->transform().forward();
  // The next ball comes half a second after the launch; reading frames back is slow, so only from just
  // before.
  StepFrames(24);
  Pixels before;
  int checked = 0;
  for (int frame = 24; frame < 90; ++frame) {
    const Pixels shown = Capture();
    const engine::GameObject* rising = game().current.get();
    if (!rising || rising == launched) {
      before = shown;
      continue;
    }
    const glm::vec3 p = rising->transform().position();
    if (p.y > 5.0f) break;
    if (p.y < 3.0f) continue;
    // Where the light through the ball's centre meets the floor, well clear of the ball on the screen.
    const glm::vec3 spot = Screen(p + light * (p.y / -light.y));
    const float radius = glm::distance(
        glm::vec2(Screen(p)), glm::vec2(Screen(p + engine::Camera::main()->transform().right() *
                                                       (0.5f * rising->transform().lossyScale().x))));
    ASSERT_GT(glm::distance(glm::vec2(spot), glm::vec2(Screen(p))), radius + 10.0f);
    float darkest = 0.0f;
    for (int dy = -6; dy <= 6; ++dy)
      for (int dx = -6; dx <= 6; ++dx) {
        const int x = static_cast<int>(spot.x) + dx, y = static_cast<int>(spot.y) + dy;
        darkest = std::max(darkest, engine::Luminance(before.At(x, y)) - engine::Luminance(shown.At(x, y)));
      }
    EXPECT_LT(darkest, 0.05f) << "frame " << frame << ": a shadow at y " << p.y;
    ++checked;
  }
  EXPECT_GE(checked, 1) << "the spawn did not rise through the heights looked at";
}

}  // namespace
