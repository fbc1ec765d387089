/*
 * Supplies the play tests with a running main scene and with taps that go through the input queue
 * and the event system. Starting builds the scene and steps it until a ball can be thrown; taps
 * turn a button's screen rectangle into a press and a release. Each queued event is followed by a
 * frame, because input takes effect only when the engine steps.
 */
#include "tests/game/play/PlayFixture.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/scene/MainScene.h"
#include "tests/game/board/PlacedBall.h"

void PlayFixture::StartUntilBallReady() {
  engine::Screen::SetSize(720, 1280);
  MainScene::Build();
  Frames(1);
  // A failure here ends only this function, but when it is called from SetUp, googletest then
  // skips the test body.
  ASSERT_TRUE(WaitForBallReady(4.0));
}

bool PlayFixture::WaitForBallReady(double limit) {
  for (double t = 0.0; t < limit; t += kFrame) {
    if (game().canMove && game().current) return true;
    Frames(1);
  }
  // Asked once more, since the last frame of the loop may have made the ball ready.
  return game().canMove && game().current;
}

float PlayFixture::BoardYaw() {
  const engine::GameObject* platform = engine::GameObject::Find("platform");
  const glm::vec3 f = platform->transform().forward();
  // The angle about the vertical axis: forward along +z gives 0 degrees, along +x gives 90.
  return glm::degrees(std::atan2(f.x, f.z));
}

Ball& PlayFixture::PlaceBall(int id, glm::vec3 position, BallState state) {
  return board_testing::PlaceBall(id, position, state);
}

engine::Button& PlayFixture::ScreenButton(glm::vec4 rect) {
  if (!engine::EventSystem::current())
    engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
  engine::GameObject& root = engine::GameObject::Create("TestCanvas");
  root.AddComponent<engine::Canvas>();
  root.AddComponent<engine::GraphicRaycaster>();
  engine::GameObject& o = engine::GameObject::Create("TestButton");
  auto& rt = o.AddComponent<engine::RectTransform>();
  o.transform().SetParent(&root.transform(), false);
  // With anchors and pivot in the same corner, the rectangle reads as x, y, width and height:
  // {100, 200, 50, 40} spans 100 to 150 across and 200 to 240 in height.
  rt.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
  rt.SetPivot({0.0f, 0.0f});
  rt.SetAnchoredPosition({rect.x, rect.y});
  rt.SetSizeDelta({rect.z, rect.w});
  auto& image = o.AddComponent<engine::Image>();
  auto& button = o.AddComponent<engine::Button>();
  button.SetTargetGraphic(&image);
  return button;
}

void PlayFixture::Tap(const engine::Button& button, double dt) {
  auto* rt = button.gameObject().GetComponent<engine::RectTransform>();
  // Read at the time of the tap, so a button that is still moving is hit where it is now.
  const glm::vec4 r = rt->ScreenRect();
  const glm::vec2 c(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
  Press(c, dt);
  Release(c, dt);
}

void PlayFixture::Pointer(int kind, glm::vec2 p, double dt) {
  if (kind == 0) engine::Input::QueuePointerDown(p);
  if (kind == 1) engine::Input::QueuePointerMove(p);
  if (kind == 2) engine::Input::QueuePointerUp(p);
  Frames(1, dt);
}
