#pragma once
// Conversions between glm and Bullet, and the world pose of a transform computed in one walk up the tree.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <optional>

#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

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

// Bullet's per-axis factors for a body's freeze constraints: 0 on a frozen axis.
inline btVector3 LinearFactorOf(std::uint32_t c) {
  return {c & kFreezePositionX ? 0.0f : 1.0f, c & kFreezePositionY ? 0.0f : 1.0f,
          c & kFreezePositionZ ? 0.0f : 1.0f};
}
inline btVector3 AngularFactorOf(std::uint32_t c) {
  return {c & kFreezeRotationX ? 0.0f : 1.0f, c & kFreezeRotationY ? 0.0f : 1.0f,
          c & kFreezeRotationZ ? 0.0f : 1.0f};
}

struct WorldPose {
  glm::vec3 position;
  glm::quat rotation;
  glm::vec3 scale;
};

// The pose of a transform whose parent's pose is known.
inline WorldPose PoseUnder(const WorldPose& p, const Transform& t) {
  return {p.position + p.rotation * (p.scale * t.localPosition()),
          glm::normalize(p.rotation * t.localRotation()), p.scale * t.localScale()};
}

// Position, rotation and lossy scale without building matrices; compared only with poses made the same way.
inline WorldPose PoseOf(const Transform& t) {
  const Transform* parent = t.parent();
  if (!parent) return {t.localPosition(), t.localRotation(), t.localScale()};
  return PoseUnder(PoseOf(*parent), t);
}

// What setting a world pose under a parent needs of the parent's pose: its inverse rotation and a scale that
// can be divided by.
struct ParentFrame {
  explicit ParentFrame(const WorldPose& p)
      : position(p.position), inverse(glm::inverse(p.rotation)), scale(p.scale) {
    for (int i = 0; i < 3; ++i)
      if (std::abs(scale[i]) < 1e-12f) scale[i] = 1.0f;
  }
  glm::vec3 position;
  glm::quat inverse;
  glm::vec3 scale;
};

inline void SetWorldPoseUnder(Transform& t, const ParentFrame& p, const glm::vec3& position,
                              const glm::quat& rotation) {
  t.SetLocalPosition((p.inverse * (position - p.position)) / p.scale);
  t.SetLocalRotation(p.inverse * rotation);
}

inline void SetWorldPose(Transform& t, const glm::vec3& position, const glm::quat& rotation) {
  const Transform* parent = t.parent();
  if (!parent) {
    t.SetLocalPosition(position);
    t.SetLocalRotation(rotation);
    return;
  }
  SetWorldPoseUnder(t, ParentFrame(PoseOf(*parent)), position, rotation);
}

// Poses of many transforms in one pass, most of them under the same parent (the balls): the parent's pose is
// walked up once while it stays the same. The same arithmetic as PoseOf, so the same results.
class PoseWalk {
 public:
  WorldPose Of(const Transform& t) {
    const Transform* parent = t.parent();
    if (!parent) return {t.localPosition(), t.localRotation(), t.localScale()};
    return PoseUnder(ParentPose(*parent), t);
  }
  void SetWorld(Transform& t, const glm::vec3& position, const glm::quat& rotation) {
    const Transform* parent = t.parent();
    if (!parent) {
      t.SetLocalPosition(position);
      t.SetLocalRotation(rotation);
    } else {
      ParentPose(*parent);
      if (!frame_) frame_.emplace(pose_);
      SetWorldPoseUnder(t, *frame_, position, rotation);
    }
    // A transform that was moved may be above the remembered parent.
    for (const Transform* a = parent_; a; a = a->parent())
      if (a == &t) {
        parent_ = nullptr;
        break;
      }
  }

 private:
  const WorldPose& ParentPose(const Transform& parent) {
    if (&parent != parent_) {
      pose_ = PoseOf(parent);
      parent_ = &parent;
      frame_.reset();
    }
    return pose_;
  }
  const Transform* parent_ = nullptr;
  WorldPose pose_{};
  std::optional<ParentFrame> frame_;  // of pose_, made on the first write under it
};

}  // namespace engine::physics_detail
