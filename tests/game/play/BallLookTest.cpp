#include <algorithm>
#include <functional>

#include <glm/glm.hpp>

#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "game/scene/BallLook.h"
#include "tests/game/play/PlayFixture.h"

namespace {

class BallLookTest : public PlayFixture {
 protected:
  void SetUp() override { StartUntilBallReady(); }
};

// The look stands one diameter out from its ball towards the camera and looks at the ball, whatever moved
// since the last frame: nothing, the camera, or the ball (turned with the board, moved, grown).
TEST_F(BallLookTest, TheLookFacesTheCameraWhateverMoved) {
  engine::GameObject& ball = engine::GameObject::Create("still ball");  // nothing else moves it
  ball.transform().SetPosition({1.5f, 0.6f, 1.0f});
  engine::GameObject& look = engine::GameObject::Create("look");
  look.transform().SetParent(&ball.transform(), false);
  look.AddComponent<BallLook>();
  engine::Transform& camera = engine::Camera::main()->transform();
  struct Case {
    const char* what;
    std::function<void()> move;
  };
  const Case cases[] = {
      {"at rest", [] {}},
      {"the camera moved", [&] { camera.SetPosition(camera.position() + glm::vec3(0.8f, 0.3f, 0.0f)); }},
      {"the ball turned",
       [&] {
         ball.transform().Rotate({0.0f, 1.0f, 0.0f}, 30.0f, engine::Space::World);
       }},
      {"the ball moved",
       [&] {
         ball.transform().SetPosition({-1.0f, 0.6f, 2.0f});
       }},
      {"the ball grew", [&] { ball.transform().SetLocalScale(glm::vec3(1.5f)); }},
  };
  Frames(1);
  for (const Case& c : cases) {
    c.move();
    Frames(1);
    const glm::vec3 centre = ball.transform().position(), eye = camera.position();
    const glm::vec3 s = glm::abs(ball.transform().lossyScale());
    const engine::Transform& t = look.transform();
    EXPECT_NEAR(glm::distance(t.position(), centre), std::max({s.x, s.y, s.z}), 1e-3f) << c.what;
    EXPECT_GT(glm::dot(glm::normalize(t.position() - centre), glm::normalize(eye - centre)), 0.9999f)
        << c.what;
    EXPECT_GT(glm::dot(t.forward(), glm::normalize(centre - eye)), 0.9999f) << c.what;
  }
}

// A ball casts a shadow below shadowBelowY, and while carried (its body kinematic) only below
// carriedShadowBelowY; a renderer added in place of the one removed is the one set.
TEST_F(BallLookTest, TheShadowFollowsTheBallsHeightAndWhetherItIsCarried) {
  engine::GameObject& ball = engine::GameObject::Create("ball");
  auto* renderer = &ball.AddComponent<engine::MeshRenderer>();
  auto& body = ball.AddComponent<engine::Rigidbody>();
  engine::GameObject& look = engine::GameObject::Create("look");
  look.transform().SetParent(&ball.transform(), false);
  auto& pose = look.AddComponent<BallLook>();
  pose.shadowBelowY = 5.0f;
  pose.carriedShadowBelowY = 2.0f;
  struct Case {
    const char* what;
    float y;
    bool carried, replaceRenderer, casts;
  };
  const Case cases[] = {
      {"low", 1.0f, false, false, true},
      {"high", 6.0f, false, false, false},
      {"carried low", 1.0f, true, false, true},
      {"carried midway", 3.0f, true, false, false},
      {"dropped midway", 3.0f, false, false, true},
      {"a new renderer, carried midway", 3.0f, true, true, false},
  };
  for (const Case& c : cases) {
    ball.transform().SetPosition({0.0f, c.y, 0.0f});
    body.SetIsKinematic(c.carried);
    if (c.replaceRenderer) {
      engine::DestroyImmediate(*renderer);
      renderer = &ball.AddComponent<engine::MeshRenderer>();
    }
    Frames(1);
    EXPECT_EQ(renderer->castShadows, c.casts) << c.what;
  }
}

}  // namespace
