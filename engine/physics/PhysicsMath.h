#pragma once
// Conversions between glm and Bullet, and the world pose of a transform computed in one walk up the tree.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const glm::vec3& v) {
  return {v.x, v.y, v.z};
}
inline glm::vec3 ToGlm(const btVector3& v) {
  return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const glm::quat& q) {
  return {q.x, q.y, q.z, q.w};
}
inline glm::quat ToGlm(const btQuaternion& q) {
  return {q.w(), q.x(), q.y(), q.z()};
}

struct WorldPose {
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 scale;
};

// Position, rotation and lossy scale without building matrices; compared only with poses made the same way.
inline WorldPose PoseOf(const Transform& t) {
  const Transform* parent = t.parent();
  if (!parent) return {t.localPosition(), t.localRotation(), t.localScale()};
  const WorldPose p = PoseOf(*parent);
  return {p.position + p.rotation * (p.scale * t.localPosition()),
          glm::normalize(p.rotation * t.localRotation()), p.scale * t.localScale()};
}

inline void SetWorldPose(Transform& t, const glm::vec3& position, const glm::quat& rotation) {
  const Transform* parent = t.parent();
  if (!parent) {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    return;
  }
  const WorldPose p = PoseOf(*parent);
  const glm::quat inverse = glm::inverse(p.rotation);
  glm::vec3 scale = p.scale;
  for (int i = 0; i < 3; ++i)
    if (std::abs(scale[i]) < 1e-12f) scale[i] = 1.0f;
  t.SetLocalPosition((inverse * (position - p.position)) / scale);
  t.SetLocalRotation(inverse * rotation);
}

}  // namespace engine::physics_detail
