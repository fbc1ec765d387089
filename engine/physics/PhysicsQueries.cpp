/*
 * Answers sphere overlaps and raycasts against the Bullet world. A search applies pending body
 * changes with Flush, takes candidates from the broadphase by their bounds, filters them by layer
 * and trigger setting, and then runs an exact test per shape. The query sphere, its box and the
 * query stamp live in the module and are reused between calls. QuerySphereReports therefore
 * answers for whichever sphere was placed last, and PlaceQuerySphere or OverlapSphere has to run
 * before it.
 */
#include "engine/physics/PhysicsModule.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsBodyOf.h"
#include "engine/physics/PhysicsMath.h"

namespace engine {

namespace {

using physics_detail::BodyOf;
using physics_detail::ToBt;
using physics_detail::ToGlm;

// The mask is shifted as unsigned so that a negative one, with bit 31 set, behaves as plain bits.
// With mask 5 (binary 101), layers 0 and 2 pass and layer 1 does not.
bool LayerInMask(int layer, int mask) {
  return (static_cast<std::uint32_t>(mask) >> (layer & 31)) & 1u;
}

// Gathers the colliders one query touches, each at most once. Bodies are filtered in
// needsCollision, single colliders in Add.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  explicit OverlapCallback(std::vector<Collider*>& out) : found(out) {}
  const btCollisionObject* query = nullptr;
  int mask = kAllLayers;
  bool triggers = true;
  std::uint32_t stamp = 0;
  std::vector<Collider*>& found;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Rigidbody::Body* b = BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    // The body's trigger flag is set only when all its colliders are triggers, so a mixed body
    // passes here and Add drops its trigger shapes one by one.
    return b && LayerInMask(b->layer, mask) && (triggers || !b->trigger);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // The narrowphase also reports points that are close but still apart; only touching or
    // penetrating ones count as overlap.
    if (cp.getDistance() > 0.0f) return 0;
    // Bullet may hand the query object over on either side, so the index must be taken from the
    // same side as the other object.
    const bool otherIs0 = w0->getCollisionObject() != query;
    const btCollisionObject* other = otherIs0 ? w0->getCollisionObject() : w1->getCollisionObject();
    Add(other, otherIs0 ? index0 : index1);
    return 0;
  }

  void Add(const btCollisionObject* other, int index) {
    Rigidbody::Body* b = BodyOf(other);
    if (!b || b->shapes.empty()) return;
    // The index names a collider only in a compound. For a single shape it can be something else,
    // such as a triangle number, so shape 0 is used.
    int child = b->compound ? index : 0;
    if (child < 0 || child >= static_cast<int>(b->shapes.size())) child = 0;
    Collider::Shape& s = *b->shapes[child];
    // Several contact points can name the same collider; the stamp lets only the first one
    // through.
    if (s.queryStamp == stamp || (!triggers && s.trigger)) return;
    s.queryStamp = stamp;
    if (Collider* c = s.collider.get()) found.push_back(c);
  }
};

// Closest-hit callback that also remembers which collider of the body was struck, since Bullet
// reports only the body.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
  RayCallback(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
  int mask = kAllLayers;
  bool triggers = true;
  int child = 0;

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Rigidbody::Body* b = BodyOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    // The owner must be alive because Raycast reads the body's gameObject, which is valid only
    // that long.
    return b && LayerInMask(b->layer, mask) && (triggers || !b->trigger) && b->owner;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const Rigidbody::Body* b = BodyOf(r.m_collisionObject);
    int hitChild = 0;
    // Bullet marks a hit on a compound's child with shape part -1 and puts the child's index where
    // a triangle index would go.
    if (b->compound && r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1)
      hitChild = r.m_localShapeInfo->m_triangleIndex;
    if (hitChild < 0 || hitChild >= static_cast<int>(b->shapes.size())) hitChild = 0;
    // Returning the old fraction without recording anything rejects this hit, so a skipped trigger
    // does not hide a solid collider behind it in the same compound.
    if (b->shapes.empty() || !b->shapes[hitChild]->collider || (!triggers && b->shapes[hitChild]->trigger))
      return m_closestHitFraction;
    child = hitChild;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

// What contactTest does for one broadphase candidate, but a plain sphere is tested in place: Bullet's
// sphere-sphere test is this distance check, without the manifold and algorithm it would allocate per
// candidate. Other shapes go through the narrowphase as before.
struct SphereCandidateTest {
  btCollisionWorld* world;
  btCollisionObject* query;
  btScalar radius;
  OverlapCallback* callback;

  void Test(btCollisionObject* object) const {
    if (object == query || !callback->needsCollision(object->getBroadphaseHandle())) return;
    if (object->getCollisionShape()->getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
      world->contactPairTest(query, object, *callback);
      return;
    }
    if (SpheresMeet(*object)) callback->Add(object, 0);
  }

  // Touching counts as meeting. With radii 2 and 0.5 the reach is 2.5: centres 2.5 apart meet,
  // centres 2.6 apart do not.
  bool SpheresMeet(const btCollisionObject& sphere) const {
    const btVector3 diff = query->getWorldTransform().getOrigin() - sphere.getWorldTransform().getOrigin();
    const btScalar len = diff.length();
    const btScalar reach =
        radius + static_cast<const btSphereShape*>(sphere.getCollisionShape())->getRadius();
    return !(len > reach || len - reach > 0);
  }

  // Whether the object's whole shape lies this far inside the query sphere: the narrowphase would find it
  // deep in penetration, so its answer is known without running it.
  bool Inside(const btCollisionObject& object, btScalar slack) const {
    // Takes the farthest corner of the shape's box from the query centre. If the box spans (1,0,0)
    // to (2,2,1) around a centre at the origin, that corner is 3 away, so a radius of 3.1 with
    // slack 0.05 contains it. The box encloses the shape, so true is proof, while false only means
    // the narrowphase must decide.
    btVector3 min, max;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), min, max);
    const btVector3 c = query->getWorldTransform().getOrigin();
    btVector3 far = (c - min).absolute();
    far.setMax((max - c).absolute());
    return far.length() <= radius - slack;
  }
};

}  // namespace

// Flushes first, so that the box and the later tests see the current set of bodies. A negative
// radius becomes zero.
void PhysicsModule::PlaceQuerySphere(const glm::vec3& centre, float radius) {
  Flush();
  querySphere_->setUnscaledRadius(std::max(radius, 0.0f));
  queryObject_->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  btVector3 min, max;
  querySphere_->getAabb(queryObject_->getWorldTransform(), min, max);
  queryBounds_ = btDbvtVolume::FromMM(min, max);
}

std::vector<Collider*> PhysicsModule::OverlapSphere(const glm::vec3& centre, float radius, int layerMask) {
  std::vector<Collider*> found;
  OverlapSphere(centre, radius, layerMask, found);
  return found;
}

void PhysicsModule::OverlapSphere(const glm::vec3& centre, float radius, int layerMask,
                                  std::vector<Collider*>& found) {
  found.clear();
  PlaceQuerySphere(centre, radius);
  OverlapCallback callback(found);
  callback.query = queryObject_.get();
  callback.mask = layerMask;
  callback.triggers = queriesHitTriggers_;
  // A fresh stamp makes the marks of earlier queries stale without visiting the shapes to clear
  // them.
  callback.stamp = ++queryStamp_;
  struct Candidates : btBroadphaseAabbCallback {
    SphereCandidateTest test;
    bool process(const btBroadphaseProxy* proxy) override {
      test.Test(static_cast<btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  } candidates;
  candidates.test = {world_.get(), queryObject_.get(), querySphere_->getRadius(), &callback};
  broadphase_->aabbTest(queryBounds_.Mins(), queryBounds_.Maxs(), candidates);
}

// Gives the search's answer for one body by repeating its stages: kept bounds, layer and trigger
// filter, then shape test. It does not flush or place the sphere itself. A component without a
// body, or with one outside the world, gives false.
bool PhysicsModule::QuerySphereReports(const Rigidbody& rb, int layerMask) {
  const Body* b = rb.body_;
  btBroadphaseProxy* proxy = b && b->inWorld ? b->bullet->getBroadphaseHandle() : nullptr;
  // The broadphase reports the objects whose kept bounds meet the query's box.
  if (!proxy || !Intersect(static_cast<const btDbvtProxy*>(proxy)->leaf->volume, queryBounds_)) return false;
  probeFound_.clear();
  OverlapCallback callback(probeFound_);
  callback.query = queryObject_.get();
  callback.mask = layerMask;
  callback.triggers = queriesHitTriggers_;
  callback.stamp = ++queryStamp_;
  if (!callback.needsCollision(proxy)) return false;
  const SphereCandidateTest test{world_.get(), queryObject_.get(), querySphere_->getRadius(), &callback};
  if (!b->compound) {
    // One collider, reported when the shapes meet unless it is a trigger the search leaves out.
    if (b->shapes.empty()) return false;
    // The shortcuts below never reach Add, so its checks for triggers and dead colliders are made
    // here. A compound takes the full test instead, because its overall box cannot tell which
    // child is a trigger or gone.
    const Collider::Shape& s = *b->shapes[0];
    if ((!callback.triggers && s.trigger) || !s.collider) return false;
    if (b->bullet->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
      return test.SpheresMeet(*b->bullet);
    // Bullet's distance is good to far less than this; nearer the sphere's edge it decides.
    constexpr btScalar kSlack = 0.05f;
    if (test.Inside(*b->bullet, kSlack)) return true;
  }
  test.Test(b->bullet);
  return !probeFound_.empty();
}

bool PhysicsModule::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                            float maxDistance, int layerMask) {
  Flush();
  const float length = glm::length(direction);
  // The comparisons are negated so that NaN is refused along with a zero direction or a negative
  // distance. The hit is left untouched whenever the result is false.
  if (!(length > 0.0f) || !(maxDistance >= 0.0f)) return false;
  const glm::vec3 dir = direction / length;
  // The cap keeps the end point finite when the caller passes an infinite distance.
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
  // The broadphase's ray test needs the inverse direction, its signs and the ray's length filled
  // in beforehand. A zero component gets a huge inverse instead of a division by zero.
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
    // Narrows the ray's 0 to 1 range axis by axis to the part inside the box. A ray from x = 0
    // with span 10 meets a box from 4 to 6 at fractions 0.4 and 0.6. A start inside the box keeps
    // enter at 0.
    float enter = 0.0f, leave = 1.0f;
    for (int i = 0; i < 3 && enter <= leave; ++i) {
      // A ray parallel to this axis never crosses its faces: it is between them all along or
      // misses, and 2 lies beyond any real fraction.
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
    // The list is sorted by enter, so all later candidates start beyond the hit too. Equality goes
    // on: with a best hit at 0.3, a box entered at 0.3 is still cast, as it may tie and win by
    // order.
    if (best && c.enter > best->m_closestHitFraction) break;
    // Each object gets its own callback, so that its hit is found independently of the best so far
    // and equal fractions can be compared.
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
  // The fraction is relative to the capped length, not to maxDistance: 0.25 of a reach of 20 is 5.
  hit.distance = callback.m_closestHitFraction * reach;
  hit.collider = b->ColliderAt(callback.child);
  // Colliders alone are enough for an object to have a body, so a hit may come without a
  // Rigidbody.
  hit.rigidbody = b->rigidbody.get();
  hit.transform = &b->gameObject->transform();
  return true;
}

}  // namespace engine
