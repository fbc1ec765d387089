#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"

namespace engine {

enum class Space { Self, World };

// Quaternion of Euler angles in degrees, applied z, then x, then y.
glm::quat EulerToQuat(const glm::vec3& degrees);
// Euler angles in degrees (each in [0, 360)) of a rotation, in the same convention.
glm::vec3 QuatToEuler(const glm::quat& rotation);

class Transform : public Component {
 public:
  Transform() = default;
  ~Transform() override;

  glm::vec3 localPosition() const { return localPosition_; }
  glm::quat localRotation() const { return localRotation_; }
  glm::vec3 localScale() const { return localScale_; }
  glm::vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
  void SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Changed();
  }
  void SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    Changed();
  }
  void SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Changed();
  }
  void SetLocalEulerAngles(const glm::vec3& e) {
    localRotation_ = EulerToQuat(e);
    Changed();
  }

  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 eulerAngles() const { return QuatToEuler(rotation()); }
  glm::vec3 lossyScale() const;
  void SetPosition(const glm::vec3& p);
  void SetRotation(const glm::quat& q);
  void SetEulerAngles(const glm::vec3& e) { SetRotation(EulerToQuat(e)); }

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

  const glm::mat4& localToWorldMatrix() const;
  const glm::mat4& worldToLocalMatrix() const;
  glm::vec3 TransformPoint(const glm::vec3& p) const;
  glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
  glm::vec3 TransformDirection(const glm::vec3& d) const { return rotation() * d; }

  void Rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
  void Rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
  void Translate(const glm::vec3& offset, Space space = Space::Self);

  Transform* parent() const { return parent_; }
  // With worldPositionStays the world pose is kept; otherwise the local pose is kept.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const { return children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  // A direct child by name, or a path "a/b/c".
  Transform* Find(std::string_view path) const;
  Transform& root();
  bool IsChildOf(const Transform& other) const;
  int GetSiblingIndex() const;
  void SetAsLastSibling();

  // An interface layout reads the poses and the tree of the transforms it places, and marks them. Each root
  // keeps a stamp of the last change under it to what a layout reads: moves of marked transforms, and every
  // change of the tree, of an object's activity or of its components. A layout can skip its work while its
  // root's stamp stays, whatever changes under other roots (balls come and go every few frames). Stamps come
  // from one sequence, so a transform that becomes a root never shows a stamp some layout already saw.
  void MarkLaidOut() { laidOut_ = true; }
  std::uint64_t layoutStamp() const;
  void NoteLayoutChange();

  // Counts the moves this transform is told of: its own, and those above it while it keeps a world pose.
  // After reading rotation() (which keeps one here and above), an unchanged count means that neither this
  // transform nor any above it has moved since.
  std::uint32_t poseChanges() const { return poseChanges_; }

 private:
  // World poses are read far more often than they change (every ball, every frame, up the parent chain), so
  // each is kept until this transform or one above it moves. Stale caches of this and everything below.
  void Changed() {
    ++poseChanges_;
    if (laidOut_) NoteLayoutChange();
    if (cached_) Forget();
  }
  void Forget();
  enum Cache : unsigned { kWorld = 1, kInverse = 2, kRotation = 4 };

  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localScale_{1.0f};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // Which of the world pose's caches hold. Computing one below computes the same one above it first, so
  // where none holds, none holds anywhere below either, and forgetting stops there.
  mutable unsigned cached_ = 0;
  std::uint32_t poseChanges_ = 0;
  bool laidOut_ = false;
  std::uint64_t layoutStamp_ = 0;  // read at roots only
  static inline std::uint64_t lastLayoutStamp_ = 0;
  mutable glm::mat4 world_{1.0f}, inverse_{1.0f};
  mutable glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
