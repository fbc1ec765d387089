/*
 * Owns the Bullet world, decides which pairs may collide, and runs the fixed step. PairFilter
 * combines the motion state of both bodies with the layer masks that IgnoreLayerCollision edits.
 * Settings such as gravity and sleep thresholds are stored for later bodies and also applied to
 * existing ones. FixedStep ties the parts together.
 */
#include "engine/physics/PhysicsModule.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsMath.h"

namespace engine {

namespace {

using physics_detail::ToBt;

}  // namespace

bool PhysicsModule::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Called for every overlap the broadphase finds, every step: read only the collision objects, whose user
  // index holds the layer (query objects keep Bullet's -1).
  const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (a->getUserIndex() < 0 || b->getUserIndex() < 0)
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0;
  // Something must move: static and kinematic bodies meet each other only through a trigger.
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
    // A kinematic trigger can therefore meet a static body, while a static trigger and a static
    // body are rejected.
    const bool trigger = !a->hasContactResponse() || !b->hasContactResponse();
    const bool moving = a->isKinematicObject() || b->isKinematicObject();
    if (!trigger || !moving) return false;
  }
  return module_.LayersCollide(a->getUserIndex(), b->getUserIndex());
}

PhysicsModule::PhysicsModule() {
  configuration_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(configuration_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     configuration_.get());
  world_->setGravity(ToBt(gravity_));
  // Sleeping and static bodies keep their bounds; a teleport updates them explicitly.
  world_->setForceUpdateAllAabbs(false);
  world_->getPairCache()->setOverlapFilterCallback(&filter_);
  layerMasks_.fill(~0u);
  // This is a Bullet global, so it applies to every world in the process.
  gDeactivationTime = 0.5f;
  querySphere_ = std::make_unique<btSphereShape>(1.0f);
  queryObject_ = std::make_unique<btCollisionObject>();
  queryObject_->setCollisionShape(querySphere_.get());
  previous_.reserve(256);
  current_.reserve(256);
}

// Bodies leave the world while both still exist, and the world goes before the bodies it pointed
// to. Colliders and Rigidbodies can outlive the module, so their pointers into it are cleared.
PhysicsModule::~PhysicsModule() {
  for (auto& body : bodies_) RemoveFromWorld(*body);
  for (auto& body : bodies_) {
    for (auto& s : body->shapes)
      if (Collider* c = s->collider.get()) c->shape_ = nullptr;
    if (Rigidbody* rb = body->rigidbody.get()) rb->body_ = nullptr;
  }
  world_.reset();
  bodies_.clear();
}

PhysicsModule& PhysicsModule::Of(Engine& engine) {
  if (auto* module = engine.GetModule<PhysicsModule>()) return *module;
  return engine.AddModule<PhysicsModule>();
}

PhysicsModule& PhysicsModule::Current() {
  return Of(Engine::Current());
}

PhysicsModule::Body* PhysicsModule::Find(int ownerId) const {
  const auto it = byOwner_.find(ownerId);
  return it == byOwner_.end() ? nullptr : it->second;
}

void PhysicsModule::SetGravity(const glm::vec3& g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  // Bullet only updates awake bodies; sleeping ones must fall the same way once woken.
  for (auto& b : bodies_)
    if (b->dynamic && !(b->object->getFlags() & BT_DISABLE_WORLD_GRAVITY)) b->object->setGravity(ToBt(g));
}

// Both masks change together, so the order of the layers does not matter: ignoring 2 and 5 clears
// bit 5 of mask 2 and bit 2 of mask 5. During a dispatch Flush does nothing, and proxiesStale_
// keeps the refresh pending.
void PhysicsModule::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Debug::LogError(fmt::format("Layer numbers must be between 0 and 31 (got {0} and {1})", a, b));
    return;
  }
  const bool was = !LayersCollide(a, b);
  if (was == ignore) return;
  if (ignore) {
    layerMasks_[a] &= ~(1u << b);
    layerMasks_[b] &= ~(1u << a);
  } else {
    layerMasks_[a] |= 1u << b;
    layerMasks_[b] |= 1u << a;
  }
  proxiesStale_ = true;
  Flush();
}

void PhysicsModule::SetSleepThresholds(float linear, float angular, float seconds) {
  linearSleep_ = std::max(linear, 0.0f);
  angularSleep_ = std::max(angular, 0.0f);
  gDeactivationTime = std::max(seconds, 0.0f);
  for (auto& b : bodies_) b->object->setSleepingThresholds(linearSleep_, angularSleep_);
}

// The order matters: queued changes and moved transforms must reach Bullet before it steps, and
// poses are written back before callbacks run, so they see the new positions. The last Flush
// applies what the callbacks marked dirty.
void PhysicsModule::FixedStep(float dt) {
  Flush();
  SyncBodiesFromTransforms();
  world_->stepSimulation(dt, 0);  // exactly one Bullet step per fixed step
  WriteBackPoses();
  DispatchContacts();
  Flush();
}

}  // namespace engine
