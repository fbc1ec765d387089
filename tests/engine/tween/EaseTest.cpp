/*
 * Checks the easing curves as plain functions of time, with no engine running: first the two ends
 * of each curve, then sample points with known values.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/tween/Tween.h"

namespace {

using engine::Ease;
using engine::EaseValue;

TEST(Ease, EveryEaseStartsAtExactlyZeroEndsAtExactlyOneAndIsContinuousThere) {
  // Relies on the enum running without gaps from Linear to InOutBounce.
  for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto ease = static_cast<Ease>(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(EaseValue(ease, 0.0f), 0.0f);
    EXPECT_EQ(EaseValue(ease, 1.0f), 1.0f);
    // Pinning the ends must not hide a formula that lands somewhere else.
    EXPECT_NEAR(EaseValue(ease, 1e-6f), 0.0f, 0.01f);
    EXPECT_NEAR(EaseValue(ease, 1.0f - 1e-6f), 1.0f, 0.01f);
  }
}

TEST(Ease, MidpointsFollowTheirCurves) {
  // InOutQuad at 0.25 is 2 × 0.25² = 0.125. InBack dips below 0 and OutBack passes 1, so results
  // must not be clamped.
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.5f, 0.5f},         {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},       {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutSine, 0.5f, 0.70710678f},
      {Ease::InBack, 0.5f, -0.0876975f},  {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBounce, 0.5f, 0.765625f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f) << static_cast<int>(c.ease);
}

}  // namespace
