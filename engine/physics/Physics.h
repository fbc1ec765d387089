#pragma once
// Rigid bodies on Bullet 3. Public API of the physics module; the Bullet world lives in PhysicsModule.
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Engine;
class GameObject;
class PhysicsModule;
class Rigidbody;

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

enum RigidbodyConstraints : std::uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

class Rigidbody final : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;
  float mass() const;
  void SetMass(float mass);
  bool useGravity() const;
  void SetUseGravity(bool on);
  // A kinematic body follows its transform; switchable at any time.
  bool isKinematic() const;
  void SetIsKinematic(bool kinematic);
  glm::vec3 velocity() const;  // exactly zero while asleep or kinematic
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);
  std::uint32_t constraints() const;
  void SetConstraints(std::uint32_t constraints);
  float drag() const;
  void SetDrag(float drag);
  float angularDrag() const;
  void SetAngularDrag(float drag);
  // Force and Acceleration act over the next physics step; Impulse and VelocityChange at once. Wakes the
  // body.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  struct Body;  // Bullet side, owned by the physics module
  Body* body() const { return body_; }

 private:
  friend class PhysicsModule;
  Body* body_ = nullptr;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  std::uint32_t constraints_ = kFreezeNone;
  bool useGravity_ = true;
  bool isKinematic_ = false;
};

struct PhysicMaterial {
  float friction = 0.6f;
  float bounciness = 0.0f;
  float rollingFriction = 0.0f;
};

// Base of all colliders; the shape follows the transform's lossy scale.
class Collider : public Component {
 public:
  ~Collider() override;
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool trigger);
  const PhysicMaterial& material() const { return material_; }
  void SetMaterial(const PhysicMaterial& m);
  Rigidbody* attachedRigidbody() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  struct Shape;  // Bullet side, owned by the body of this collider's object
  Shape* shape() const { return shape_; }

 protected:
  // Tells the physics module that the shape's size changed.
  void ShapeChanged();

 private:
  friend class PhysicsModule;
  bool isTrigger_ = false;
  PhysicMaterial material_;
  Shape* shape_ = nullptr;
};

class SphereCollider final : public Collider {
 public:
  float radius() const { return radius_; }
  void SetRadius(float r);
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& c);

 private:
  float radius_ = 0.5f;
  glm::vec3 center_{0.0f};
};

class BoxCollider final : public Collider {
 public:
  glm::vec3 size() const { return size_; }
  void SetSize(const glm::vec3& s);
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& c);

 private:
  glm::vec3 size_{1.0f};
  glm::vec3 center_{0.0f};
};

class CapsuleCollider final : public Collider {
 public:
  glm::vec3 center() const { return center_; }
  void SetCenter(const glm::vec3& c);
  float radius() const { return radius_; }
  void SetRadius(float r);
  float height() const { return height_; }
  void SetHeight(float h);
  int direction() const { return direction_; }  // 0 x, 1 y, 2 z
  void SetDirection(int axis);

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
  glm::vec3 center_{0.0f};
};

// A convex hull (for bodies) or a static triangle mesh (for the board) from points in local space.
class MeshCollider final : public Collider {
 public:
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
  bool convex() const { return convex_; }
  void SetConvex(bool convex);
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }

 private:
  friend class PhysicsModule;
  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  bool convex_ = false;
  std::uint32_t meshVersion_ = 0;  // bumped by SetMesh, so the Bullet side rebuilds its tree only then
};

struct ContactPoint {
  glm::vec3 point;
  glm::vec3 normal;  // pointing from the other collider towards this one
  float separation;
};

// What a contact callback receives: the other object of the pair.
struct Collision {
  GameObject* gameObject = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  std::vector<ContactPoint> contacts;
  // The other body's velocity minus this one's, at the start of the step that found the contact.
  glm::vec3 relativeVelocity{0.0f};
  Transform& transform() const;
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Transform* transform = nullptr;
};

constexpr int kAllLayers = ~0;

class Physics {
 public:
  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& g);
  static std::vector<Collider*> OverlapSphere(const glm::vec3& centre, float radius,
                                              int layerMask = kAllLayers);
  // The same into the caller's list (cleared first): no allocation once the list has grown.
  static void OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& results,
                            int layerMask = kAllLayers);
  // Applies the scene's pending changes to the world (bodies made, changed or removed since the last step),
  // as a query does first: for code that skips a query and must leave the world as the query would.
  static void Flush();
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = std::numeric_limits<float>::infinity(), int layerMask = kAllLayers);
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layerA, int layerB);
  // Whether Raycast and OverlapSphere report trigger colliders (on by default).
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool on);
  // A body sleeps once its speed (m/s) and turn rate (rad/s) stayed below these for the given seconds.
  static void SetSleepThresholds(float linear, float angular, float seconds);
};

// OverlapSphere's answer one body at a time, for a caller that keeps its own list of the objects it looks
// for instead of searching the whole world: made where the search would be made (it brings the world up
// to date as the search does), and asked before anything moves.
class SphereOverlap {
 public:
  SphereOverlap(Engine& engine, const glm::vec3& centre, float radius, int layerMask = kAllLayers);
  // Whether the search would report a collider of the body's object.
  bool Reports(const Rigidbody& body) const;

 private:
  PhysicsModule& module_;
  int layerMask_;
};

}  // namespace engine
