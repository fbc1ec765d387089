#pragma once
#include "engine/physics/PhysicsModule.h"

namespace engine::physics_detail {

// Every collision object of the module carries its body as the user pointer.
inline PhysicsModule::Body* BodyOf(const btCollisionObject* object) {
  return static_cast<PhysicsModule::Body*>(object->getUserPointer());
}

}  // namespace engine::physics_detail
