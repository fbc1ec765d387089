/*
 * Turns game objects that have colliders or a Rigidbody into Bullet bodies and keeps them up to
 * date. Changes are queued: MarkDirty records the object, and Flush later rebuilds its body, or
 * deletes it when the object is gone. Rebuild takes the body out of the world, makes new shape
 * entries, sets pose, mass, flags and material, and adds it back. bodies_ owns the bodies and
 * byOwner_ finds them by instance id, while colliders and Rigidbodies hold raw pointers into them
 * that must be cleared before a body dies.
 */
#include "engine/physics/PhysicsModule.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsMath.h"

namespace engine {

namespace {

using physics_detail::PoseOf;
using physics_detail::ToBt;
using physics_detail::WorldPose;

float MaxAbs(const glm::vec3& v) {
  return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)});
}

// Unity-style drag (a rate per second) as Bullet's damping (the fraction lost per second).
float DampingOf(float drag) {
  // Bullet scales velocity by (1 - damping)^dt, so this yields a decay of exp(-drag * dt). Drag 1
  // becomes about 0.632, and negative drag counts as 0.
  return 1.0f - std::exp(-std::max(drag, 0.0f));
}

bool HasRigidbodyAbove(const GameObject& object) {
  for (Transform* t = object.transform().parent(); t; t = t->parent())
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->enabled()) return true;
  return false;
}

// Returns null for an empty mesh, an index count that is not a multiple of three, or an index past
// the last vertex. Vertices stay unscaled, so the tree can be reused when the scale changes.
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
  // The index array stores raw pointers into both vectors, so they must be filled first and not
  // resized while the tree is in use. The strides are in bytes.
  data->arrays = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(indices.size() / 3), data->indices.data(), 3 * static_cast<int>(sizeof(int)),
      static_cast<int>(vertices.size()), data->vertices.data(), 3 * static_cast<int>(sizeof(float)));
  data->tree = std::make_unique<btBvhTriangleMeshShape>(data->arrays.get(), true);
  return data;
}

// Builds the Bullet shape of one collider at the object's lossy scale.
void BuildShape(Collider::Shape& s, Collider& c, const glm::vec3& scale, bool dynamic) {
  // Sizes use the absolute scale, since a negative extent has no meaning, while centres use the
  // signed scale so that mirroring an object also mirrors the offset.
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
    // Bullet's capsule length leaves out the round caps, so two radii come off the height. With
    // radius 0.5, height 2, axis 1 and scale (2, 3, 1), the radius is 0.5 * 2 = 1 and the cylinder
    // 2 * 3 - 2 = 4.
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

// Child numbers match positions in shapes. One out of range, such as the -1 Bullet gives for a
// shape without children, falls back to the first entry. The result is null if that collider has
// died.
Collider* Rigidbody::Body::ColliderAt(int child) const {
  if (shapes.empty()) return nullptr;
  if (child < 0 || child >= static_cast<int>(shapes.size())) child = 0;
  return shapes[child]->collider.get();
}

// A new body starts with mass 0 and the empty shape, outside the world; Rebuild completes it.
// byOwner_ and Bullet's user pointer keep its raw address, so the body must not move in memory.
PhysicsModule::Body& PhysicsModule::EnsureBody(GameObject& object) {
  if (Body* body = Find(object.GetInstanceID())) return *body;
  auto body = bodyPool_.Make();
  body->gameObject = &object;
  body->transform = &object.transform();
  body->owner = &object;
  body->ownerId = object.GetInstanceID();
  body->serial = static_cast<std::uint32_t>(body->ownerId);
  body->index = bodies_.size();
  btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &body->empty);
  body->object = bulletPool_.Make(info);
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

// The id is stored beside the handle because Flush still needs it to find the body once the object
// is destroyed. Raising epoch_ makes a running dispatch check its handles again.
void PhysicsModule::MarkDirty(GameObject& object) {
  ++epoch_;
  dirty_.emplace_back(&object);
  dirtyIds_.push_back(object.GetInstanceID());
}

void PhysicsModule::Flush() {
  // Does nothing during a dispatch, because the pairs being reported hold raw body pointers that a
  // deletion would leave dangling. The queue is kept for the next call.
  if (dispatching_ || flushing_ || (dirty_.empty() && !proxiesStale_)) return;
  flushing_ = true;
  if (proxiesStale_) {
    proxiesStale_ = false;
    RefreshAllProxies();
  }
  for (std::size_t i = 0; i < dirty_.size(); ++i) {
    // An object marked several times is handled once: ids 7, 9, 7 give one rebuild of 7 and one of
    // 9.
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

// Reuses the existing Body, so its pairs in previous_ keep their key and pointers, and a solid
// contact that lasts through the rebuild goes on as a stay.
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
  // Bullet sorts a body into static or moving when it is added, so it stays out of the world until
  // its flags are final.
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
  // Colliders that got a new entry above already point to it, so this clears those that dropped
  // out, for example by being disabled. The old entries must outlive RebuildShapes, which moves
  // the Bullet body off their shapes.
  for (const auto& o : old)
    if (Collider* c = o->collider.get(); c && c->shape_ == o.get()) c->shape_ = nullptr;
  b.firstCollider = b.shapes.empty() ? nullptr : b.shapes.front()->collider.get();

  const WorldPose pose = PoseOf(object.transform());
  RebuildShapes(b, pose.scale);

  btRigidBody& body = *b.object;
  const btTransform transform(ToBt(pose.rotation), ToBt(pose.position));
  body.setWorldTransform(transform);
  body.setInterpolationWorldTransform(transform);
  b.lastPosition = pose.position;
  b.lastRotation = pose.rotation;
  b.poseKeptAt.reset();

  // One solid collider makes the whole body solid. The empty check matters because all_of is true
  // for an empty list, which would turn a bare Rigidbody into a trigger.
  b.trigger = !colliders_.empty() &&
              std::all_of(colliders_.begin(), colliders_.end(), [](Collider* c) { return c->isTrigger(); });
  if (b.dynamic) {
    ApplyDynamics(b, *rb);
  } else {
    body.setMassProps(0.0f, btVector3(0, 0, 0));
  }
  // Comes after the mass, since setMassProps itself sets the static flag for mass 0 and a
  // kinematic body would otherwise keep it.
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
  body.setLinearFactor(physics_detail::LinearFactorOf(rb.constraints_));
  body.setAngularFactor(physics_detail::AngularFactorOf(rb.constraints_));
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
  // Inertia depends on the current shape, so this must run again after a shape change. The empty
  // shape gets a fixed share instead: mass 2 gives 0.2 per axis.
  btCollisionShape* shape = body.getCollisionShape();
  if (shape == &b.empty)
    inertia = btVector3(1, 1, 1) * (0.1f * mass);
  else
    shape->calculateLocalInertia(mass, inertia);
  body.setMassProps(mass, inertia);
  body.updateInertiaTensor();
}

// Changes the radius of a lone, centred sphere without replacing its Bullet shape, so cached pairs
// stay valid. Entries fresh from Rebuild have no shape yet, so they return false and get a full
// build. Radius 0.5 at scale (2, 1, 1) becomes 1.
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
  // Must be read before the shape changes, because the wake-up below covers both the old and the
  // new extent.
  const btDbvtVolume before = b.inWorld && still ? WakeBounds(body) : btDbvtVolume{};
  if (!ResizeInPlace(b, scale)) {
    for (auto& s : b.shapes)
      if (Collider* c = s->collider.get()) BuildShape(*s, *c, scale, b.dynamic);
    // A lone shape is used directly when it sits at the body's origin, since a body cannot offset
    // its shape. Centre (0, 1, 0) at scale 2 needs a compound with its child at (0, 2, 0).
    const bool single = b.shapes.size() == 1 && b.shapes[0]->shape && b.shapes[0]->centre == glm::vec3(0.0f);
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.compound);
    btCollisionShape* shape = &b.empty;
    if (single) {
      shape = b.shapes[0]->shape.get();
    } else if (!b.shapes.empty()) {
      b.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.shapes.size()));
      for (auto& s : b.shapes) {
        // A collider without a shape still takes a slot, so child numbers stay equal to positions
        // in shapes, as ColliderAt expects.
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
    if (still) WakeWithin(before, WakeBounds(body));
    if (b.dynamic) {
      if (Rigidbody* rb = b.rigidbody.get()) ApplyDynamics(b, *rb);
      body.activate(true);
    }
  }
}

void PhysicsModule::AddToWorld(Body& b) {
  if (b.inWorld) return;
  // Masking keeps the layer within 0 to 31, so 33 becomes 1. It is set before the add because
  // inserting the body can already ask PairFilter about overlaps; group 1 and mask -1 leave the
  // decision to that filter.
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

// Clears outside pointers to the body, then swaps the last body into its slot so that nothing else
// shifts. With five bodies, deleting index 1 moves body 4 there and updates its index. The
// reference b is dead after pop_back.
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
    // Recreating the proxy drops its cached pairs, so the filter judges them again under the
    // changed layer masks. Dynamic bodies are woken because their support may no longer collide
    // with them.
    world_->refreshBroadphaseProxy(b->object.get());
    if (b->dynamic) b->object->activate(true);
  }
}

}  // namespace engine
