#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/Registry.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class RegistryTest : public testing_support::EngineFixture {};

TEST_F(RegistryTest, RenderersMadeAndDestroyedWithoutADrawDoNotPileUpInTheList) {
  // Hours of headless play: balls come and go, nothing ever draws, so nothing reads the list.
  MeshRenderer& first = GameObject::Create("first").AddComponent<MeshRenderer>();
  for (int i = 0; i < 10000; ++i) {
    GameObject& ball = GameObject::Create("ball");
    ball.AddComponent<MeshRenderer>();
    DestroyImmediate(ball);
  }
  MeshRenderer& last = GameObject::Create("last").AddComponent<MeshRenderer>();

  EXPECT_LE(Registry<MeshRenderer>::HeldForTests(), 64u);
  EXPECT_EQ(Registry<MeshRenderer>::All(engine()), (std::vector<MeshRenderer*>{&first, &last}));
}

}  // namespace
