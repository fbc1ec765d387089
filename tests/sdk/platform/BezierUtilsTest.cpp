/*
 * Pins the curve and spiral generators to positions worked out by hand, each coordinate within
 * 1e-4. The single-point Bezier function is tied to known values first, and the list builders are
 * then compared with it, so a fault in that function shows up in the first test as well. The other
 * generators are checked against their closed formulas. Counts of zero or below must give an empty
 * list.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

#include "sdk/platform/BezierUtils.h"

namespace {

using VexoGames::Utils::BezierUtils;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST(BezierUtils, CurvesRunFromTheStartToTheEndThroughTheirControlPoints) {
  const glm::vec3 p0(0, 0, 0), p1(0, 2, 0), p2(2, 2, 0), p3(2, 0, 0);
  ExpectNear(BezierUtils::CalculateCubicBezierPoint(0.0f, p0, p1, p2, p3), p0, "cubic start");
  ExpectNear(BezierUtils::CalculateCubicBezierPoint(1.0f, p0, p1, p2, p3), p3, "cubic end");
  // At t = 0.5 the cubic weights are 1/8, 3/8, 3/8 and 1/8, so x = (3*2 + 3*0 + 2)/8 = 1 with p2
  // and p3 supplying it, and y = (3*2 + 3*2)/8 = 1.5.
  ExpectNear(BezierUtils::CalculateCubicBezierPoint(0.5f, p0, p1, p2, p3), {1.0f, 1.5f, 0.0f},
             "cubic middle");
  // The overload with three points is quadratic, with weights 1/4, 1/2 and 1/4 here: x = 2/4 = 0.5
  // and y = 2/2 = 1.
  ExpectNear(BezierUtils::CalculateCubicBezierPoint(0.5f, p0, p1, p3), {0.5f, 1.0f, 0.0f},
             "quadratic middle");
}

TEST(BezierUtils, ListsLeaveOutTheStartAndEndOnTheEndPoint) {
  const glm::vec3 start(0, 0, 0), control(1, 4, 0), control2(3, 4, 0), end(4, 0, 1);
  const auto one = BezierUtils::GetBeizerList(start, control, end, 1);
  ASSERT_EQ(one.size(), 1u);
  ExpectNear(one[0], end, "one segment");

  const auto quadratic = BezierUtils::GetBeizerList(start, control, end, 4);
  ASSERT_EQ(quadratic.size(), 4u);
  // Entry i of n stands for t = (i + 1)/n, because the start is left out: entry 1 of 4 is t = 0.5,
  // and the last one is t = 1.
  ExpectNear(quadratic[1], BezierUtils::CalculateCubicBezierPoint(0.5f, start, control, end),
             "quadratic t=0.5");
  ExpectNear(quadratic.back(), end, "quadratic end");

  const auto cubic = BezierUtils::GetBeizerList(start, control, control2, end, 10);
  ASSERT_EQ(cubic.size(), 10u);
  ExpectNear(cubic[0], BezierUtils::CalculateCubicBezierPoint(0.1f, start, control, control2, end),
             "cubic t=0.1");
  ExpectNear(cubic.back(), end, "cubic end");

  EXPECT_TRUE(BezierUtils::GetBeizerList(start, control, end, 0).empty());
  EXPECT_TRUE(BezierUtils::GetBeizerList(start, control, control2, end, -3).empty());
}

TEST(BezierUtils, TheArchimedeanSpiralSteppedByQuarterTurnsHasRadiiEqualToItsAngles) {
  const auto points = BezierUtils::GenerateArchimedeanSpirals(4, {1, 2, 9}, 1, 0.0f, 1.0f);
  ASSERT_EQ(points.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    // The start at angle 0 is left out here too, so entry 0 is a quarter turn at radius pi/2,
    // giving (1, 2 + pi/2, 0). The centre's z of 9 does not reach the result.
    const float theta = glm::half_pi<float>() * static_cast<float>(i + 1);
    ExpectNear(points[i], {1 + theta * std::cos(theta), 2 + theta * std::sin(theta), 0}, "archimedean");
  }
  const auto logarithmic = BezierUtils::GenerateLogarithmicSpirals(2, {0, 0, 0}, 1, 2.0f, 0.5f);
  ASSERT_EQ(logarithmic.size(), 2u);
  // Two points in one turn are half a turn apart, so entry 1 sits at 2 pi with radius 2 * e^(0.5 *
  // 2 pi), about 46.3, on the x axis.
  ExpectNear(logarithmic[1], {2.0f * std::exp(0.5f * glm::two_pi<float>()), 0, 0}, "logarithmic full turn");
  EXPECT_TRUE(BezierUtils::GenerateArchimedeanSpirals(0, {0, 0, 0}, 1, 0, 1).empty());
  EXPECT_TRUE(BezierUtils::GenerateLogarithmicSpirals(-1, {0, 0, 0}, 1, 1, 1).empty());
}

TEST(BezierUtils, TheArchimedesCurveUsesOnlyTheZOfItsCentre) {
  const auto points = BezierUtils::ArchimedesCurve({5, 6, 7}, 11, 2.0f);
  ASSERT_EQ(points.size(), 11u);
  ExpectNear(points[0], {0, 0, 7}, "first");
  // Eleven points span angles 0 to pi in steps of pi/10, and the radius grows by 2 an entry: 10 at
  // entry 5, 20 at entry 10.
  ExpectNear(points[5], {0, 10, 7}, "angle pi/2");
  ExpectNear(points[10], {-20, 0, 7}, "angle pi");
}

TEST(BezierUtils, SsTurnsTwoDegreesAPointAndCollapsesOntoTheCentreFromTheFourth) {
  const glm::vec3 centre(1, 0, 1);
  const auto points = BezierUtils::ss(5, {11, 0, 1}, centre);
  ASSERT_EQ(points.size(), 5u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(glm::length(points[i] - centre), 10.0f, 1e-4f) << i;
    const float angle = glm::radians(2.0f * static_cast<float>(i + 1));
    // The start lies 10 along x from the centre. Turning about the up axis by a positive angle
    // moves it towards negative z, hence the minus sign.
    ExpectNear(points[i], centre + 10.0f * glm::vec3(std::cos(angle), 0, -std::sin(angle)),
               "turned about up");
  }
  ExpectNear(points[3], centre, "fourth");
  ExpectNear(points[4], centre, "fifth");
}

}  // namespace
