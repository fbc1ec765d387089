/*
 * Checks what the frame builder gathers from a scene: mesh draws with their projected pictures,
 * cameras, and geometry for particles, lines and text. The first fixture builds balls with a
 * projector on a child, then looks up each ball's draw in the built frame. A renderer's first
 * picture travels in its own mesh draw, and further ones go to the frame's separate decal list, so
 * the tests look at both places. The last test builds a frame through the render module, with no
 * backend present.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Projector.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// Balls with a number projector on a child, as the game builds them.
class ProjectorReceivers : public testing_support::EngineFixture {
 protected:
  // Both materials are shared by all balls and projectors of a test, so a draw's decal can be
  // compared by pointer with the picture.
  ProjectorReceivers() {
    colour = std::make_shared<Material>("Standard");
    picture = std::make_shared<Material>("Decal/ProjectorDecal");
  }
  GameObject& Ball(glm::vec3 at, int layer = 0) {
    GameObject& ball = CreatePrimitive(PrimitiveType::Sphere, "Ball");
    ball.GetComponent<MeshRenderer>()->SetSharedMaterial(colour);
    ball.transform().SetPosition(at);
    ball.SetLayer(layer);
    return ball;
  }
  // Sits 0.6 above the ball's centre and looks down, so for a ball at y = 0.5 it starts at y = 1.1
  // and with far = 1 ends at y = 0.1.
  Projector& Pro(GameObject& ball, float size = 0.33f, float far = 1.0f) {
    GameObject& pro = GameObject::Create("pro");
    pro.transform().SetParent(&ball.transform(), false);
    pro.transform().SetLocalPosition({0, 0.6f, 0});
    pro.transform().SetLocalEulerAngles({90, 0, 0});  // looking down
    Projector& p = pro.AddComponent<Projector>();
    p.orthographic = true;
    p.orthographicSize = size;
    p.nearClipPlane = 0.0f;
    p.farClipPlane = far;
    p.SetMaterial(picture);
    return p;
  }
  // Finds a draw by the translation column of its model matrix, compared exactly, so each ball in
  // a test needs its own position. The result refers into the frame, which must outlive it.
  const MeshDraw& DrawOf(const RenderFrame& f, const GameObject& go) {
    for (const auto& d : f.meshes)
      if (glm::vec3(d.model[3]) == go.transform().position()) return d;
    throw std::runtime_error("no draw");
  }
  RenderFrame Build() {
    RenderFrame f;
    FrameBuilder::Build(engine(), f);
    return f;
  }
  MaterialPtr colour, picture;
};

TEST_F(ProjectorReceivers, ABallIsPaintedByItsOwnProjectorInItsOwnPass) {
  GameObject& ball = Ball({0, 0.5f, 0});
  Projector& pro = Pro(ball);
  const RenderFrame f = Build();
  const MeshDraw& d = DrawOf(f, ball);
  EXPECT_EQ(d.decal, picture.get());
  EXPECT_EQ(d.decalMatrix, pro.worldToProjectorClip());
  EXPECT_TRUE(f.decals.empty());
  // The top of the ball is the picture's centre, at depth 0.1 below the projector.
  const glm::vec4 top = d.decalMatrix * glm::vec4(0, 1.0f, 0, 1);
  EXPECT_NEAR(top.x, 0.0f, 1e-5f);
  EXPECT_NEAR(top.y, 0.0f, 1e-5f);
  // The projector is at y = 1.1 and the top at y = 1.0. With near 0 and far 1, depth runs evenly
  // from 0 to 1, which gives 0.1.
  EXPECT_NEAR(top.z, 0.1f, 1e-5f);
}

TEST_F(ProjectorReceivers, WhatElseLiesInTheFrustumIsPaintedUnlessExcluded) {
  GameObject& a = Ball({0, 0.5f, 0});
  GameObject& below = Ball({0, -0.55f, 0});  // touching a, inside a's frustum (it reaches y = -0.4)
  GameObject& beside = Ball({3, 0.5f, 0});   // far outside it
  Projector& pa = Pro(a, 0.33f, 1.5f);
  {
    const RenderFrame f = Build();
    EXPECT_EQ(DrawOf(f, a).decal, picture.get());
    EXPECT_EQ(DrawOf(f, below).decal, picture.get());  // its first projector: in its own pass
    EXPECT_EQ(DrawOf(f, beside).decal, nullptr);
  }
  // This projector sits at y = -0.55 + 0.6 = 0.05, a little above the lowest point of a at y = 0.
  // Starting 0.1 further down, at y = -0.05, keeps its picture off a, so just one extra decal
  // remains.
  Pro(below).nearClipPlane = 0.1f;  // starts below a
  {
    const RenderFrame f = Build();
    EXPECT_EQ(f.decals.size(), 1u);  // a's picture over `below`, whose own pass holds its own number
  }
  below.SetLayer(3);
  // The mask has one bit per layer, so layer 3 is bit 3. Only the second ball is on it.
  pa.ignoreLayers = 1 << 3;
  EXPECT_TRUE(Build().decals.empty());
  // Clears the mask so that the next check rests on the tree rule alone: the second ball is not in
  // the tree of a.
  pa.ignoreLayers = 0;
  pa.paintOwnTreeOnly = true;
  EXPECT_TRUE(Build().decals.empty());
}

TEST_F(ProjectorReceivers, TransparentAndUnlitSurfacesAreNotPainted) {
  GameObject& ball = Ball({0, 0.5f, 0});
  ball.GetComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Unlit/Transparent"));
  Pro(ball);
  const RenderFrame f = Build();
  EXPECT_EQ(DrawOf(f, ball).decal, nullptr);
  EXPECT_TRUE(f.decals.empty());
}

class FrameContents : public testing_support::EngineFixture {};

TEST_F(FrameContents, CamerasComeByDepthAndEffectsAsGeometry) {
  GameObject& c1 = GameObject::Create("a");
  c1.AddComponent<Camera>().depth = 5;
  GameObject& c2 = GameObject::Create("b");
  Camera& low = c2.AddComponent<Camera>();
  low.depth = -1;
  // An unusual mask marks this camera, so the frame's first entry can be recognised as the one
  // with the lower depth though it was created second.
  low.cullingMask = 1 << 8;

  GameObject& fx = GameObject::Create("puff");
  ParticleSystem& ps = fx.AddComponent<ParticleSystem>();
  // Without this the system could emit on its own and upset the count of five.
  ps.main.playOnAwake = false;
  ps.Emit(5);
  GameObject& line = GameObject::Create("guide");
  line.AddComponent<LineRenderer>().SetPositions({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}});
  GameObject& text = GameObject::Create("plus");
  text.AddComponent<TextMesh>().SetText("+20");

  RenderFrame f;
  FrameBuilder::Build(engine(), f);
  ASSERT_EQ(f.cameras.size(), 2u);
  EXPECT_EQ(f.cameras[0].cullingMask, 1 << 8);
  ASSERT_EQ(f.dynamics.size(), 3u);
  EXPECT_EQ(f.dynamics[0].kind, DynamicKind::Particles);
  // Four corners for each of the 5 particles.
  EXPECT_EQ(f.dynamics[0].vertices.size(), 20u);
  EXPECT_EQ(f.dynamics[1].kind, DynamicKind::Line);
  // Two vertices for each of the 3 points; the 2 segments between them take 6 indices each, 12 in
  // all.
  EXPECT_EQ(f.dynamics[1].vertices.size(), 6u);
  EXPECT_EQ(f.dynamics[1].indices.size(), 12u);
  EXPECT_EQ(f.dynamics[2].kind, DynamicKind::Text);
  EXPECT_EQ(f.dynamics[2].indices.size(), 18u);  // three glyphs

  fx.SetActive(false);
  // Builds into the same frame again: the count of 2 shows that old entries are replaced, not
  // added to.
  FrameBuilder::Build(engine(), f);
  EXPECT_EQ(f.dynamics.size(), 2u);
}

TEST_F(FrameContents, HeadlessModuleDrawsNothingAndBuildsOnRequest) {
  RenderModule& module = engine().AddModule<RenderModule>();
  CreatePrimitive(PrimitiveType::Cube);
  StepFrames(1);
  EXPECT_TRUE(module.lastFrame().meshes.empty());  // no backend: nothing gathered
  RenderFrame f;
  // An explicit request fills the caller's frame even though stepping left the module's own frame
  // empty.
  module.BuildFrame(f);
  EXPECT_EQ(f.meshes.size(), 1u);
}

}  // namespace
