/*
 * Turns linear tween progress into eased progress by evaluating one closed-form curve per call.
 * The work is stateless: the public function pins both ends, then a switch picks the curve, so
 * every formula sees t strictly between 0 and 1. Bounce and elastic share file-local "out"
 * helpers, and their "in" and "in-out" forms are mirrored or half-scaled copies of those. Elastic
 * and back results may leave [0, 1], so callers must accept overshoot.
 */
#include <cmath>
#include <numbers>

#include "engine/tween/Tween.h"

namespace engine {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Four parabolas that meet at 1, since n equals d squared: at t = 1/d the first gives 1, and the
// second gives 0.25 + 0.75 = 1. Changing one constant alone breaks a join.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// A decaying sine around 1. The quarter-period shift makes it start at 0 (sin is -1), but with
// period 0.3 it ends near 1.0005, so the exact end relies on the caller's pin.
float OutElastic(float t, float period) {
  return std::pow(2.0f, -10.0f * t) * std::sin((t - period / 4.0f) * (2.0f * kPi) / period) + 1.0f;
}

}  // namespace

// NaN fails the first comparison and yields 0. Only the Back cases read s.
float EaseValue(Ease ease, float t, float s) {
  // The ends are pinned so that a finished tween lands exactly on its end value.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi / 2.0f);
    case Ease::OutSine:
      return std::sin(t * kPi / 2.0f);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      // The halves meet at 0.5 and mirror each other: 0.25 gives 0.125, 0.75 gives 0.875.
      return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
      return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      return 1.0f - std::pow(1.0f - t, 4.0f);
    case Ease::InOutQuart:
      return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 4.0f) / 2.0f;
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      return 1.0f - std::pow(1.0f - t, 5.0f);
    case Ease::InOutQuint:
      return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 5.0f) / 2.0f;
    case Ease::InExpo:
      return std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f
                      : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc:
      return std::sqrt(1.0f - (t - 1.0f) * (t - 1.0f));
    case Ease::InOutCirc:
      return t < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * t * t)) / 2.0f
                      : (std::sqrt(1.0f - std::pow(-2.0f * t + 2.0f, 2.0f)) + 1.0f) / 2.0f;
    case Ease::InElastic:
      return 1.0f - OutElastic(1.0f - t, 0.3f);
    case Ease::OutElastic:
      return OutElastic(t, 0.3f);
    case Ease::InOutElastic:
      return t < 0.5f ? (1.0f - OutElastic(1.0f - 2.0f * t, 0.45f)) / 2.0f
                      : (1.0f + OutElastic(2.0f * t - 1.0f, 0.45f)) / 2.0f;
    case Ease::InBack:
      return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
      // Each half is scaled by 0.5, which would halve the dip; the larger constant keeps it near
      // 0.1 for the default s.
      const float k = s * 1.525f;
      if (t < 0.5f) return (2.0f * t) * (2.0f * t) * ((k + 1.0f) * 2.0f * t - k) / 2.0f;
      const float u = 2.0f * t - 2.0f;
      return (u * u * ((k + 1.0f) * u + k) + 2.0f) / 2.0f;
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                      : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
  }
  // Reached only for a value outside the enumerators; progress then stays linear.
  return t;
}

}  // namespace engine
