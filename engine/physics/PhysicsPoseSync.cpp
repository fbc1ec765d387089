#include "engine/physics/PhysicsModule.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsMath.h"

namespace engine {

namespace {

using physics_detail::ToBt;
using physics_detail::ToGlm;
using physics_detail::WorldPose;

}  // namespace

void PhysicsModule::SyncBodiesFromTransforms() {
  physics_detail::PoseWalk poses;  // nothing here moves a transform
  const bool layersMoved = GameObject::LayerChanges() != layersSeen_;
  layersSeen_ = GameObject::LayerChanges();
  for (auto& owned : bodies_) {
    Body& b = *owned;
    if (!b.inWorld) continue;
    btRigidBody& body = *b.bullet;
    if (!b.poseKeptAt || *b.poseKeptAt != b.transform->poseChanges()) SyncPose(b, poses);
    if (const int layer = layersMoved ? b.gameObject->layer() & 31 : b.layer; layer != b.layer) {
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

void PhysicsModule::SyncPose(Body& b, physics_detail::PoseWalk& poses) {
  btRigidBody& body = *b.bullet;
  const WorldPose pose = poses.Of(*b.transform);
  if (pose.scale != b.lastScale) RebuildShapes(b, pose.scale);
  b.poseKeptAt.reset();
  if (pose.position != b.lastPosition || pose.rotation != b.lastRotation) {
    const btTransform transform(ToBt(pose.rotation), ToBt(pose.position));
    const bool still = !b.dynamic && !b.kinematic;
    const btDbvtVolume before = still ? WakeBounds(body) : btDbvtVolume{};
    body.setWorldTransform(transform);
    // A kinematic body keeps its previous pose so that Bullet derives its velocity from the move.
    if (!b.kinematic) body.setInterpolationWorldTransform(transform);
    world_->updateSingleAabb(&body);
    if (still)
      WakeWithin(before, WakeBounds(body));  // what rested on it where it was, and what it moved into
    else
      body.activate(true);
    b.lastPosition = pose.position;
    b.lastRotation = pose.rotation;
  } else {
    // Most of the board stands still most of the time: the static rim and floor, resting balls.
    b.transform->rotation();
    b.poseKeptAt = b.transform->poseChanges();
  }
}

btDbvtVolume PhysicsModule::WakeBounds(const btCollisionObject& still) {
  btVector3 min, max;
  still.getCollisionShape()->getAabb(still.getWorldTransform(), min, max);
  const btVector3 slack(0.05f, 0.05f, 0.05f);
  return btDbvtVolume::FromMM(min - slack, max + slack);
}

void PhysicsModule::WakeWithin(const btDbvtVolume& before, const btDbvtVolume& after) {
  // Bullet leaves bodies asleep on a static body that is moved or resized; they must follow its surface.
  // One walk over both places wakes what two walks would: the leaves in either box.
  struct Waker : btBroadphaseAabbCallback {
    const btDbvtVolume* boxes;
    bool process(const btBroadphaseProxy* proxy) override {
      const btDbvtVolume& leaf = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
      if (!Intersect(leaf, boxes[0]) && !Intersect(leaf, boxes[1])) return true;
      auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (!object->isStaticOrKinematicObject()) object->activate(true);
      return true;
    }
  } waker;
  const btDbvtVolume boxes[2] = {before, after};
  waker.boxes = boxes;
  btDbvtVolume both;
  Merge(before, after, both);
  broadphase_->aabbTest(both.Mins(), both.Maxs(), waker);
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
    // Its own move: until something else moves it, the next sync needs no look at its pose.
    b.transform->rotation();
    b.poseKeptAt = b.transform->poseChanges();
  }
}

}  // namespace engine
