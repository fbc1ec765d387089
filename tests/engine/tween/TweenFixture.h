#pragma once
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

// A headless engine with one target to animate, stepped in frames of an eighth of a second, which keep every
// sum of times exact.
class TweenFixture : public testing_support::EngineFixture {
 protected:
  static constexpr double kFrame = 0.125;
  engine::Transform& t = engine().CreateGameObject("target").transform();
  void Advance(double seconds) { StepSeconds(seconds, kFrame); }
};
