#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace {

using engine::Component;
using engine::GameObject;

class Shape : public Component {};
class Round final : public Shape {};
class Square final : public Shape {};
class Plain final : public Component {};
class Listener {
 public:
  virtual ~Listener() = default;
};
class Heard final : public Component, public Listener {};

class ComponentLookup : public testing_support::EngineFixture {};

// A base type's answer for each exact type is kept after the first lookup: later lookups, on other objects
// and in other orders, must give the same answers as the first.
TEST_F(ComponentLookup, BaseTypesAndInterfacesAreFoundOnWhicheverObjectAndInEveryOrder) {
  GameObject& plain = GameObject::Create("plain");
  plain.AddComponent<Plain>();
  GameObject& round = GameObject::Create("round");
  Round& r = round.AddComponent<Round>();
  GameObject& mixed = GameObject::Create("mixed");
  mixed.AddComponent<Plain>();
  Heard& heard = mixed.AddComponent<Heard>();
  Square& square = mixed.AddComponent<Square>();
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(plain.GetComponent<Shape>(), nullptr) << pass;
    EXPECT_EQ(round.GetComponent<Shape>(), &r) << pass;
    EXPECT_EQ(mixed.GetComponent<Shape>(), &square) << pass;
    EXPECT_EQ(mixed.GetComponents<Shape>(), std::vector<Shape*>{&square}) << pass;
    EXPECT_EQ(mixed.GetComponent<Listener>(), static_cast<Listener*>(&heard)) << pass;
    EXPECT_EQ(round.GetComponent<Listener>(), nullptr) << pass;
  }
}

}  // namespace
