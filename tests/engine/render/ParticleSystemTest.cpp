/*
 * Drives a particle system through whole engine frames, or directly through Simulate, and checks
 * how many particles live, how they look and when the system counts as playing. Each test takes
 * the same small burst emitter, alters its settings before anything is stepped or played, and then
 * reads the results back. Times are chosen to fall clearly before or after a birth or death, so
 * the length of a frame does not matter.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

class Particles : public testing_support::EngineFixture {
 protected:
  // Gives one cycle of 1 s with 30 particles at 0 s and 10 at 0.6 s. A life of 0.5 s means the
  // first burst is gone before the second fires, so a count tells which burst is alive.
  ParticleSystem& Puff() {
    GameObject& go = GameObject::Create("puff");
    ParticleSystem& ps = go.AddComponent<ParticleSystem>();
    ps.main.duration = 1.0f;
    ps.main.loop = false;
    ps.main.startLifetime = 0.5f;
    ps.emission.rateOverTime = 0.0f;
    ps.emission.bursts = {{0.0f, 30}, {0.6f, 10}};
    return ps;
  }
};

TEST_F(Particles, BurstsFireAtTheirTimesAndParticlesDieAtTheEndOfTheirLife) {
  ParticleSystem& ps = Puff();
  StepFrames(1);  // plays on awake when it starts
  EXPECT_TRUE(ps.isPlaying());
  EXPECT_EQ(ps.particleCount(), 30);
  // The first burst dies at about 0.5 s, so it must still be complete here.
  StepSeconds(0.45);
  EXPECT_EQ(ps.particleCount(), 30);
  StepSeconds(0.15);  // past 0.6 s: the first burst is gone, the second fired
  EXPECT_EQ(ps.particleCount(), 10);
  StepSeconds(1.0);  // one cycle, no loop: stops once the last particle died
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Particles, ColourAndSizeFollowTheLifetimeModules) {
  ParticleSystem& ps = Puff();
  ps.main.startColor = MinMaxGradient(Color(1, 0.5f, 0.25f, 1));
  ps.colorOverLifetime.enabled = true;
  ps.colorOverLifetime.color = Gradient({{glm::vec3(1), 0}, {glm::vec3(1), 1}}, {{1, 0}, {0, 1}});
  ps.sizeOverLifetime.enabled = true;
  ps.sizeOverLifetime.start = 1.0f;
  ps.sizeOverLifetime.end = 0.0f;
  ps.main.startSize = 2.0f;
  ps.main.playOnAwake = false;
  ps.Play();
  // The tiny step puts the birth at practically zero, so the next step alone sets the age.
  ps.Simulate(1e-4f);  // emits the burst
  ps.Simulate(0.25f);  // half way through a 0.5 s life
  ASSERT_FALSE(ps.particles().empty());
  const auto& p = ps.particles().front();
  const Color c = ps.CurrentColor(p);
  EXPECT_NEAR(c.r, 1.0f, 1e-4f);
  EXPECT_NEAR(c.g, 0.5f, 1e-4f);
  // White keeps the start colour's red and green, while alpha runs from 1 to 0 and so is 0.5 at
  // half life. The size is 2 times 0.5, which gives 1.
  EXPECT_NEAR(c.a, 0.5f, 1e-3f);
  EXPECT_NEAR(ps.CurrentSize(p), 1.0f, 1e-3f);
}

TEST_F(Particles, StopEndsEmissionButLetsParticlesLiveOut) {
  ParticleSystem& ps = Puff();
  ps.main.loop = true;
  ps.main.startLifetime = 2.0f;
  ps.emission.bursts.clear();
  ps.emission.rateOverTime = 20.0f;
  StepSeconds(1.0);
  const int live = ps.particleCount();
  EXPECT_NEAR(live, 20, 2);
  ps.Stop();
  // A stopped system still counts as playing while particles remain. Those born in the first
  // second live 2 s, so none has died at 1.5 s and all are gone by 3.5 s.
  EXPECT_TRUE(ps.isPlaying());
  StepSeconds(0.5);
  EXPECT_EQ(ps.particleCount(), live);
  StepSeconds(2.0);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(Particles, PlayStartsTheChildSystemsToo) {
  ParticleSystem& parent = Puff();
  parent.main.playOnAwake = false;
  GameObject& child = GameObject::Create("sparks");
  child.transform().SetParent(&parent.transform());
  ParticleSystem& sparks = child.AddComponent<ParticleSystem>();
  sparks.main.playOnAwake = false;
  // With playOnAwake off in both systems, the frame starts neither, so only the parent's Play can
  // start the child.
  StepFrames(1);
  EXPECT_FALSE(sparks.isPlaying());
  parent.Play();
  EXPECT_TRUE(sparks.isPlaying());
  EXPECT_FLOAT_EQ(parent.main.duration, 1.0f);
}

}  // namespace
