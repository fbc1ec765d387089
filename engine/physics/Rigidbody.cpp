/*
 * Keeps the Rigidbody's settings in the component and passes them on to its Bullet body while it
 * has one. Mass, drag, gravity and constraints are stored even without a body, whereas velocities
 * and forces are dropped then. Most settings reach Bullet at once through ApplyDynamics; a
 * kinematic switch instead marks the object dirty and takes effect at a later flush.
 */
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsMath.h"
#include "engine/physics/PhysicsModule.h"

namespace engine {
namespace {

using physics_detail::AngularFactorOf;
using physics_detail::LinearFactorOf;
using physics_detail::ToBt;
using physics_detail::ToGlm;

// Only a body fully put to sleep counts; one that merely wants to deactivate is still awake.
bool Asleep(const btRigidBody& body) {
  return body.getActivationState() == ISLAND_SLEEPING;
}

}  // namespace

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

float Rigidbody::mass() const {
  return mass_;
}

void Rigidbody::SetMass(float mass) {
  // Bullet treats zero mass as immovable, and AddForce divides by this value, so it is kept above
  // zero.
  mass_ = std::max(mass, 1e-7f);
  if (body_) PhysicsModule::Of(gameObject().engine()).ApplyDynamics(*body_, *this);
}

bool Rigidbody::useGravity() const {
  return useGravity_;
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  if (body_) {
    PhysicsModule::Of(gameObject().engine()).ApplyDynamics(*body_, *this);
    // A sleeping body would not notice the changed gravity until something else woke it.
    body_->object->activate(true);
  }
}

bool Rigidbody::isKinematic() const {
  return isKinematic_;
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  // Setting the same value again must not stop a moving body.
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (!body_) return;
  // Both ways the body starts still; velocities set after this call survive the re-add.
  body_->object->setLinearVelocity(btVector3(0, 0, 0));
  body_->object->setAngularVelocity(btVector3(0, 0, 0));
  body_->object->clearForces();
  // Until the flush, isKinematic_ already has the new value while the Bullet body is still set up
  // the old way.
  PhysicsModule::Of(gameObject().engine()).MarkDirty(gameObject());
}

glm::vec3 Rigidbody::velocity() const {
  if (!body_ || isKinematic_ || Asleep(*body_->object)) return glm::vec3(0.0f);
  return ToGlm(body_->object->getLinearVelocity());
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!body_ || isKinematic_) return;
  // The factor removes motion along frozen axes: (1,2,3) with factor (1,0,1) becomes (1,0,3).
  body_->object->setLinearVelocity(ToBt(v) * LinearFactorOf(constraints_));
  // A zero velocity does not wake a sleeping body.
  if (v != glm::vec3(0.0f)) body_->object->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
  if (!body_ || isKinematic_ || Asleep(*body_->object)) return glm::vec3(0.0f);
  return ToGlm(body_->object->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!body_ || isKinematic_) return;
  body_->object->setAngularVelocity(ToBt(w) * AngularFactorOf(constraints_));
  if (w != glm::vec3(0.0f)) body_->object->activate(true);
}

std::uint32_t Rigidbody::constraints() const {
  return constraints_;
}

void Rigidbody::SetConstraints(std::uint32_t constraints) {
  constraints_ = constraints & kFreezeAll;
  if (!body_) return;
  PhysicsModule::Of(gameObject().engine()).ApplyDynamics(*body_, *this);
  btRigidBody& body = *body_->object;
  // Bullet's factors limit forces and impulses applied later, so speed the body already has along
  // a newly frozen axis is removed here.
  body.setLinearVelocity(body.getLinearVelocity() * LinearFactorOf(constraints_));
  body.setAngularVelocity(body.getAngularVelocity() * AngularFactorOf(constraints_));
}

float Rigidbody::drag() const {
  return drag_;
}

void Rigidbody::SetDrag(float drag) {
  // Negative drag would speed the body up instead of slowing it.
  drag_ = std::max(drag, 0.0f);
  if (body_) PhysicsModule::Of(gameObject().engine()).ApplyDynamics(*body_, *this);
}

float Rigidbody::angularDrag() const {
  return angularDrag_;
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  if (body_) PhysicsModule::Of(gameObject().engine()).ApplyDynamics(*body_, *this);
}

// Force and Acceleration add to the force used in the next step; Impulse and VelocityChange alter
// the velocity at once. For mass 2 and an input of 4, Force accelerates by 2 and Acceleration by
// 4, while Impulse adds a velocity of 2 and VelocityChange 4.
void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (!body_ || isKinematic_ || force == glm::vec3(0.0f)) return;
  btRigidBody& body = *body_->object;
  // The component's own mass: a body whose switch from kinematic is pending still has none in Bullet.
  const btVector3 factor = LinearFactorOf(constraints_);
  switch (mode) {
    case ForceMode::Force:
      body.applyCentralForce(ToBt(force));  // Bullet applies the linear factor itself
      break;
    case ForceMode::Acceleration:
      body.applyCentralForce(ToBt(force * mass_));
      break;
    case ForceMode::Impulse:
      // Setting the velocity directly bypasses Bullet's linear factor, so it is applied by hand.
      body.setLinearVelocity(body.getLinearVelocity() + ToBt(force / mass_) * factor);
      break;
    case ForceMode::VelocityChange:
      body.setLinearVelocity(body.getLinearVelocity() + ToBt(force) * factor);
      break;
  }
  body.activate(true);
}

bool Rigidbody::IsSleeping() const {
  return body_ && Asleep(*body_->object);
}

void Rigidbody::WakeUp() {
  if (body_) body_->object->activate(true);
}

void Rigidbody::Sleep() {
  if (!body_) return;
  // Without this, the old motion would resume as soon as the body was woken.
  body_->object->setLinearVelocity(btVector3(0, 0, 0));
  body_->object->setAngularVelocity(btVector3(0, 0, 0));
  body_->object->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::Awake() {}

void Rigidbody::OnEnable() {
  PhysicsModule::Of(gameObject().engine()).AttachRigidbody(*this);
}

void Rigidbody::OnDisable() {
  PhysicsModule::Of(gameObject().engine()).DetachRigidbody(*this);
}

// Detaches here as well as in OnDisable, so DetachRigidbody has to accept a component that is
// already detached.
void Rigidbody::OnDestroy() {
  PhysicsModule::Of(gameObject().engine()).DetachRigidbody(*this);
}

}  // namespace engine
