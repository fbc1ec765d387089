/*
 * Keeps a tree of poses: the local position, rotation and scale are the stored truth, and world
 * matrices and rotation are computed from the parent chain on first read. Setters in world space
 * convert into the parent's space, store the local value and then call Changed(), which drops
 * stale caches here and below. Changes of the tree also put a fresh stamp on the root, so each
 * edit of parent_ or children_ has to be paired with NoteLayoutChange().
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace engine {
namespace {

float wrapDegrees(float d) {
  float r = std::fmod(d, 360.0f);
  if (r < 0) r += 360.0f;
  // Tiny negative angles land just under 360 after the wrap; snapping them to 0 keeps the result
  // in [0, 360). For example, -90 gives 270, but -0.00001 gives 0.
  if (r >= 360.0f - 1e-4f) r = 0.0f;
  return r;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& d) {
  const glm::vec3 r = glm::radians(d);
  // Quaternion products apply right to left, so z acts first. QuatToEuler relies on this exact
  // order.
  return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
         glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 QuatToEuler(const glm::quat& q) {
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
  // Rounding can push the sine slightly past 1, where asin would return NaN.
  const float sx = std::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx), y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // With x within about 0.3 degrees of +90 or -90, y and z turn about the same axis and cannot
    // be told apart, so y takes the whole turn. At x = 90, y = 30 and z = 10 read back as y = 20,
    // z = 0.
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0.0f;
  }
  return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Transform::~Transform() {
  // Stamps the root while parent_ still leads to it; the children are then detached, not deleted.
  NoteLayoutChange();
  if (parent_) std::erase(parent_->children_, this);
  for (Transform* child : children_) {
    // Each child becomes a root, so it needs a stamp of its own. It keeps its local pose, which
    // now counts as its world pose, hence Changed().
    child->parent_ = nullptr;
    child->NoteLayoutChange();
    child->Changed();
  }
}

std::uint64_t Transform::layoutStamp() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t->layoutStamp_;
}

void Transform::NoteLayoutChange() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  t->layoutStamp_ = ++lastLayoutStamp_;
}

// Calls Changed() on the children, which recurses only into those that hold a cache.
void Transform::Forget() {
  ++poseChanges_;
  cached_ = 0;
  for (Transform* child : children_) child->Changed();
}

const glm::mat4& Transform::localToWorldMatrix() const {
  if (!(cached_ & kWorld)) {
    const glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                            glm::scale(glm::mat4(1.0f), localScale_);
    // Asking the parent first also fills its cache, which keeps the rule that a cache held here is
    // held above as well.
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    cached_ |= kWorld;
  }
  return world_;
}

const glm::mat4& Transform::worldToLocalMatrix() const {
  if (!(cached_ & kInverse)) {
    inverse_ = glm::inverse(localToWorldMatrix());
    cached_ |= kInverse;
  }
  return inverse_;
}

glm::vec3 Transform::position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
  if (!(cached_ & kRotation)) {
    // Normalizing at each level stops rounding errors from growing down a deep chain.
    rotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
    cached_ |= kRotation;
  }
  return rotation_;
}

glm::vec3 Transform::lossyScale() const {
  // Multiplies scales axis by axis and ignores rotation, so it is only approximate under a rotated
  // parent with uneven scale.
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  Changed();
}

void Transform::SetRotation(const glm::quat& q) {
  localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : glm::normalize(q);
  Changed();
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
  return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
  return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::Rotate(const glm::vec3& axis, float degrees, Space space) {
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * turn);
  else
    SetRotation(turn * rotation());
}

void Transform::Rotate(const glm::vec3& euler, Space space) {
  const glm::quat turn = EulerToQuat(euler);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * turn);
  else
    SetRotation(turn * rotation());
}

void Transform::Translate(const glm::vec3& offset, Space space) {
  // The offset is turned by the rotation but not scaled: moving by (0, 0, 1) covers one world unit
  // whatever the scale.
  if (space == Space::Self)
    SetPosition(position() + TransformDirection(offset));
  else
    SetPosition(position() + offset);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Refuses a parent from this transform's own subtree, since a cycle would make the walks to the
  // root endless.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
  // The world pose must be read before the links change, as it depends on the old parent.
  const glm::vec3 worldPos = position();
  const glm::quat worldRot = rotation();
  const glm::vec3 worldScale = lossyScale();
  // Both the tree it leaves and the one it joins change.
  NoteLayoutChange();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  NoteLayoutChange();
  // Even when the local pose is kept, the caches were computed under the old parent.
  Forget();
  if (worldPositionStays) {
    SetPosition(worldPos);
    SetRotation(worldRot);
    const glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
    // Divides by the size of the parent's scale and puts its sign back, with a floor against
    // division by zero. World scale 2 under a parent of -4 gives -0.5.
    localScale_ = worldScale / glm::max(glm::abs(parentScale), glm::vec3(1e-6f)) * glm::sign(parentScale);
    Changed();
  }
  gameObject().RefreshActiveInHierarchy();
}

Transform* Transform::Find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (Transform* child : children_) {
    if (child->gameObject().name() != head) continue;
    if (slash == std::string_view::npos) return child;
    // A failed branch does not end the search: if two children are named "a" and only the second
    // has "b", "a/b" is still found.
    if (Transform* found = child->Find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

bool Transform::IsChildOf(const Transform& other) const {
  // Starts at this transform, so it counts as a child of itself.
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

int Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetAsLastSibling() {
  if (!parent_) return;
  // Sibling order matters to layouts but not to poses, so only the stamp changes and the caches
  // stay.
  NoteLayoutChange();
  std::erase(parent_->children_, this);
  parent_->children_.push_back(this);
}

}  // namespace engine
