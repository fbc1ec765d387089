#pragma once
// The Bullet side of the physics: one btDiscreteDynamicsWorld per engine, one Bullet body per scene object
// that has colliders or a Rigidbody, and the contact diffing that turns manifolds into callbacks.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/EngineModule.h"
#include "engine/core/Object.h"
#include "engine/physics/BlockPool.h"
#include "engine/physics/Physics.h"

namespace engine {

class Engine;
namespace physics_detail {
class PoseWalk;
}

// A static triangle mesh with its bounding-volume tree, built once per SetMesh and shared by the rescaled
// shapes made from it.
struct TriangleMeshData {
  std::uint32_t version = 0;
  std::vector<float> vertices;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btBvhTriangleMeshShape> tree;
};

struct Collider::Shape {
  Ref<Collider> collider;
  Rigidbody::Body* body = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionShape> inner;  // the hull or tree a scaled wrapper points at
  std::shared_ptr<TriangleMeshData> mesh;
  glm::vec3 centre{0.0f};  // offset in the body, already scaled
  bool trigger = false;
  std::uint32_t queryStamp = 0;  // dedupes a collider within one overlap query
};

struct Rigidbody::Body {
  // Read for every body on every step: kept together at the front.
  GameObject* gameObject = nullptr;  // valid while owner is alive
  Transform* transform = nullptr;    // the owner's, for the same time
  btRigidBody* bullet = nullptr;     // object.get()
  glm::vec3 lastPosition{0.0f};
  glm::quat lastRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 lastScale{1.0f};
  // The first collider as the last rebuild found it, for contact callbacks while nothing has died since.
  Collider* firstCollider = nullptr;
  // The transform's count of moves when its pose last matched the body's, at a sync or at the body's own
  // write-back; while it stays the same the pose needs no look.
  std::optional<std::uint32_t> poseKeptAt;
  int layer = 0;
  bool inWorld = false;
  bool dynamic = false;
  bool kinematic = false;
  bool trigger = false;              // every collider is a trigger: no contact response
  bool wasActive = false;            // awake before the step: its last move is still written back
  btVector3 startVelocity{0, 0, 0};  // linear velocity before the step, for Collision::relativeVelocity

  Ref<GameObject> owner;
  int ownerId = 0;
  std::uint32_t serial = 0;  // the owner's instance id: fixes the order of contact callbacks
  std::size_t index = 0;     // in PhysicsModule::bodies_
  Ref<Rigidbody> rigidbody;
  physics_detail::BlockPool<btRigidBody>::Handle object;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<Collider::Shape>> shapes;
  // The object's components whose type overrides a contact callback, listed at this version of the object's
  // components, and checked when the count of all objects' changes was this.
  std::uint32_t listenersVersion = ~0u;
  std::uint64_t listenersChecked = ~0ull;
  std::vector<Ref<Component>> listeners;
  btEmptyShape empty;

  Collider* ColliderAt(int child) const;
};

class PhysicsModule : public EngineModule {
 public:
  using Body = Rigidbody::Body;

  PhysicsModule();
  ~PhysicsModule() override;

  // The module of this engine, added on first use.
  static PhysicsModule& Of(Engine& engine);
  static PhysicsModule& Current();

  void FixedStep(float dt) override;

  btDiscreteDynamicsWorld& world() { return *world_; }
  std::size_t bodyCount() const { return bodies_.size(); }

  // Called by the components. World membership changes are applied before the next step or query, never
  // while contacts are being dispatched.
  void AttachRigidbody(Rigidbody& rb);
  void DetachRigidbody(Rigidbody& rb);
  void MarkDirty(GameObject& object);
  void ApplyDynamics(Body& body, const Rigidbody& rb);
  void Flush();

  glm::vec3 gravity() const { return gravity_; }
  void SetGravity(const glm::vec3& g);
  bool LayersCollide(int a, int b) const { return (layerMasks_[a & 31] >> (b & 31)) & 1u; }
  void IgnoreLayerCollision(int a, int b, bool ignore);
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void SetQueriesHitTriggers(bool on) { queriesHitTriggers_ = on; }
  void SetSleepThresholds(float linear, float angular, float seconds);

  std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius, int layerMask);
  // The same into a list the caller keeps (cleared first), for queries made every step.
  void OverlapSphere(const glm::vec3& centre, float radius, int layerMask, std::vector<Collider*>& found);
  // OverlapSphere asked body by body: flushes and places the query sphere as the search does, then answers
  // whether the search would report a collider of the body, while nothing has moved since.
  void PlaceQuerySphere(const glm::vec3& centre, float radius);
  bool QuerySphereReports(const Rigidbody& rb, int layerMask);
  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
               int layerMask);

 private:
  struct Pair {
    std::uint64_t key;    // older object's serial in the high half, newer one's in the low half
    std::uint32_t order;  // manifold index: keeps equal keys in a stable order
    bool trigger;
    bool active;         // either body was awake in the step
    int childA, childB;  // which collider of each body was touched
    Body* a;             // the older body (lower serial)
    Body* b;
    btPersistentManifold* manifold;  // valid only during the dispatch that built the pair
  };
  class PairFilter : public btOverlapFilterCallback {
   public:
    explicit PairFilter(const PhysicsModule& module) : module_(module) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;

   private:
    const PhysicsModule& module_;
  };

  Body* Find(int ownerId) const;
  Body& EnsureBody(GameObject& object);
  void Rebuild(GameObject& object);
  void RebuildShapes(Body& body, const glm::vec3& scale);
  bool ResizeInPlace(Body& body, const glm::vec3& scale);
  void AddToWorld(Body& body);
  void RemoveFromWorld(Body& body);
  void DeleteBody(Body& body);
  void SyncBodiesFromTransforms();
  void SyncPose(Body& body, physics_detail::PoseWalk& poses);
  static btDbvtVolume WakeBounds(const btCollisionObject& still);
  void WakeWithin(const btDbvtVolume& before, const btDbvtVolume& after);
  void WriteBackPoses();
  void DispatchContacts();
  bool Alive(const Body& a, const Body& b) const;
  void SendCollision(const Pair& pair, const Pair* begin, const Pair* end,
                     void (Component::*callback)(const Collision&));
  void SendTrigger(const Pair& pair, void (Component::*callback)(Collider&));
  // The collision as the older body sees it; the flip turns it round for the newer one.
  void FillCollision(const Pair& pair, const Pair* begin, const Pair* end);
  void FlipCollision(const Pair& pair);
  Collider* ColliderOf(const Body& body, int child) const;
  void Deliver(Body& self, Body& other, void (Component::*callback)(const Collision&));
  static void RefreshListeners(Body& body);
  void RefreshAllProxies();

  std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  PairFilter filter_{*this};

  // Before the bodies, which give their places back to them.
  physics_detail::BlockPool<btRigidBody> bulletPool_;
  physics_detail::BlockPool<Body> bodyPool_;
  std::vector<physics_detail::BlockPool<Body>::Handle> bodies_;
  std::unordered_map<int, Body*> byOwner_;
  std::vector<Ref<GameObject>> dirty_;
  std::vector<int> dirtyIds_;
  std::unordered_set<int> dirtySeen_;
  std::vector<Collider*> colliders_;  // scratch for Rebuild
  bool proxiesStale_ = false;         // the layer matrix changed: pairs are filtered again
  std::uint64_t layersSeen_ = 0;      // GameObject::LayerChanges() at the last sync
  bool dispatching_ = false;
  std::uint64_t epoch_ = 0;  // counts MarkDirty calls: every way a body's object or collider can die
  std::uint64_t dispatchEpoch_ = 0;
  bool flushing_ = false;

  // Contact diffing: both lists are kept between steps so the hot path does not allocate.
  std::vector<Pair> current_, previous_;
  Collision collision_;

  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::array<std::uint32_t, 32> layerMasks_;
  bool queriesHitTriggers_ = true;
  float linearSleep_ = 0.15f;
  float angularSleep_ = 0.3f;

  struct RayCandidate {
    btCollisionObject* object;
    std::uint32_t order;  // in the broadphase's walk, which decides ties
    float enter;          // where the ray enters the object's current bounds, as a fraction
  };
  std::vector<RayCandidate> rayCandidates_;
  btDbvtVolume queryBounds_;           // the placed query sphere's box, as the broadphase tests it
  std::vector<Collider*> probeFound_;  // scratch for QuerySphereReports
  std::unique_ptr<btSphereShape> querySphere_;
  std::unique_ptr<btCollisionObject> queryObject_;
  std::uint32_t queryStamp_ = 0;
};

}  // namespace engine
