/*
 * Makes tweens on a target, steps the engine and checks both the animated value and the tween's
 * state: when it starts, completes, loops or is killed. Linear easing is set wherever a value part
 * of the way is compared, so that it can be worked out by simple proportion. Later cases disturb
 * the running tweens from outside, by destroying the target, stopping time or changing the set of
 * tweens from within a callback.
 */
#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/core/EngineModule.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "tests/engine/tween/TweenFixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::RotateMode;
namespace Tweens = engine::Tweens;

class TweenTest : public TweenFixture {};

TEST_F(TweenTest, StartValueIsTakenWhenTheTweenStartsNotWhenItIsMade) {
  // The delay ends at 0.5, so at 1.0 the tween is half way from 4 to 10, which is 7, and it ends
  // at 1.5. A start taken at creation would give 5 instead.
  Tweens::Move(t, {10, 0, 0}, 1.0f)->SetEase(Ease::Linear).SetDelay(0.5f);
  Advance(0.25);
  t.SetPosition({4, 0, 0});  // moved during the delay
  Advance(0.75);             // half way through the tween proper
  EXPECT_FLOAT_EQ(t.position().x, 7.0f);
  Advance(0.5);
  EXPECT_FLOAT_EQ(t.position().x, 10.0f);
}

TEST_F(TweenTest, DurationOfZeroOrLessCompletesOnTheFirstUpdateAndCompletesOnce) {
  for (float duration : {0.0f, -1.0f}) {
    t.SetPosition({0, 0, 0});
    int completed = 0;
    auto tween = Tweens::Move(t, {3, 0, 0}, duration);
    tween->OnComplete([&] { ++completed; });
    StepFrames(1, kFrame);
    EXPECT_EQ(t.position().x, 3.0f) << duration;
    EXPECT_TRUE(tween->IsComplete());
    // Further frames would show a completion that repeats.
    StepFrames(3, kFrame);
    EXPECT_EQ(completed, 1) << duration;
  }
}

TEST_F(TweenTest, KillOfAnUnknownIdIsANoOp) {
  // Kill returns how many tweens it ended.
  EXPECT_EQ(Tweens::Kill(99), 0);  // before any tween exists
  auto tween = Tweens::Move(t, {1, 0, 0}, 1.0f);
  tween->SetId(1);
  Advance(0.25);
  EXPECT_EQ(Tweens::Kill(99, true), 0);
  EXPECT_TRUE(tween->IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  EXPECT_EQ(Tweens::Kill(1), 1);
  EXPECT_FALSE(tween->IsActive());
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEndAndRunsOnCompleteOnce) {
  int completed = 0;
  Tweens::Scale(t, 2.0f, 1.0f)->SetId(7).OnComplete([&] { ++completed; });
  Advance(0.25);
  EXPECT_EQ(Tweens::KillTarget(t, true), 1);
  EXPECT_EQ(t.localScale(), glm::vec3(2.0f));
  // The tween is already gone, so completing it by id finds nothing and cannot run the callback
  // again.
  EXPECT_EQ(Tweens::Kill(7, true), 0);
  Advance(1.0);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, FastBeyond360TurnsAFullTurnWhileFastTakesTheShortWay) {
  // Both modes end facing the same way, so only the half-way pose tells them apart. Half of a full
  // turn about x is 180 degrees and faces backwards, while the short way to 360 degrees is no turn
  // at all.
  struct Case {
    RotateMode mode;
    glm::vec3 forwardHalfWay;
  } cases[] = {{RotateMode::FastBeyond360, {0, 0, -1}}, {RotateMode::Fast, {0, 0, 1}}};
  for (const Case& c : cases) {
    t.SetRotation(glm::quat(1, 0, 0, 0));
    Tweens::Rotate(t, {360, 0, 0}, 1.0f, c.mode)->SetEase(Ease::Linear);
    Advance(0.5);
    const glm::vec3 forward = t.forward();
    EXPECT_NEAR(glm::distance(forward, c.forwardHalfWay), 0.0f, 1e-4f) << static_cast<int>(c.mode);
    Advance(0.5);
    EXPECT_NEAR(glm::distance(t.forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-4f);
  }
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  // With a move from 0 to 4 in one second, 1.25 is a quarter into the second pass: 3 on the way
  // back for Yoyo, 1 for Restart. An odd number of Yoyo passes ends at 4, an even number at 0. A
  // count of -1 has no end: 11.25 falls in the twelfth pass, which runs backwards.
  struct Case {
    int loops;
    LoopType type;
    double at;
    float x;
    bool activeAfter;
  } cases[] = {
      {2, LoopType::Yoyo, 1.25, 3.0f, true},      {2, LoopType::Yoyo, 2.0, 0.0f, false},
      {3, LoopType::Yoyo, 3.0, 4.0f, false},      {2, LoopType::Restart, 1.25, 1.0f, true},
      {2, LoopType::Restart, 2.0, 4.0f, false},   {-1, LoopType::Yoyo, 11.25, 3.0f, true},
      {-1, LoopType::Restart, 10.25, 1.0f, true},
  };
  for (const Case& c : cases) {
    t.SetLocalPosition({0, 0, 0});
    auto tween = Tweens::LocalMove(t, {4, 0, 0}, 1.0f);
    tween->SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    Advance(c.at);
    EXPECT_FLOAT_EQ(t.localPosition().x, c.x) << c.loops << " loops at " << c.at;
    EXPECT_EQ(tween->IsActive(), c.activeAfter) << c.loops << " loops at " << c.at;
    // The endless cases would otherwise go on moving the target during the next case.
    tween->Kill();
  }
}

TEST_F(TweenTest, TweenOfADestroyedTargetIsKilledSilently) {
  int calls = 0;
  auto& other = engine().CreateGameObject("doomed").transform();
  auto plain = Tweens::Move(other, {1, 0, 0}, 1.0f);
  plain->OnComplete([&] { ++calls; });
  auto sequence = Tweens::NewSequence();
  // The sequence's callback lies after the scale, so it would run at 1.0 if the sequence outlived
  // its target.
  sequence->Append(Tweens::Scale(other, 2.0f, 1.0f)).AppendCallback([&] { ++calls; });
  sequence->OnComplete([&] { ++calls; });
  Advance(0.25);
  engine::Destroy(other.gameObject());
  Advance(2.0);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(plain->IsActive());
  EXPECT_FALSE(sequence->IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TimeScaleZeroFreezesTweens) {
  Tweens::Move(t, {2, 0, 0}, 1.0f)->SetEase(Ease::Linear);
  Advance(0.5);
  engine::Time::SetTimeScale(0.0f);
  // Frames still run here, but no scaled time passes, so the tween stays half way.
  Advance(1.0);
  EXPECT_FLOAT_EQ(t.position().x, 1.0f);
  engine::Time::SetTimeScale(1.0f);
  Advance(0.5);
  EXPECT_FLOAT_EQ(t.position().x, 2.0f);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
  auto& other = engine().CreateGameObject("other").transform();
  auto victim = Tweens::Move(other, {5, 0, 0}, 2.0f);
  victim->SetId(2);
  engine::TweenPtr created;
  Tweens::Move(t, {1, 0, 0}, 0.5f)->OnComplete([&] {
    Tweens::Kill(2);
    victim.reset();  // the last outside handle goes while the pass still holds it
    created = Tweens::MoveY(t, 3.0f, 0.5f);
    created->SetEase(Ease::Linear);
  });
  Advance(0.5);
  // Read rather than assumed, since the victim may already have moved in the frame that killed it.
  // What matters is that it stays there from now on.
  const float victimX = other.position().x;
  // Only the tween made in the callback is left.
  EXPECT_EQ(Tweens::ActiveCount(), 1);
  Advance(0.5);
  EXPECT_EQ(other.position().x, victimX);
  EXPECT_FLOAT_EQ(t.position().y, 3.0f);
}

// Stands in for physics: its contact callbacks run inside the engine's pass over the modules.
class TweeningModule : public engine::EngineModule {
 public:
  explicit TweeningModule(engine::Transform& t) : t_(t) {}
  void FixedStep(float) override {
    // A duration of zero finishes on the tween's first update. The flag below keeps later steps
    // from making another.
    if (!made_) Tweens::Scale(t_, 2.0f, 0.0f);
    made_ = true;
  }

 private:
  engine::Transform& t_;
  bool made_ = false;
};

// No tween is made before the pass reaches the module, so whatever tweening sets up on first use
// is set up in the middle of it.
TEST_F(TweenTest, FirstTweenMadeInsideAnotherModulesCallbackRuns) {
  engine().AddModule<TweeningModule>(t);
  engine().AddModule<engine::EngineModule>();  // one after it, so the pass goes on past the addition
  StepFrames(2, kFrame);
  EXPECT_EQ(t.localScale(), glm::vec3(2.0f));
}

}  // namespace
