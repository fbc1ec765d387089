/*
 * Gives static access to physics by forwarding to the PhysicsModule that Current returns.
 * SphereOverlap instead takes its module from a given engine and keeps a reference, so the module
 * must outlive it.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsModule.h"

namespace engine {

glm::vec3 Physics::gravity() {
  return PhysicsModule::Current().gravity();
}

void Physics::SetGravity(const glm::vec3& g) {
  PhysicsModule::Current().SetGravity(g);
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& centre, float radius, int layerMask) {
  return PhysicsModule::Current().OverlapSphere(centre, radius, layerMask);
}

void Physics::OverlapSphere(const glm::vec3& centre, float radius, std::vector<Collider*>& results,
                            int layerMask) {
  PhysicsModule::Current().OverlapSphere(centre, radius, layerMask, results);
}

void Physics::Flush() {
  PhysicsModule::Current().Flush();
}

SphereOverlap::SphereOverlap(Engine& engine, const glm::vec3& centre, float radius, int layerMask)
    : module_(PhysicsModule::Of(engine)), layerMask_(layerMask) {
  // The sphere is handed to the module and not stored here, so Reports, which passes only the body
  // and the layer mask, depends on the module still having this sphere placed.
  module_.PlaceQuerySphere(centre, radius);
}

bool SphereOverlap::Reports(const Rigidbody& body) const {
  return module_.QuerySphereReports(body, layerMask_);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
  return PhysicsModule::Current().Raycast(origin, direction, hit, maxDistance, layerMask);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  PhysicsModule::Current().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
  // Layers run from 0 to 31. Another number, such as 32 or -1, counts as not ignored and is not
  // passed to the module.
  if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
  // The module answers whether the layers collide, the opposite of what is asked here.
  return !PhysicsModule::Current().LayersCollide(layerA, layerB);
}

bool Physics::queriesHitTriggers() {
  return PhysicsModule::Current().queriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool on) {
  PhysicsModule::Current().SetQueriesHitTriggers(on);
}

void Physics::SetSleepThresholds(float linear, float angular, float seconds) {
  PhysicsModule::Current().SetSleepThresholds(linear, angular, seconds);
}

}  // namespace engine
