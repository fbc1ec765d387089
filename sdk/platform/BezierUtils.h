#pragma once
#include <vector>

#include <glm/vec3.hpp>

namespace VexoGames::Utils {

// Point lists for motion paths: Bezier curves sampled in equal parameter steps, and spirals.
class BezierUtils {
 public:
  // The cubic point u³·p0 + 3u²t·p1 + 3ut²·p2 + t³·p3 (u = 1 − t).
  static glm::vec3 CalculateCubicBezierPoint(float t, const glm::vec3& p0, const glm::vec3& p1,
                                             const glm::vec3& p2, const glm::vec3& p3);
  // The quadratic point u²·p0 + 2ut·p1 + t²·p2.
  static glm::vec3 CalculateCubicBezierPoint(float t, const glm::vec3& p0, const glm::vec3& p1,
                                             const glm::vec3& p2);

  // segmentNum points at t = 1/segmentNum … 1: the start point is left out, the end point is last.
  static std::vector<glm::vec3> GetBeizerList(const glm::vec3& startPoint, const glm::vec3& controlPoint,
                                              const glm::vec3& endPoint, int segmentNum);
  static std::vector<glm::vec3> GetBeizerList(const glm::vec3& startPoint, const glm::vec3& controlPoint,
                                              const glm::vec3& controlPoint2, const glm::vec3& endPoint,
                                              int segmentNum);

  // num points i·radius from the origin at angle i/10·π, at the z of center (its x and y are not used).
  static std::vector<glm::vec3> ArchimedesCurve(const glm::vec3& center, int num, float radius);
  // Spirals of `points` points over `circles` turns about centre, in the z = 0 plane: radius a + θ·b, or
  // a·e^(b·θ).
  static std::vector<glm::vec3> GenerateArchimedeanSpirals(int points, const glm::vec3& centre, int circles,
                                                           float a, float b);
  static std::vector<glm::vec3> GenerateLogarithmicSpirals(int points, const glm::vec3& centre, int circles,
                                                           float a, float b);

  // s points that each turn 2° about the up axis from the last, around _center; from the fourth on they
  // collapse onto _center.
  static std::vector<glm::vec3> ss(int s, const glm::vec3& _surround, const glm::vec3& _center);
};

}  // namespace VexoGames::Utils
