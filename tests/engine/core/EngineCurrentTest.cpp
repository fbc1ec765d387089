/*
 * Checks which engine is current when several exist and an older one is destroyed before a newer
 * one. Both tests stack two engines on top of the fixture's own, which becomes current again once
 * they are gone.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace {

class EngineCurrent : public testing_support::EngineFixture {};

TEST_F(EngineCurrent, AnEngineThatGoesWhileAnotherIsCurrentLeavesThatOneCurrent) {
  auto first = std::make_unique<engine::Engine>();
  auto second = std::make_unique<engine::Engine>();
  first.reset();  // out of order
  EXPECT_EQ(&engine::Engine::Current(), second.get());
  second.reset();
  EXPECT_EQ(&engine::Engine::Current(), &engine());
}

// Notes which engine is current while it goes, and leaves an object behind as OnDestroy code may.
class SeesCurrentOnDestroy : public engine::Component {
 public:
  // Static, because the component is already destroyed when the test reads it.
  static inline engine::Engine* current = nullptr;
  void OnDestroy() override {
    current = &engine::Engine::Current();
    engine::GameObject::Create("left behind");
  }
};

TEST_F(EngineCurrent, AnEngineThatGoesOutOfOrderTearsDownAgainstItself) {
  auto first = std::make_unique<engine::Engine>();
  engine::GameObject::Create("watcher").AddComponent<SeesCurrentOnDestroy>();
  auto second = std::make_unique<engine::Engine>();
  engine::Engine* const firstEngine = first.get();
  first.reset();
  EXPECT_EQ(SeesCurrentOnDestroy::current, firstEngine);
  EXPECT_EQ(&engine::Engine::Current(), second.get());
  // The object created in OnDestroy must not land in the engine that was current before the
  // teardown began.
  EXPECT_TRUE(second->objects().empty());
}

}  // namespace
