/*
 * Tests point sets against the unit box by signed distance to its face planes.
 */
#include "game/board/CollisionChecker.h"

#include <algorithm>

namespace CollisionChecker {

bool CheckCollision(const Plane& plane, std::span<const glm::vec3> points) {
  return std::any_of(points.begin(), points.end(),
                     [&plane](glm::vec3 p) { return !(plane.GetDistanceToPoint(p) > 0.0f); });
}

bool CheckCollision(std::span<const glm::vec3> points) {
  // A point at x = 0.5 has distance 0 to leftPlane and so counts as outside; an empty set passes.
  for (const Plane* plane : {&frontPlane, &backPlane, &upPlane, &downPlane, &leftPlane, &rightPlane})
    if (CheckCollision(*plane, points)) return false;
  return true;
}

}  // namespace CollisionChecker
