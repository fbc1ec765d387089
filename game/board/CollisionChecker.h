#pragma once
#include <span>

#include <glm/glm.hpp>

// Point sets against the unit box centred on the origin, one face plane at a time.
namespace CollisionChecker {

struct Plane {
  glm::vec3 normal;
  float distance;
  float GetDistanceToPoint(glm::vec3 p) const { return glm::dot(normal, p) + distance; }
};

inline constexpr Plane frontPlane{{0.0f, 0.0f, 1.0f}, 0.5f};
inline constexpr Plane backPlane{{0.0f, 0.0f, -1.0f}, 0.5f};
inline constexpr Plane upPlane{{0.0f, 1.0f, 0.0f}, 0.5f};
inline constexpr Plane downPlane{{0.0f, -1.0f, 0.0f}, 0.5f};
inline constexpr Plane leftPlane{{-1.0f, 0.0f, 0.0f}, 0.5f};
inline constexpr Plane rightPlane{{1.0f, 0.0f, 0.0f}, 0.5f};

// True when some point is not strictly on the plane's positive side.
bool CheckCollision(const Plane& plane, std::span<const glm::vec3> points);
// True when every point lies strictly inside the box: |x|, |y|, |z| < 0.5.
bool CheckCollision(std::span<const glm::vec3> points);

}  // namespace CollisionChecker
