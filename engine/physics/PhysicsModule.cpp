#include "engine/physics/PhysicsModule.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsMath.h"

namespace engine {
namespace {

using physics_detail::PoseOf;
using physics_detail::ToBt;
using physics_detail::ToGlm;
using physics_detail::WorldPose;

PhysicsModule::Body* BodyOf(const btCollisionObject* object) {
  return static_cast<PhysicsModule::Body*>(object->getUserPointer());
}

float MaxAbs(const glm::vec3& v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

btVector3 LinearFactor(std::uint32_t c) {
  return {c & kFreezePositionX ? 0.0f : 1.0f, c & kFreezePositionY ? 0.0f : 1.0f,
          c & kFreezePositionZ ? 0.0f : 1.0f};
}

btVector3 AngularFactor(std::uint32_t c) {
  return {c & kFreezeRotationX ? 0.0f : 1.0f, c & kFreezeRotationY ? 0.0f : 1.0f,
          c & kFreezeRotationZ ? 0.0f : 1.0f};
}

// Unity-style drag (a rate per second) as Bullet's damping (the fraction lost per second).
float DampingOf(float drag) {
  return 1.0f - std::exp(-std::max(drag, 0.0f));
}

bool HasRigidbodyAbove(const GameObject& object) {
  for (Transform* t = object.transform().parent(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->enabled()) return true;
  return false;
}

std::shared_ptr<TriangleMeshData> BuildTriangleMesh(const MeshCollider& mesh, std::uint32_t version) {
  const auto& vertices = mesh.vertices();
  const auto& indices = mesh.indices();
  if (vertices.empty() || indices.size() < 3 || indices.size() % 3 != 0) return nullptr;
  for (std::uint32_t i : indices)
    if (i >= vertices.size()) return nullptr;
  auto data = std::make_shared<TriangleMeshData>();
  data->version = version;
  data->vertices.reserve(vertices.size() * 3);
  for (const glm::vec3& v : vertices) data->vertices.insert(data->vertices.end(), {v.x, v.y, v.z});
  data->indices.assign(indices.begin(), indices.end());
  data->arrays = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(indices.size() / 3), data->indices.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(vertices.size()), data->vertices.data(), 3 * static_cast<int>(sizeof(float)));
  data->tree = std::make_unique<btBvhTriangleMeshShape>(data->arrays.get(), true);
  return data;
}

// Builds the Bullet shape of one collider at the object's lossy scale.
void BuildShape(Collider::Shape& s, Collider& c, const glm::vec3& scale, bool dynamic) {
  const glm::vec3 a = glm::abs(scale);
  s.trigger = c.isTrigger();
  s.inner.reset();
  s.centre = glm::vec3(0.0f);
  if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) {
    s.shape = std::make_unique<btSphereShape>(std::max(sphere->radius() * MaxAbs(a), 1e-4f));
    s.centre = sphere->center() * scale;
  } else if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
    s.shape = std::make_unique<btBoxShape>(ToBt(glm::max(box->size() * 0.5f * a, glm::vec3(1e-4f))));
    s.centre = box->center() * scale;
  } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(&c)) {
    const int axis = std::clamp(capsule->direction(), 0, 2);
    const float radial = std::max(a[(axis + 1) % 3], a[(axis + 2) % 3]);
    const float radius = std::max(capsule->radius() * radial, 1e-4f);
    const float cylinder = std::max(capsule->height() * a[axis] - 2.0f * radius, 0.0f);
    if (axis == 0)
      s.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
    else if (axis == 1)
      s.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
    else
      s.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    s.centre = capsule->center() * scale;
  } else if (auto* mesh = dynamic_cast<MeshCollider*>(&c)) {
    s.shape.reset();
    if (mesh->vertices().empty()) return;
    if (mesh->convex() || dynamic) {
      if (!mesh->convex())
        Debug::LogWarning(fmt::format("MeshCollider on '{0}' moves with a Rigidbody: using its convex hull",
                                      c.gameObject().name()));
      auto hull = std::make_unique<btConvexHullShape>();
      for (const glm::vec3& v : mesh->vertices()) hull->addPoint(ToBt(v), false);
      hull->recalcLocalAabb();
      hull->setLocalScaling(ToBt(a));
      s.shape = std::move(hull);
    } else {
      if (!s.mesh) {
        Debug::LogError(
            fmt::format("MeshCollider on '{0}' has an invalid triangle list", c.gameObject().name()));
        return;
      }
      s.shape = std::make_unique<btScaledBvhTriangleMeshShape>(s.mesh->tree.get(), ToBt(scale));
    }
  }
}

}  // namespace

Collider* Rigidbody::Body::ColliderAt(int child) const {
  if (shapes.empty()) return nullptr;
  if (child < 0 || child >= static_cast<int>(shapes.size())) child = 0;
  return shapes[child]->collider.get();
}

bool PhysicsModule::PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  // Called for every overlap the broadphase finds, every step: read only the collision objects, whose user
  // index holds the layer (query objects keep Bullet's -1).
  const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
  const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
  if (a->getUserIndex() < 0 || b->getUserIndex() < 0)
    return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) != 0;
  // Something must move: static and kinematic bodies meet each other only through a trigger.
  if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) {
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
  gDeactivationTime = 0.5f;
  querySphere_ = std::make_unique<btSphereShape>(1.0f);
  queryObject_ = std::make_unique<btCollisionObject>();
  queryObject_->setCollisionShape(querySphere_.get());
  previous_.reserve(256);
  current_.reserve(256);
}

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

PhysicsModule::Body& PhysicsModule::EnsureBody(GameObject& object) {
  if (Body* body = Find(object.GetInstanceID())) return *body;
  auto body = std::make_unique<Body>();
  body->gameObject = &object;
  body->transform = &object.transform();
  body->owner = &object;
  body->ownerId = object.GetInstanceID();
  body->serial = static_cast<std::uint32_t>(body->ownerId);
  body->index = bodies_.size();
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &body->empty);
  body->object = std::make_unique<btRigidBody>(info);
  body->bullet = body->object.get();
  body->object->setUserPointer(body.get());
  // The contact scan reads these from the collision object, which Bullet has just touched anyway.
  body->object->setUserIndex2(static_cast<int>(body->serial));
  body->object->setUserIndex3(0);  // 1 when the shape is a compound
  byOwner_[body->ownerId] = body.get();
  bodies_.push_back(std::move(body));
  return *bodies_.back();
}

void PhysicsModule::AttachRigidbody(Rigidbody& rb) {
  Body& body = EnsureBody(rb.gameObject());
  body.rigidbody = &rb;
  rb.body_ = &body;
  MarkDirty(rb.gameObject());
}

void PhysicsModule::DetachRigidbody(Rigidbody& rb) {
  rb.body_ = nullptr;
  MarkDirty(rb.gameObject());
}

void PhysicsModule::MarkDirty(GameObject& object) {
  ++epoch_;
  dirty_.emplace_back(&object);
  dirtyIds_.push_back(object.GetInstanceID());
}

void PhysicsModule::Flush() {
  if (dispatching_ || flushing_ || (dirty_.empty() && !proxiesStale_)) return;
  flushing_ = true;
  if (proxiesStale_) {
    proxiesStale_ = false;
    RefreshAllProxies();
  }
  for (std::size_t i = 0; i < dirty_.size(); ++i) {
    if (!dirtySeen_.insert(dirtyIds_[i]).second) continue;
    if (GameObject* object = dirty_[i].get())
      Rebuild(*object);
    else if (Body* body = Find(dirtyIds_[i]))
      DeleteBody(*body);
  }
  dirty_.clear();
  dirtyIds_.clear();
  dirtySeen_.clear();
  flushing_ = false;
}

void PhysicsModule::Rebuild(GameObject& object) {
  Body* existing = Find(object.GetInstanceID());
  colliders_.clear();
  Rigidbody* rb = nullptr;
  if (object.activeInHierarchy()) {
    for (const auto& c : object.components()) {
      if (auto* collider = dynamic_cast<Collider*>(c.get())) {
        if (collider->enabled()) colliders_.push_back(collider);
      } else if (auto* r = dynamic_cast<Rigidbody*>(c.get()); r && r->enabled() && !rb) {
        rb = r;
      }
    }
  }
  if (colliders_.empty() && !rb) {
    if (existing) DeleteBody(*existing);
    return;
  }
  Body& b = existing ? *existing : EnsureBody(object);
  RemoveFromWorld(b);
  b.rigidbody = rb;
  if (rb) rb->body_ = &b;
  b.kinematic = rb && rb->isKinematic_;
  b.dynamic = rb && !rb->isKinematic_;
  if (!rb && !existing && HasRigidbodyAbove(object))
    Debug::LogWarning(fmt::format(
        "Collider on '{0}' is static: colliders belong to a Rigidbody only on the Rigidbody's own object",
        object.name()));

  // Fresh shape entries; a static mesh keeps its tree unless SetMesh changed it.
  std::vector<std::unique_ptr<Collider::Shape>> old = std::move(b.shapes);
  b.shapes.clear();
  for (Collider* c : colliders_) {
    auto s = std::make_unique<Collider::Shape>();
    s->collider = c;
    s->body = &b;
    if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
      for (const auto& o : old)
        if (o->collider == c && o->mesh && o->mesh->version == mesh->meshVersion_) s->mesh = o->mesh;
      if (!s->mesh && !mesh->convex() && !b.dynamic) s->mesh = BuildTriangleMesh(*mesh, mesh->meshVersion_);
    }
    c->shape_ = s.get();
    b.shapes.push_back(std::move(s));
  }
  for (const auto& o : old)
    if (Collider* c = o->collider.get(); c && c->shape_ == o.get()) c->shape_ = nullptr;

  const WorldPose pose = PoseOf(object.transform());
  RebuildShapes(b, pose.scale);

  btRigidBody& body = *b.object;
  const btTransform transform(ToBt(pose.rotation), ToBt(pose.position));
  body.setWorldTransform(transform);
  body.setInterpolationWorldTransform(transform);
  b.lastPosition = pose.position;
  b.lastRotation = pose.rotation;

  b.trigger = !colliders_.empty() &&
              std::all_of(colliders_.begin(), colliders_.end(), [](Collider* c) { return c->isTrigger(); });
  if (b.dynamic) {
    ApplyDynamics(b, *rb);
  } else {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
  }
  int flags = body.getCollisionFlags() &
              ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                btCollisionObject::CF_NO_CONTACT_RESPONSE);
  if (b.kinematic)
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  else if (!b.dynamic)
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  if (b.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  body.setCollisionFlags(flags);

  // The material of the first solid collider (or the first one) stands for the whole body.
  const Collider* first = colliders_.empty() ? nullptr : colliders_.front();
  for (Collider* c : colliders_)
    if (!c->isTrigger()) {
      first = c;
      break;
    }
  const PhysicMaterial material = first ? first->material() : PhysicMaterial{};
  body.setFriction(material.friction);
  body.setRestitution(material.bounciness);
  body.setRollingFriction(material.rollingFriction);
  body.setSleepingThresholds(linearSleep_, angularSleep_);

  AddToWorld(b);
  if (b.dynamic || b.kinematic) body.activate(true);
}

void PhysicsModule::ApplyDynamics(Body& b, const Rigidbody& rb) {
  btRigidBody& body = *b.object;
  body.setLinearFactor(LinearFactor(rb.constraints_));
  body.setAngularFactor(AngularFactor(rb.constraints_));
  body.setDamping(DampingOf(rb.drag_), DampingOf(rb.angularDrag_));
  if (rb.useGravity_) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(ToBt(gravity_));
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(btVector3(0, 0, 0));
  }
  if (!b.dynamic) return;
  const float mass = std::max(rb.mass_, 1e-6f);
  btVector3 inertia(0, 0, 0);
  btCollisionShape* shape = body.getCollisionShape();
  if (shape == &b.empty)
    inertia = btVector3(1, 1, 1) * (0.1f * mass);
  else
    shape->calculateLocalInertia(mass, inertia);
  body.setMassProps(mass, inertia);
  body.updateInertiaTensor();
}

bool PhysicsModule::ResizeInPlace(Body& b, const glm::vec3& scale) {
  if (b.shapes.size() != 1 || b.compound) return false;
  Collider::Shape& s = *b.shapes.front();
  auto* sphere = dynamic_cast<SphereCollider*>(s.collider.get());
  if (!sphere || sphere->center() != glm::vec3(0.0f) || !s.shape ||
      s.shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE)
    return false;
  static_cast<btSphereShape*>(s.shape.get())
      ->setUnscaledRadius(std::max(sphere->radius() * MaxAbs(scale), 1e-4f));
  return true;
}

void PhysicsModule::RebuildShapes(Body& b, const glm::vec3& scale) {
  b.lastScale = scale;
  btRigidBody& body = *b.object;
  const bool still = !b.dynamic && !b.kinematic;
  if (b.inWorld && still) WakeAround(body);
  if (!ResizeInPlace(b, scale)) {
    for (auto& s : b.shapes)
      if (Collider* c = s->collider.get()) BuildShape(*s, *c, scale, b.dynamic);
    const bool single = b.shapes.size() == 1 && b.shapes[0]->shape && b.shapes[0]->centre == glm::vec3(0.0f);
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    btCollisionShape* shape = &b.empty;
    if (single) {
      shape = b.shapes[0]->shape.get();
    } else if (!b.shapes.empty()) {
      b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.shapes.size()));
      for (auto& s : b.shapes) {
        btCollisionShape* child = s->shape ? s->shape.get() : &b.empty;
        b.compound->addChildShape(btTransform(btQuaternion::getIdentity(), ToBt(s->centre)), child);
      }
      shape = b.compound.get();
    }
    body.setUserIndex3(b.compound ? 1 : 0);
    body.setCollisionShape(shape);
    // Pairs may hold algorithms made for the old shapes.
    if (b.inWorld && body.getBroadphaseHandle())
      world_->getPairCache()->cleanProxyFromPairs(body.getBroadphaseHandle(), dispatcher_.get());
  }
  if (b.inWorld) {
    world_->updateSingleAabb(&body);
    if (still) WakeAround(body);
    if (b.dynamic) {
      if (Rigidbody* rb = b.rigidbody.get()) ApplyDynamics(b, *rb);
      body.activate(true);
    }
  }
}

void PhysicsModule::AddToWorld(Body& b) {
  if (b.inWorld) return;
  b.layer = b.gameObject->layer() & 31;
  b.object->setUserIndex(b.layer);
  world_->addRigidBody(b.object.get(), 1, -1);
  b.inWorld = true;
}

void PhysicsModule::RemoveFromWorld(Body& b) {
  if (!b.inWorld) return;
  world_->removeRigidBody(b.object.get());
  b.inWorld = false;
}

void PhysicsModule::DeleteBody(Body& b) {
  RemoveFromWorld(b);
  // The pair ends silently: neither side hears an exit from a body that is gone.
  std::erase_if(previous_, [&](const Pair& p) { return p.a == &b || p.b == &b; });
  for (auto& s : b.shapes)
    if (Collider* c = s->collider.get(); c && c->shape_ == s.get()) c->shape_ = nullptr;
  if (Rigidbody* rb = b.rigidbody.get(); rb && rb->body_ == &b) rb->body_ = nullptr;
  byOwner_.erase(b.ownerId);
  const std::size_t index = b.index;
  if (index + 1 != bodies_.size()) {
    std::swap(bodies_[index], bodies_.back());
    bodies_[index]->index = index;
  }
  bodies_.pop_back();
}

void PhysicsModule::RefreshAllProxies() {
  for (auto& b : bodies_) {
    if (!b->inWorld) continue;
    world_->refreshBroadphaseProxy(b->object.get());
    if (b->dynamic) b->object->activate(true);
  }
}

void PhysicsModule::SetGravity(const glm::vec3& g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  // Bullet only updates awake bodies; sleeping ones must fall the same way once woken.
  for (auto& b : bodies_)
    if (b->dynamic && !(b->object->getFlags() & BT_DISABLE_WORLD_GRAVITY)) b->object->setGravity(ToBt(g));
}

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

void PhysicsModule::SyncBodiesFromTransforms() {
  physics_detail::PoseWalk poses;  // nothing here moves a transform
  for (auto& owned : bodies_) {
    Body& b = *owned;
    if (!b.inWorld) continue;
    btRigidBody& body = *b.bullet;
    const WorldPose pose = poses.Of(*b.transform);
    if (pose.scale != b.lastScale) RebuildShapes(b, pose.scale);
    if (pose.position != b.lastPosition || pose.rotation != b.lastRotation) {
      const btTransform transform(ToBt(pose.rotation), ToBt(pose.position));
      const bool still = !b.dynamic && !b.kinematic;
      if (still) WakeAround(body);  // what rested on it where it was
      body.setWorldTransform(transform);
      // A kinematic body keeps its previous pose so that Bullet derives its velocity from the move.
      if (!b.kinematic) body.setInterpolationWorldTransform(transform);
      world_->updateSingleAabb(&body);
      if (still)
        WakeAround(body);  // and what it moved into
      else
        body.activate(true);
      b.lastPosition = pose.position;
      b.lastRotation = pose.rotation;
    }
    if (const int layer = b.gameObject->layer() & 31; layer != b.layer) {
      b.layer = layer;
      body.setUserIndex(layer);
      world_->refreshBroadphaseProxy(&body);
      if (b.dynamic) body.activate(true);
    }
    if (b.dynamic) {
      b.startVelocity = body.getLinearVelocity();
      b.wasActive = body.isActive();
    }
  }
}

void PhysicsModule::WakeAround(const btCollisionObject& moved) {
  // Bullet leaves bodies asleep on a static body that is moved or resized; they must follow its surface.
  struct Waker : btBroadphaseAabbCallback {
    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!object->isStaticOrKinematicObject()) object->activate(true);
      return true;
    }
  } waker;
  btVector3 min, max;
  moved.getCollisionShape()->getAabb(moved.getWorldTransform(), min, max);
  const btVector3 slack(0.05f, 0.05f, 0.05f);
  broadphase_->aabbTest(min - slack, max + slack, waker);
}

void PhysicsModule::WriteBackPoses() {
  physics_detail::PoseWalk poses;
  for (auto& owned : bodies_) {
    Body& b = *owned;
    if (!b.inWorld || !b.dynamic) continue;
    if (!b.wasActive && !b.bullet->isActive()) continue;
    const btTransform& transform = b.bullet->getWorldTransform();
    poses.SetWorld(*b.transform, ToGlm(transform.getOrigin()), ToGlm(transform.getRotation()));
    const WorldPose pose = poses.Of(*b.transform);
    b.lastPosition = pose.position;
    b.lastRotation = pose.rotation;
  }
}

void PhysicsModule::FixedStep(float dt) {
  Flush();
  SyncBodiesFromTransforms();
  world_->stepSimulation(dt, 0);  // exactly one Bullet step per fixed step
  WriteBackPoses();
  DispatchContacts();
  Flush();
}

void PhysicsModule::DispatchContacts() {
  current_.clear();
  const int count = dispatcher_->getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    int touching = -1;
    for (int k = 0; k < points; ++k)
      if (m->getContactPoint(k).getDistance() <= 0.0f) {
        touching = k;
        break;
      }
    if (touching < 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    std::uint32_t s0 = static_cast<std::uint32_t>(o0->getUserIndex2());
    std::uint32_t s1 = static_cast<std::uint32_t>(o1->getUserIndex2());
    const btManifoldPoint& pt = m->getContactPoint(touching);
    int child0 = o0->getUserIndex3() ? pt.m_index0 : 0, child1 = o1->getUserIndex3() ? pt.m_index1 : 0;
    Body* x = BodyOf(o0);
    Body* y = BodyOf(o1);
    if (!x || !y) continue;
    if (s0 > s1) {
      std::swap(x, y);
      std::swap(s0, s1);
      std::swap(child0, child1);
    }
    current_.push_back(Pair{(std::uint64_t{s0} << 32) | s1, static_cast<std::uint32_t>(i),
                            !o0->hasContactResponse() || !o1->hasContactResponse(),
                            o0->isActive() || o1->isActive(), child0, child1, x, y, m});
  }
  std::sort(current_.begin(), current_.end(),
            [](const Pair& l, const Pair& r) { return l.key != r.key ? l.key < r.key : l.order < r.order; });

  dispatching_ = true;
  dispatchEpoch_ = epoch_;
  const std::size_t np = previous_.size(), nc = current_.size();
  std::size_t i = 0, j = 0;
  while (i < np || j < nc) {
    const std::uint64_t pk = i < np ? previous_[i].key : std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t ck = j < nc ? current_[j].key : std::numeric_limits<std::uint64_t>::max();
    std::size_t ie = i, je = j;
    if (pk <= ck)
      while (ie < np && previous_[ie].key == pk) ++ie;
    if (ck <= pk)
      while (je < nc && current_[je].key == ck) ++je;
    const Pair* cb = current_.data() + j;
    const Pair* ce = current_.data() + je;
    const bool changedKind = pk == ck && previous_[i].trigger != cb->trigger;
    if (pk < ck || changedKind) {
      const Pair& p = previous_[i];
      if (p.trigger)
        SendTrigger(p, &Component::OnTriggerExit);
      else
        SendCollision(p, nullptr, nullptr, &Component::OnCollisionExit);
    }
    if (ck < pk || changedKind) {
      if (cb->trigger)
        SendTrigger(*cb, &Component::OnTriggerEnter);
      else
        SendCollision(*cb, cb, ce, &Component::OnCollisionEnter);
    } else if (pk == ck && !cb->trigger) {
      // Like the engines the game was made for, a pair that is entirely asleep stops reporting stays.
      if (cb->active) SendCollision(*cb, cb, ce, &Component::OnCollisionStay);
    }
    i = ie;
    j = je;
  }
  dispatching_ = false;
  previous_.swap(current_);
}

bool PhysicsModule::Alive(const Body& a, const Body& b) const {
  // Nothing with a body can die without telling the module (MarkDirty), so the handles are checked only
  // once something has.
  return epoch_ == dispatchEpoch_ || (a.owner && b.owner);
}

void PhysicsModule::FillCollision(const Pair& pair, const Pair* begin, const Pair* end) {
  Body& self = *pair.a;
  Body& other = *pair.b;
  Collision& c = collision_;
  c.gameObject = other.gameObject;
  c.collider = other.ColliderAt(pair.childB);
  c.rigidbody = other.rigidbody.get();
  c.contacts.clear();
  for (const Pair* p = begin; p != end; ++p) {
    const btPersistentManifold& m = *p->manifold;
    const bool selfIs0 = m.getBody0() == self.object.get();
    for (int k = 0; k < m.getNumContacts(); ++k) {
      const btManifoldPoint& pt = m.getContactPoint(k);
      if (pt.getDistance() > 0.0f) continue;
      const glm::vec3 normal = ToGlm(pt.m_normalWorldOnB);
      c.contacts.push_back(ContactPoint{ToGlm((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f),
                                        selfIs0 ? normal : -normal, pt.getDistance()});
    }
  }
  auto velocity = [](const Body& b) {
    if (b.dynamic) return ToGlm(b.startVelocity);
    if (b.kinematic) return ToGlm(b.object->getLinearVelocity());
    return glm::vec3(0.0f);
  };
  c.relativeVelocity = velocity(other) - velocity(self);
}

void PhysicsModule::FlipCollision(const Pair& pair) {
  Collision& c = collision_;
  c.gameObject = pair.a->gameObject;
  c.collider = pair.a->ColliderAt(pair.childA);
  c.rigidbody = pair.a->rigidbody.get();
  for (ContactPoint& p : c.contacts) p.normal = -p.normal;
  c.relativeVelocity = -c.relativeVelocity;
}

void PhysicsModule::RefreshListeners(Body& body) {
  const auto& components = body.gameObject->components();
  bool same = components.size() == body.seen.size();
  for (std::size_t k = 0; same && k < components.size(); ++k) {
    const Body::Seen& s = body.seen[k];
    const Component* c = components[k].get();
    same = s.component == c && s.slot == c->slot() && s.generation == c->generation();
  }
  if (same) return;
  body.seen.clear();
  body.listeners.clear();
  for (const auto& c : components) {
    body.seen.push_back({c.get(), c->slot(), c->generation()});
    Component* component = c.get();
    if (!dynamic_cast<Transform*>(component) && !dynamic_cast<Rigidbody*>(component) &&
        !dynamic_cast<Collider*>(component))
      body.listeners.emplace_back(component);
  }
}

namespace {

std::string_view CallbackName(void (Component::*callback)(const Collision&)) {
  if (callback == &Component::OnCollisionEnter) return "OnCollisionEnter";
  return callback == &Component::OnCollisionStay ? "OnCollisionStay" : "OnCollisionExit";
}

std::string_view CallbackName(void (Component::*callback)(Collider&)) {
  return callback == &Component::OnTriggerEnter ? "OnTriggerEnter" : "OnTriggerExit";
}

}  // namespace

void PhysicsModule::Deliver(Body& self, Body& other, void (Component::*callback)(const Collision&)) {
  for (std::size_t k = 0; k < self.listeners.size(); ++k) {
    Component* component = self.listeners[k].get();
    if (!component) continue;  // destroyed by an earlier callback
    const Ref<Component> alive(component);
    GuardCallback(
        CallbackName(callback), [&] { (component->*callback)(collision_); }, [&] { return alive.get(); });
    if (!Alive(self, other)) return;
  }
}

void PhysicsModule::SendCollision(const Pair& pair, const Pair* begin, const Pair* end,
                                  void (Component::*callback)(const Collision&)) {
  // Skipped when either object was destroyed by an earlier callback of this dispatch.
  if (!Alive(*pair.a, *pair.b)) return;
  RefreshListeners(*pair.a);
  RefreshListeners(*pair.b);
  if (pair.a->listeners.empty() && pair.b->listeners.empty()) return;
  FillCollision(pair, begin, end);
  Deliver(*pair.a, *pair.b, callback);
  if (!Alive(*pair.a, *pair.b)) return;
  RefreshListeners(*pair.b);  // the first callbacks may have added or removed components
  if (pair.b->listeners.empty()) return;
  FlipCollision(pair);
  Deliver(*pair.b, *pair.a, callback);
}

void PhysicsModule::SendTrigger(const Pair& pair, void (Component::*callback)(Collider&)) {
  for (int side = 0; side < 2; ++side) {
    Body& self = side == 0 ? *pair.a : *pair.b;
    Body& other = side == 0 ? *pair.b : *pair.a;
    if (!Alive(self, other)) return;
    Collider* otherCollider = other.ColliderAt(side == 0 ? pair.childB : pair.childA);
    if (!otherCollider) continue;
    const Ref<Collider> alive(otherCollider);
    RefreshListeners(self);
    for (std::size_t k = 0; k < self.listeners.size(); ++k) {
      Component* component = self.listeners[k].get();
      if (!component) continue;
      const Ref<Component> alive(component);
      GuardCallback(
          CallbackName(callback), [&] { (component->*callback)(*otherCollider); },
          [&] { return alive.get(); });
      if (!Alive(self, other) || (epoch_ != dispatchEpoch_ && !alive)) return;
    }
  }
}

namespace {

bool LayerInMask(int layer, int mask) {
  return (static_cast<std::uint32_t>(mask) >> (layer & 31)) & 1u;
}

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  explicit OverlapCallback(std::vector<Collider*>& out) : found(out) {}
  const btCollisionObject* query = nullptr;
  int mask = kAllLayers;
  bool triggers = true;
  std::uint32_t stamp = 0;
  std::vector<Collider*>& found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Rigidbody::Body* b = BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return b && LayerInMask(b->layer, mask) && (triggers || !b->trigger);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    if (cp.getDistance() > 0.0f) return 0;
    const bool otherIs0 = w0->getCollisionObject() != query;
    const btCollisionObject* other = otherIs0 ? w0->getCollisionObject() : w1->getCollisionObject();
    Add(other, otherIs0 ? index0 : index1);
    return 0;
  }

  void Add(const btCollisionObject* other, int index) {
    Rigidbody::Body* b = BodyOf(other);
    if (!b || b->shapes.empty()) return;
    int child = b->compound ? index : 0;
    if (child < 0 || child >= static_cast<int>(b->shapes.size())) child = 0;
    Collider::Shape& s = *b->shapes[child];
    if (s.queryStamp == stamp || (!triggers && s.trigger)) return;
    s.queryStamp = stamp;
    if (Collider* c = s.collider.get()) found.push_back(c);
  }
};

struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
  int mask = kAllLayers;
  bool triggers = true;
  int child = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Rigidbody::Body* b = BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    return b && LayerInMask(b->layer, mask) && (triggers || !b->trigger) && b->owner;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const Rigidbody::Body* b = BodyOf(r.m_collisionObject);
    int hitChild = 0;
    if (b->compound && r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1)
      hitChild = r.m_localShapeInfo->m_triangleIndex;
    if (hitChild < 0 || hitChild >= static_cast<int>(b->shapes.size())) hitChild = 0;
    if (b->shapes.empty() || !b->shapes[hitChild]->collider || (!triggers && b->shapes[hitChild]->trigger))
      return m_closestHitFraction;
    child = hitChild;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

std::vector<Collider*> PhysicsModule::OverlapSphere(const glm::vec3& centre, float radius, int layerMask) {
  std::vector<Collider*> found;
  OverlapSphere(centre, radius, layerMask, found);
  return found;
}

void PhysicsModule::OverlapSphere(const glm::vec3& centre, float radius, int layerMask,
                                  std::vector<Collider*>& found) {
  found.clear();
  Flush();
  querySphere_->setUnscaledRadius(std::max(radius, 0.0f));
  queryObject_->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  OverlapCallback callback(found);
  callback.query = queryObject_.get();
  callback.mask = layerMask;
  callback.triggers = queriesHitTriggers_;
  callback.stamp = ++queryStamp_;
  // What contactTest does, in the same broadphase order, but a plain sphere is tested in place: Bullet's
  // sphere-sphere test is this distance check, without the manifold and algorithm it would allocate per
  // candidate. Other shapes go through the narrowphase as before.
  struct Candidates : btBroadphaseAabbCallback {
    btCollisionWorld* world;
    btCollisionObject* query;
    btScalar radius;
    OverlapCallback* callback;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (object == query || !callback->needsCollision(object->getBroadphaseHandle())) return true;
      const btCollisionShape* shape = object->getCollisionShape();
      if (shape->getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
        world->contactPairTest(query, object, *callback);
        return true;
      }
      const btVector3 diff = query->getWorldTransform().getOrigin() - object->getWorldTransform().getOrigin();
      const btScalar len = diff.length();
      const btScalar reach = radius + static_cast<const btSphereShape*>(shape)->getRadius();
      if (len > reach || len - reach > 0) return true;
      callback->Add(object, 0);
      return true;
    }
  } candidates;
  candidates.world = world_.get();
  candidates.query = queryObject_.get();
  candidates.radius = querySphere_->getRadius();
  candidates.callback = &callback;
  btVector3 min, max;
  querySphere_->getAabb(queryObject_->getWorldTransform(), min, max);
  broadphase_->aabbTest(min, max, candidates);
}

bool PhysicsModule::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                            float maxDistance, int layerMask) {
  Flush();
  const float length = glm::length(direction);
  if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return false;
  const glm::vec3 dir = direction / length;
  const float reach = std::min(maxDistance, 1.0e5f);
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  // Bullet's rayTest casts against every object whose bounds the ray crosses, in broadphase order, and keeps
  // the first one with the smallest fraction. The same candidates are cast here nearest bounds first, and
  // those whose bounds (as they are now, with a slack beyond the cast's tolerance) start beyond the best hit
  // found so far are left out: they cannot come closer. Ties go to the earlier candidate, as in Bullet.
  struct Collect : btBroadphaseRayCallback {
    RayCallback* filter;
    std::vector<RayCandidate>* out;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (filter->needsCollision(object->getBroadphaseHandle()))
        out->push_back({object, static_cast<std::uint32_t>(out->size()), 0.0f});
      return true;
    }
  } collect;
  RayCallback filter(from, to);
  filter.mask = layerMask;
  filter.triggers = queriesHitTriggers_;
  collect.filter = &filter;
  collect.out = &rayCandidates_;
  btVector3 rayDir = to - from;
  rayDir.normalize();
  for (int i = 0; i < 3; ++i) {
    collect.m_rayDirectionInverse[i] = rayDir[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : 1 / rayDir[i];
    collect.m_signs[i] = collect.m_rayDirectionInverse[i] < 0.0;
  }
  collect.m_lambda_max = rayDir.dot(to - from);
  rayCandidates_.clear();
  broadphase_->rayTest(from, to, collect);

  const btVector3 span = to - from;
  const btVector3 slack(0.05f, 0.05f, 0.05f);
  for (RayCandidate& c : rayCandidates_) {
    btVector3 lo, hi;
    c.object->getCollisionShape()->getAabb(c.object->getWorldTransform(), lo, hi);
    lo -= slack;
    hi += slack;
    float enter = 0.0f, leave = 1.0f;
    for (int i = 0; i < 3 && enter <= leave; ++i) {
      if (span[i] == 0.0f) {
        if (from[i] < lo[i] || from[i] > hi[i]) enter = 2.0f;
        continue;
      }
      float t0 = (lo[i] - from[i]) / span[i], t1 = (hi[i] - from[i]) / span[i];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
    }
    c.enter = enter <= leave ? enter : 2.0f;  // a miss sorts last but is still cast while nothing was hit
  }
  std::sort(rayCandidates_.begin(), rayCandidates_.end(), [](const RayCandidate& l, const RayCandidate& r) {
    return l.enter != r.enter ? l.enter < r.enter : l.order < r.order;
  });
  const btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
  std::optional<RayCallback> best;
  std::uint32_t bestOrder = 0;
  for (const RayCandidate& c : rayCandidates_) {
    if (best && c.enter > best->m_closestHitFraction) break;
    RayCallback one(from, to);
    one.mask = layerMask;
    one.triggers = queriesHitTriggers_;
    btCollisionWorld::rayTestSingle(fromPose, toPose, c.object, c.object->getCollisionShape(),
                                    c.object->getWorldTransform(), one);
    if (!one.hasHit()) continue;
    if (!best || one.m_closestHitFraction < best->m_closestHitFraction ||
        (one.m_closestHitFraction == best->m_closestHitFraction && c.order < bestOrder)) {
      best.emplace(one);
      bestOrder = c.order;
    }
  }
  if (!best) return false;
  const RayCallback& callback = *best;
  const Body* b = BodyOf(callback.m_collisionObject);
  hit.point = ToGlm(callback.m_hitPointWorld);
  hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
  hit.distance = callback.m_closestHitFraction * reach;
  hit.collider = b->ColliderAt(callback.child);
  hit.rigidbody = b->rigidbody.get();
  hit.transform = &b->gameObject->transform();
  return true;
}

}  // namespace engine
