/*
 * Places a projector in the world and answers where its picture falls. Waking puts it in the
 * registry, from which the frame builder takes the active ones. The builder uses the two box tests
 * to choose receivers and passes the matrix on with each painted draw. All three calculations
 * build the same pose from position and rotation, leaving out scale, and must agree on it.
 */
#include "engine/render/Projector.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace engine {

void Projector::Awake() {
  Registry<Projector>::Add(*this);
}

glm::mat4 Projector::worldToProjectorClip() const {
  const Transform& t = transform();
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  const glm::mat4 view = glm::inverse(pose);
  // Keeps the divisions below finite when the near and far planes coincide.
  const float depth = std::max(farClipPlane - nearClipPlane, 1e-4f);
  glm::mat4 p(0.0f);  // column-major: p[column][row]
  if (orthographic) {
    const float h = std::max(orthographicSize, 1e-4f);
    p[0][0] = 1.0f / (h * aspectRatio);
    p[1][1] = 1.0f / h;
    p[2][2] = 1.0f / depth;
    p[3][2] = -nearClipPlane / depth;
    p[3][3] = 1.0f;
  } else {
    const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
    p[0][0] = 1.0f / (tanHalf * aspectRatio);
    p[1][1] = 1.0f / tanHalf;
    p[2][2] = 1.0f / depth;
    // Together with the line above this gives (z - near) / depth: with near 1 and far 5, a point
    // at z = 3 gets 0.5. The value is linear because it is not to be divided by w.
    p[3][2] = -nearClipPlane / depth;
    p[2][3] = 1.0f;  // w = distance along the axis
  }
  return p * view;
}

bool Projector::Overlaps(const Bounds& world) const {
  const Transform& t = transform();
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  const Bounds local = world.Transformed(glm::inverse(pose));
  float hy = orthographicSize;
  // A perspective frustum is tested as a box as wide as its far end. With 90 degrees and far 10
  // the half height is 10 even at z = 1, where the picture reaches just 1, so the answer may be
  // yes for a box beside the frustum.
  if (!orthographic) hy = farClipPlane * std::tan(glm::radians(fieldOfView) * 0.5f);
  const float hx = hy * aspectRatio;
  const Bounds box = Bounds::FromMinMax({-hx, -hy, nearClipPlane}, {hx, hy, farClipPlane});
  return box.Intersects(local);
}

Bounds Projector::frustumBounds() const {
  const Transform& t = transform();
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // Starts from a point inside the frustum, so the box doesn't stretch to the world origin.
  Bounds b{glm::vec3(pose * glm::vec4(0, 0, nearClipPlane, 1)), glm::vec3(0.0f)};
  for (float z : {nearClipPlane, farClipPlane}) {
    float hy = orthographicSize;
    if (!orthographic) hy = z * std::tan(glm::radians(fieldOfView) * 0.5f);
    const float hx = hy * aspectRatio;
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) b.Encapsulate(glm::vec3(pose * glm::vec4(sx * hx, sy * hy, z, 1)));
  }
  return b;
}

}  // namespace engine
