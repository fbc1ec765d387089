/*
 * Builds sequences of moves, scales, callbacks and gaps on one target, steps the engine through
 * part of the timeline and compares positions and events with values worked out by hand. The times
 * are multiples of the fixture's frame, so a step lands exactly on the moment being checked.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "engine/tween/Tween.h"
#include "tests/engine/tween/TweenFixture.h"

namespace {

using engine::Ease;
using engine::LoopType;
namespace Tweens = engine::Tweens;

class SequenceTest : public TweenFixture {};

TEST_F(SequenceTest, InsertAtZeroRunsBesideTheFirstAppend) {
  auto sequence = Tweens::NewSequence();
  sequence->Append(Tweens::Move(t, {2, 0, 0}, 1.0f)->SetEase(Ease::Linear))
      .Insert(0.0f, Tweens::Scale(t, 3.0f, 1.0f)->SetEase(Ease::Linear));
  // The inserted scale overlaps the move, so the length is the later end of the two, not their
  // sum.
  EXPECT_FLOAT_EQ(sequence->Duration(), 1.0f);
  Advance(0.5);
  EXPECT_FLOAT_EQ(t.position().x, 1.0f);
  // Half way from 1 to 3.
  EXPECT_FLOAT_EQ(t.localScale().x, 2.0f);
  Advance(0.5);
  EXPECT_TRUE(sequence->IsComplete());
  EXPECT_EQ(Tweens::ActiveCount(), 0);  // the children never ran on their own
}

TEST_F(SequenceTest, ChildrenTakeTheirStartValuesWhenReached) {
  auto sequence = Tweens::NewSequence();
  sequence->Append(Tweens::Move(t, {2, 0, 0}, 1.0f)->SetEase(Ease::Linear))
      .Append(Tweens::Move(t, {5, 0, 0}, 1.0f)->SetEase(Ease::Linear));
  // Half way through the second move: 2 + 0.5 × (5 - 2) = 3.5.
  Advance(1.5);
  EXPECT_FLOAT_EQ(t.position().x, 3.5f);  // from 2, where the first left it, not from 0
}

TEST_F(SequenceTest, CallbacksAndIntervalsRunInTimelineOrderAndKillAppliesToTheWhole) {
  std::vector<std::string> events;
  auto sequence = Tweens::NewSequence();
  sequence->SetId(5);
  // The timeline is: "start" at 0, the first move to 0.5 with "inserted" at 0.25, the gap to 1.0,
  // "after interval" at 1.0, and the last move from 1.0 to 2.0.
  sequence->AppendCallback([&] { events.push_back("start"); })
      .Append(Tweens::LocalMoveY(t, 1.0f, 0.5f))
      .AppendInterval(0.5f)
      .AppendCallback([&] { events.push_back("after interval"); })
      .InsertCallback(0.25f, [&] { events.push_back("inserted"); })
      .Append(Tweens::LocalMoveY(t, 4.0f, 1.0f)->OnComplete([&] { events.push_back("last move"); }));
  sequence->OnComplete([&] { events.push_back("done"); });
  EXPECT_FLOAT_EQ(sequence->Duration(), 2.0f);
  Advance(1.25);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "inserted", "after interval"}));
  // A quarter of the way into the last move. Completing the sequence finishes that move and runs
  // its callback before the sequence's own, and the sequence counts as one tween killed.
  EXPECT_EQ(Tweens::Kill(5, true), 1);
  EXPECT_FLOAT_EQ(t.localPosition().y, 4.0f);
  // More time must add no further events.
  Advance(1.0);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "inserted", "after interval", "last move", "done"}));
}

TEST_F(SequenceTest, YoyoLoopOfASequencePlaysItBackToTheStart) {
  auto sequence = Tweens::NewSequence();
  sequence->Append(Tweens::Move(t, {2, 0, 0}, 1.0f)->SetEase(Ease::Linear))
      .Append(Tweens::Move(t, {2, 2, 0}, 1.0f)->SetEase(Ease::Linear));
  // One pass lasts 2 seconds, so the way back runs from 2 to 4.
  sequence->SetLoops(2, LoopType::Yoyo);
  Advance(2.5);  // half way back along the second move
  EXPECT_NEAR(glm::distance(t.position(), glm::vec3(2, 1, 0)), 0.0f, 1e-5f);
  Advance(1.0);  // half way back along the first
  EXPECT_NEAR(glm::distance(t.position(), glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  Advance(0.5);
  EXPECT_EQ(t.position(), glm::vec3(0, 0, 0));
  EXPECT_TRUE(sequence->IsComplete());
}

TEST_F(SequenceTest, RestartLoopOfASequenceRunsItsCallbacksEveryLoop) {
  int calls = 0;
  auto sequence = Tweens::NewSequence();
  sequence->AppendCallback([&] { ++calls; }).Append(Tweens::Move(t, {1, 0, 0}, 0.5f));
  sequence->SetLoops(3);
  // Three passes of 0.5 seconds, each running the callback at its start.
  Advance(1.5);
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(t.position().x, 1.0f);
}

}  // namespace
