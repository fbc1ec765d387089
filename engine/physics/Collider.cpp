/*
 * Stores collider settings and tells the physics module when an object needs updating. Setters
 * change fields and go through ShapeChanged, while enabling, disabling and destroying mark the
 * object directly; both paths end in MarkDirty on the module of the object's own engine.
 */
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {

Collider::~Collider() = default;

void Collider::SetIsTrigger(bool trigger) {
  // Setting the same value again returns early, so the object is not marked for nothing.
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicMaterial& m) {
  material_ = m;
  ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
  // A disabled Rigidbody counts as none, so the result can be null although the component is
  // there.
  auto* rb = gameObject().GetComponent<Rigidbody>();
  return rb && rb->enabled() ? rb : nullptr;
}

void Collider::OnEnable() {
  // The object is marked, not this collider, as shapes belong to the body of the whole object.
  PhysicsModule::Of(gameObject().engine()).MarkDirty(gameObject());
}

void Collider::OnDisable() {
  PhysicsModule::Of(gameObject().engine()).MarkDirty(gameObject());
}

void Collider::OnDestroy() {
  PhysicsModule::Of(gameObject().engine()).MarkDirty(gameObject());
}

void Collider::ShapeChanged() {
  if (!shape_ || !isActiveAndEnabled()) return;  // not in a body: the next OnEnable builds it
  PhysicsModule::Of(gameObject().engine()).MarkDirty(gameObject());
}

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void SphereCollider::SetCenter(const glm::vec3& c) {
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& s) {
  size_ = s;
  ShapeChanged();
}

void BoxCollider::SetCenter(const glm::vec3& c) {
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  direction_ = axis;
  ShapeChanged();
}

void CapsuleCollider::SetCenter(const glm::vec3& c) {
  center_ = c;
  ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  // Raised even when the new points equal the old ones; SetConvex leaves it alone, since it
  // changes neither list.
  ++meshVersion_;
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  if (convex == convex_) return;
  convex_ = convex;
  ShapeChanged();
}

Transform& Collision::transform() const {
  // gameObject must be set first: it is null by default and is not checked here.
  return gameObject->transform();
}

}  // namespace engine
