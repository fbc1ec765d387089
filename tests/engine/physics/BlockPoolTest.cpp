/*
 * Checks that a pool of rigid bodies places consecutive objects in adjacent 16-byte-aligned slots
 * and reuses a freed slot for the next object.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include "engine/physics/BlockPool.h"

namespace {

using RigidBodyPool = engine::physics_detail::BlockPool<btRigidBody>;

TEST(BlockPool, BodiesMadeInARowLieSideBySideAndAPlaceGivenBackIsTakenNext) {
  RigidBodyPool pool;
  btEmptyShape shape;
  const btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &shape);
  std::vector<RigidBodyPool::Handle> bodies;
  for (int i = 0; i < 100; ++i) bodies.push_back(pool.Make(info));  // more than one block
  // Rounds the size up to a multiple of 16: 700 bytes would give 715 / 16 * 16 = 704.
  const std::ptrdiff_t slot = (sizeof(btRigidBody) + 15) / 16 * 16;
  // Stops at 64 because a later body may lie in another block.
  for (int i = 1; i < 64; ++i)
    EXPECT_EQ(reinterpret_cast<char*>(bodies[i].get()) - reinterpret_cast<char*>(bodies[i - 1].get()), slot);
  for (const auto& body : bodies) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(body.get()) % 16, 0u);

  btRigidBody* freed = bodies[10].get();
  bodies[10].reset();
  const RigidBodyPool::Handle again = pool.Make(info);
  EXPECT_EQ(again.get(), freed);
  EXPECT_EQ(again->getInvMass(), 1.0f);
}

}  // namespace
