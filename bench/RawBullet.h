#pragma once
// The baseline of the physics benchmarks: a bare Bullet world made as the engine's physics module makes its
// own (default collision configuration, dbvt broadphase, sequential impulse solver, gravity -9.81, bounds of
// resting bodies left alone), owning its shapes and bodies. Bullet's sleep delay is a global, which the
// engine's module has already set when both worlds live in one process.
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace bench {

class RawWorld {
 public:
  RawWorld() {
    world_.setGravity(btVector3(0, -9.81f, 0));
    world_.setForceUpdateAllAabbs(false);
  }
  ~RawWorld() {
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
  }
  RawWorld(const RawWorld&) = delete;
  RawWorld& operator=(const RawWorld&) = delete;

  // A body at a pose (static when the mass is zero), already in the world; the world keeps the shape.
  btRigidBody& Add(float mass, std::unique_ptr<btCollisionShape> shape, const btTransform& pose) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape.get(), inertia));
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    world_.addRigidBody(body.get());
    shapes_.push_back(std::move(shape));
    bodies_.push_back(std::move(body));
    return *bodies_.back();
  }

  void Step(float dt) { world_.stepSimulation(dt, 0); }  // exactly one step, as the engine's fixed step
  btDiscreteDynamicsWorld& world() { return world_; }

 private:
  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_{&configuration_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
  std::vector<std::unique_ptr<btCollisionShape>> shapes_;
  std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

// What a world holds at a moment: awake dynamic bodies and touching manifolds, to see two worlds simulate
// alike.
struct WorldFacts {
  int awake = 0, touching = 0;
};

inline WorldFacts Facts(btDiscreteDynamicsWorld& world) {
  WorldFacts f;
  for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
    const btCollisionObject* o = world.getCollisionObjectArray()[i];
    f.awake += !o->isStaticOrKinematicObject() && o->isActive();
  }
  for (int i = 0; i < world.getDispatcher()->getNumManifolds(); ++i)
    f.touching += world.getDispatcher()->getManifoldByIndexInternal(i)->getNumContacts() > 0;
  return f;
}

}  // namespace bench
