/*
 * Keeps an axis-aligned box as centre and half size, and derives its corners whenever it is grown
 * or tested.
 */
#pragma once
#include <algorithm>
#include <limits>

#include <glm/glm.hpp>

namespace engine {

// An axis-aligned box.
struct Bounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size

  static Bounds FromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
  // A default box is a point at the origin, so growing one keeps the origin inside.
  void Encapsulate(const glm::vec3& p) { *this = FromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void Encapsulate(const Bounds& b) {
    *this = FromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
  }
  bool Contains(const glm::vec3& p) const {
    return glm::all(glm::lessThanEqual(min(), p)) && glm::all(glm::lessThanEqual(p, max()));
  }
  // Boxes that only touch count as intersecting.
  bool Intersects(const Bounds& b) const {
    return glm::all(glm::lessThanEqual(min(), b.max())) && glm::all(glm::lessThanEqual(b.min(), max()));
  }
  // The box around this box carried by an affine matrix.
  Bounds Transformed(const glm::mat4& m) const {
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    glm::vec3 e(0.0f);
    // Absolute values add up the farthest reach of any corner on each axis. A unit-extent box
    // turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * extents[j];
    return {c, e};
  }
};

}  // namespace engine
