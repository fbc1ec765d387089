/*
 * Plays effects through an EffectController that stands alone, without the main scene, and looks
 * at the copies it leaves among the engine's objects. SetUp registers the templates and then
 * assigns them to the controller. The tests find a copy by its clone name, check its place and
 * colours, and step frames to see it play and disappear; the counts and the played event show what
 * was reported.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "game/board/Ball.h"
#include "game/board/EffectController.h"
#include "game/scene/EffectTemplates.h"
#include "tests/support/EngineFixture.h"

namespace {

class EffectControllerTest : public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    EffectTemplates::Register();
    effects = &engine::GameObject::Create("EffectController").AddComponent<EffectController>();
    EffectTemplates::Assign(*effects);
  }
  // A ball standing at p with a colour (its id unset: it never looks at the game's colour table).
  Ball& BallAt(glm::vec3 p, engine::Color colour, BallState state = BallState::SHOOT) {
    engine::GameObject& o = engine::GameObject::Create("Ball");
    o.transform().SetPosition(p);
    Ball& b = o.AddComponent<Ball>();
    b.state = state;
    // A material of its own for each ball, so that colouring one does not recolour its neighbour.
    b.material = std::make_shared<engine::Material>("Standard");
    b.material->SetColor(colour);
    return b;
  }
  // Copies are named after their template with this suffix, so the lookup finds the copy and not
  // the template. It gives null once the copy is gone.
  static engine::GameObject* Find(const std::string& name) {
    return engine::GameObject::Find(name + "(Clone)");
  }
  EffectController* effects = nullptr;
};

TEST_F(EffectControllerTest, TheMergePuffTakesTheColourOfTheBallThatVanishesThere) {
  const engine::Color red = engine::ColorFromHex(0xE84A5F), blue = engine::ColorFromHex(0x3D8BFD);
  BallAt({2.0f, 0.5f, 1.0f}, red);
  // Only 0.6 away from the red ball, so a puff that picked its colour from the wrong ball would
  // come out blue.
  BallAt({2.6f, 0.5f, 1.0f}, blue);  // its neighbour in the pile
  effects->playMergeEffect({2.0f, 0.5f, 1.0f});
  engine::GameObject* puff = Find("mergePart");
  ASSERT_NE(puff, nullptr);
  EXPECT_EQ(puff->transform().position(), glm::vec3(2.0f, 0.5f, 1.0f));
  const auto systems = puff->GetComponentsInChildren<engine::ParticleSystem>(true);
  ASSERT_FALSE(systems.empty());
  for (const auto* ps : systems) {
    // The start colour is a range, so both ends must be red or the particles would vary between
    // two colours. Converting to three components leaves the alpha out of the comparison.
    EXPECT_EQ(glm::vec3(ps->main.startColor.min), glm::vec3(red));
    EXPECT_EQ(glm::vec3(ps->main.startColor.max), glm::vec3(red));
  }
  EXPECT_EQ(Find("coinPart"), nullptr) << "only a coin flashes";
  EXPECT_EQ(effects->counts().merge, 1);
}

TEST_F(EffectControllerTest, ACollectedCoinFlashesBesideItsPuff) {
  BallAt({5.0f, 4.0f, 0.0f}, engine::ColorFromHex(0xFFC93C), BallState::COIN);
  effects->playMergeEffect({5.0f, 4.0f, 0.0f});
  ASSERT_NE(Find("coinPart"), nullptr);
  EXPECT_EQ(Find("coinPart")->transform().position(), glm::vec3(5.0f, 4.0f, 0.0f));
  EXPECT_NE(Find("mergePart"), nullptr);
}

TEST_F(EffectControllerTest, EachCopyLivesForItsTemplatesMainDurationAndItsParticlesPlay) {
  struct Case {
    const char* name;
    void (EffectController::*play)(glm::vec3);
  };
  for (const Case c : {Case{"mergePart", &EffectController::playMergeEffect},
                       Case{"boomPart", &EffectController::playBoomEffect},
                       Case{"completePart", &EffectController::playCompleteEffect},
                       Case{"firePart", &EffectController::playFireEffect},
                       Case{"winPart", &EffectController::playWinEffect}}) {
    SCOPED_TRACE(c.name);
    (effects->*c.play)({0.0f, 1.0f, 0.0f});
    engine::GameObject* copy = Find(c.name);
    ASSERT_NE(copy, nullptr);
    const float life = EffectController::LifetimeOf(*copy);
    EXPECT_GT(life, 0.2f);
    StepFrames(3);
    int particles = 0;
    for (const auto* ps : copy->GetComponentsInChildren<engine::ParticleSystem>(true))
      particles += ps->particleCount();
    EXPECT_GT(particles, 0);
    // The two steps bracket the end of the copy's life. With a life of 1 s it is looked for 0.9 s
    // and then 1.05 s after the three frames above, which must therefore take less than the 0.1 s
    // held back here.
    StepSeconds(life - 0.1);
    EXPECT_NE(Find(c.name), nullptr);
    StepSeconds(0.15);
    EXPECT_EQ(Find(c.name), nullptr);
  }
}

TEST_F(EffectControllerTest, RibbonsPlayWhereTheirTemplateIsAndTheScoreEffectShowsNothing) {
  // Counting all objects catches anything the score effect might create, whatever its name.
  const std::size_t before = engine::Engine::Current().objects().size();
  int raised = 0;
  effects->played.Add([&raised](const char*, glm::vec3) { ++raised; });
  effects->playScoreEffect({1.0f, 1.0f, 1.0f}, 10);
  EXPECT_EQ(engine::Engine::Current().objects().size(), before);
  EXPECT_EQ(raised, 0);
  effects->playRibbonEffect();
  ASSERT_NE(Find("ribbonPart"), nullptr);
  // A fresh copy that nobody has moved shows where the template itself stands.
  EXPECT_EQ(Find("ribbonPart")->transform().position(),
            engine::Instantiate(effects->ribbonPart).transform().position());
  EXPECT_EQ(raised, 1);
}

}  // namespace
