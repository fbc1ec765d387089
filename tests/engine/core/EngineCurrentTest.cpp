#include <memory>

#include <gtest/gtest.h>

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

}  // namespace
