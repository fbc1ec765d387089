/*
 * Draws a lit red ball with a decal projector parented to it and reads pixels back to check where
 * the projected picture lands. SetUp builds the scene; each test then swaps the decal's texture or
 * moves a transform, captures a frame and samples it at world points mapped through the camera.
 * The tests share the camera, ball, projector and decal through the fixture's members. A change
 * made after a capture shows up only in the next one.
 */
#include <gtest/gtest.h>

#include "engine/render/Meshes.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "game/scene/GameArt.h"
#include "tests/gui/GuiFixture.h"

namespace {

using namespace engine;
using gui_testing::Pixels;

class ProjectorPixels : public gui_testing::GuiFixture {
 protected:
  // A red ball in front of the camera, lit from the camera's side, with a projector looking at it along
  // the view axis.
  void SetUp() override {
    GuiFixture::SetUp();
    // A skip raised in the base SetUp returns only from that function, so this one has to stop by
    // itself before it builds a scene.
    if (IsSkipped()) return;
    camera = &MakeCamera({0, 0, -4}, {0, 0, 0}, Color(0.1f, 0.1f, 0.1f, 1));
    Light& light = MakeLight({0, 0, 0});
    light.shadows = LightShadows::None;
    ball = &CreatePrimitive(PrimitiveType::Sphere, "Ball");
    ballMaterial = std::make_shared<Material>("Standard");
    ballMaterial->SetColor(Color(0.9f, 0.1f, 0.1f, 1));
    ballMaterial->SetFloat("_Glossiness", 0.0f);
    ball->GetComponent<MeshRenderer>()->SetSharedMaterial(ballMaterial);
    GameObject& pro = GameObject::Create("pro");
    pro.transform().SetParent(&ball->transform(), false);
    // The ball's surface lies 0.5 from its centre, so the projector hovers 0.1 in front of it, on
    // the camera's side. With clip planes at 0 and 1 it reaches from local z -0.6 to 0.4.
    pro.transform().SetLocalPosition({0, 0, -0.6f});
    projector = &pro.AddComponent<Projector>();
    projector->orthographic = true;
    // Half the height of the projected square: the picture covers 0.2 to each side of the axis,
    // which leaves red ball around it.
    projector->orthographicSize = 0.2f;
    projector->nearClipPlane = 0.0f;
    projector->farClipPlane = 1.0f;
    decal = std::make_shared<Material>("Decal/ProjectorDecal");
    decal->SetTexture("_FalloffTex", ProceduralArt::FalloffTexture());
    projector->SetMaterial(decal);
  }
  Camera* camera = nullptr;
  GameObject* ball = nullptr;
  Projector* projector = nullptr;
  MaterialPtr ballMaterial, decal;
};

TEST_F(ProjectorPixels, APictureIsPaintedOntoTheBallWhereTheProjectorLooks) {
  auto green = std::make_shared<Texture2D>(8, 8);
  green->Fill(Color(0.1f, 0.9f, 0.2f, 1));
  decal->SetTexture("_DecalTex", green);
  const Pixels px = Capture();
  const Color centre = px.At(camera->WorldToScreenPoint({0, 0, -0.5f}));
  // The point lies on the sphere, as 0.33² + 0.37² is about 0.5², but its x of 0.33 is beyond the
  // picture's half size of 0.2.
  const Color side =
      px.At(camera->WorldToScreenPoint({0.33f, 0.0f, -0.37f}));                // on the ball, off the picture
  const Color beside = px.At(camera->WorldToScreenPoint({0.9f, 0.0f, 0.0f}));  // off the ball
  EXPECT_GT(centre.g, 0.6f) << centre.r << "," << centre.g << "," << centre.b;
  EXPECT_LT(centre.r, 0.4f);
  EXPECT_GT(side.r, 0.5f) << side.r << "," << side.g << "," << side.b;
  EXPECT_LT(side.g, 0.3f);
  EXPECT_TRUE(gui_testing::Near(beside, Color(0.1f, 0.1f, 0.1f, 1), 0.02f));

  // The number pictures work the same way: white digits over the ball's red, inside the picture's square.
  decal->SetTexture("_DecalTex", GameArt::NumberPicture(5));  // 64
  // The wider square ends at x = 0.35, the same offset as the edge point below, so r becomes half
  // the picture's width in screen pixels.
  projector->orthographicSize = 0.35f;
  const Pixels numbered = Capture();
  const glm::vec3 c = camera->WorldToScreenPoint({0, 0, -0.5f});
  const glm::vec3 edge = camera->WorldToScreenPoint({0.35f, 0, -0.5f});
  const int r = static_cast<int>(edge.x - c.x);
  int white = 0, dark = 0, red = 0;
  for (int y = -r; y <= r; ++y)
    for (int x = -r; x <= r; ++x) {
      const Color p = numbered.At(static_cast<int>(c.x) + x, static_cast<int>(c.y) + y);
      // Each test adds 0 or 1. The three colour ranges exclude one another, and blended pixels
      // between them count for none. The loop visits about 4r² pixels, so a limit of r²/4 asks for
      // roughly a sixteenth of the square.
      white += p.r > 0.8f && p.g > 0.8f && p.b > 0.8f;
      dark += p.r < 0.25f && p.g < 0.25f && p.b < 0.3f;
      red += p.r > 0.5f && p.g < 0.3f;
    }
  EXPECT_GT(white, r * r / 4) << "digits";
  EXPECT_GT(dark, r * r / 8) << "outline";
  EXPECT_GT(red, r * r / 4) << "the ball between the digits";
}

TEST_F(ProjectorPixels, ThePictureFollowsTheBallAndStaysOffItsFarSide) {
  auto green = std::make_shared<Texture2D>(8, 8);
  green->Fill(Color(0.1f, 0.9f, 0.2f, 1));
  decal->SetTexture("_DecalTex", green);
  // Only the ball is moved. The projector has to come along as its child for the green to appear
  // at the new place.
  ball->transform().SetPosition({0.8f, 0.3f, 0.0f});
  Pixels px = Capture();
  EXPECT_GT(px.At(camera->WorldToScreenPoint({0.8f, 0.3f, -0.5f})).g, 0.6f);
  // Turned to look at the ball from behind, the projector paints the back: the camera sees only red.
  projector->transform().SetLocalPosition({0, 0, 0.6f});
  // From 0.6 behind the centre and turned half round, the projector looks back towards the camera.
  // The ball's front is then 1.1 away, past the far plane at 1.
  projector->transform().SetLocalEulerAngles({0, 180, 0});
  px = Capture();
  const Color front = px.At(camera->WorldToScreenPoint({0.8f, 0.3f, -0.5f}));
  EXPECT_GT(front.r, 0.5f);
  EXPECT_LT(front.g, 0.3f);
}

}  // namespace
