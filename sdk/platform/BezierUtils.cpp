/*
 * Computes lists of positions along Bézier curves and spirals. The list builders for curves sample
 * the point formulas at even steps of t, and the two Generate methods share one spiral loop that
 * differs only in its radius function. Results depend on the arguments alone, with no state
 * between calls, and a count of zero or less gives an empty list.
 */
#include "sdk/platform/BezierUtils.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

namespace VexoGames::Utils {
namespace {

// Walks the angle in equal steps and asks radius for the distance at each. The first point lies
// one step in, not at angle 0, and the last at the full circles turns: 4 points and 1 circle give
// 90, 180, 270 and 360 degrees. The result is flat, with z at 0 whatever centre.z is.
template <class Radius>
std::vector<glm::vec3> spiral(int points, const glm::vec3& centre, int circles, Radius radius) {
  std::vector<glm::vec3> out;
  // Returns before the division by points and the cast to an unsigned size.
  if (points <= 0) return out;
  out.reserve(static_cast<std::size_t>(points));
  const float step = glm::two_pi<float>() / static_cast<float>(points) * static_cast<float>(circles);
  for (int i = 0; i < points; ++i) {
    const float theta = static_cast<float>(i + 1) * step;
    const float r = radius(theta);
    out.emplace_back(centre.x + r * std::cos(theta), centre.y + r * std::sin(theta), 0.0f);
  }
  return out;
}

// A direction of length 1, or nothing for a vector too short to have one (as engines normalise).
glm::vec3 normalizedOrZero(const glm::vec3& v) {
  const float length = glm::length(v);
  // Dividing by a length near zero would give infinite or NaN parts; ss depends on the zero vector
  // once its point has reached _center.
  return length > 1e-5f ? v / length : glm::vec3(0.0f);
}

}  // namespace

glm::vec3 BezierUtils::CalculateCubicBezierPoint(float t, const glm::vec3& p0, const glm::vec3& p1,
                                                 const glm::vec3& p2, const glm::vec3& p3) {
  // The four weights add up to 1, so t = 0 gives p0 and t = 1 gives p3. t is not clamped; values
  // outside 0 to 1 run past the ends.
  const float u = 1.0f - t;
  return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

// With three points this overload is quadratic, despite its name: p1 pulls the curve, and at t =
// 0.5 the weights are 0.25, 0.5 and 0.25.
glm::vec3 BezierUtils::CalculateCubicBezierPoint(float t, const glm::vec3& p0, const glm::vec3& p1,
                                                 const glm::vec3& p2) {
  const float u = 1.0f - t;
  return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

std::vector<glm::vec3> BezierUtils::GetBeizerList(const glm::vec3& startPoint, const glm::vec3& controlPoint,
                                                  const glm::vec3& endPoint, int segmentNum) {
  std::vector<glm::vec3> out;
  // Counting from 1 leaves out startPoint and ends exactly on endPoint: 4 segments give t = 0.25,
  // 0.5, 0.75 and 1.
  for (int i = 1; i <= segmentNum; ++i)
    out.push_back(CalculateCubicBezierPoint(static_cast<float>(i) / static_cast<float>(segmentNum),
                                            startPoint, controlPoint, endPoint));
  return out;
}

std::vector<glm::vec3> BezierUtils::GetBeizerList(const glm::vec3& startPoint, const glm::vec3& controlPoint,
                                                  const glm::vec3& controlPoint2, const glm::vec3& endPoint,
                                                  int segmentNum) {
  std::vector<glm::vec3> out;
  for (int i = 1; i <= segmentNum; ++i)
    out.push_back(CalculateCubicBezierPoint(static_cast<float>(i) / static_cast<float>(segmentNum),
                                            startPoint, controlPoint, controlPoint2, endPoint));
  return out;
}

std::vector<glm::vec3> BezierUtils::ArchimedesCurve(const glm::vec3& center, int num, float radius) {
  std::vector<glm::vec3> out;
  for (int i = 0; i < num; ++i) {
    // A tenth of pi is 18 degrees a point, so 20 points make a turn. radius is the growth per
    // point: with radius 2, point 5 lies at 90 degrees and distance 10.
    const float angle = static_cast<float>(i) / 10.0f * glm::pi<float>();
    const float r = static_cast<float>(i) * radius;
    out.emplace_back(r * std::cos(angle), r * std::sin(angle), center.z);
  }
  return out;
}

std::vector<glm::vec3> BezierUtils::GenerateArchimedeanSpirals(int points, const glm::vec3& centre,
                                                               int circles, float a, float b) {
  // The radius grows linearly, so neighbouring turns lie 2 * pi * b apart.
  return spiral(points, centre, circles, [a, b](float theta) { return a + theta * b; });
}

std::vector<glm::vec3> BezierUtils::GenerateLogarithmicSpirals(int points, const glm::vec3& centre,
                                                               int circles, float a, float b) {
  // The radius grows by a constant factor, exp(2 * pi * b) per turn; a negative b winds inwards.
  return spiral(points, centre, circles, [a, b](float theta) { return a * std::exp(b * theta); });
}

std::vector<glm::vec3> BezierUtils::ss(int s, const glm::vec3& _surround, const glm::vec3& _center) {
  std::vector<glm::vec3> out;
  const glm::quat turn = glm::angleAxis(glm::radians(2.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  float k = 5.0f;
  glm::vec3 previous = _surround;
  for (int i = 0; i < s; ++i) {
    // k falls by a growing amount: 5, 4, 2, then -1. Clamped, that puts three points at distance
    // 10 and the fourth and later ones on _center.
    k -= static_cast<float>(i);
    const float distance = 10.0f * std::clamp(k, 0.0f, 1.0f);
    // Turns the direction from _center by 2 degrees about the y axis, then scales it, so the
    // length of the previous offset does not matter.
    const glm::vec3 point = turn * normalizedOrZero(previous - _center) * distance + _center;
    out.push_back(point);
    previous = point;
  }
  return out;
}

}  // namespace VexoGames::Utils
