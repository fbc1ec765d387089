#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/EngineFixture.h"

namespace {

using engine::Component;
using engine::GameObject;

std::vector<std::string> seen;

class Watched : public Component {
 public:
  void OnEnable() override { seen.push_back(gameObject().name() + " on"); }
  void OnDisable() override { seen.push_back(gameObject().name() + " off"); }
};

// Parents a new object under its own parent whenever it is switched on or off.
class Spawner : public Watched {
 public:
  void OnEnable() override {
    Watched::OnEnable();
    Spawn("born on");
  }
  void OnDisable() override {
    Watched::OnDisable();
    Spawn("born off");
  }

 private:
  void Spawn(std::string name) {
    GameObject& born = GameObject::Create(std::move(name));
    born.AddComponent<Watched>();
    born.transform().SetParent(transform().parent());
  }
};

class Activation : public testing_support::EngineFixture {};

TEST_F(Activation, ObjectsParentedUnderTheSameParentFromOnEnableOrOnDisableLeaveTheWalkWhole) {
  GameObject& parent = GameObject::Create("parent");
  parent.SetActive(false);
  GameObject& first = GameObject::Create("first");
  first.transform().SetParent(&parent.transform());
  first.AddComponent<Spawner>();
  for (const char* name :
       {"second", "third", "fourth"}) {  // the children's list is full: the next one moves it
    GameObject& child = GameObject::Create(name);
    child.transform().SetParent(&parent.transform());
    child.AddComponent<Watched>();
  }

  seen.clear();
  parent.SetActive(true);
  EXPECT_EQ(seen, (std::vector<std::string>{"first on", "born on on", "second on", "third on", "fourth on"}));

  seen.clear();
  parent.SetActive(false);
  // The object born while the parent goes off is born at the root, then goes off with its new parent.
  EXPECT_EQ(seen, (std::vector<std::string>{"first off", "born off on", "born off off", "second off",
                                            "third off", "fourth off", "born on off"}));
  EXPECT_EQ(parent.transform().childCount(), 6);
}

// What an OnEnable does to its own object, in the order the components were added.
enum class OnEnableAct { kDestroyObject, kDestroySelf, kAddWatched };

class Acts : public Watched {
 public:
  OnEnableAct act = OnEnableAct::kDestroyObject;
  void OnEnable() override {
    Watched::OnEnable();
    switch (act) {
      case OnEnableAct::kDestroyObject:
        engine::DestroyImmediate(gameObject());
        break;
      case OnEnableAct::kDestroySelf:
        engine::DestroyImmediate(*this);
        break;
      case OnEnableAct::kAddWatched:
        gameObject().AddComponent<Watched>();
        break;
    }
  }
};

TEST_F(Activation, AnOnEnableThatDestroysOrAddsLeavesTheRestOfTheWalkWhole) {
  struct Case {
    OnEnableAct act;
    std::vector<std::string> seen;  // parent switched on: "a" acts, a watcher beside it, then sibling "c"
  };
  const Case cases[] = {
      {OnEnableAct::kDestroyObject, {"a on", "a off", "c on"}},
      {OnEnableAct::kDestroySelf, {"a on", "a off", "a on", "c on"}},
      {OnEnableAct::kAddWatched, {"a on", "a on", "a on", "c on"}},  // the added watcher once, then the other
  };
  for (const Case& k : cases) {
    GameObject& parent = GameObject::Create("parent");
    parent.SetActive(false);
    GameObject& a = GameObject::Create("a");
    a.transform().SetParent(&parent.transform());
    a.AddComponent<Acts>().act = k.act;
    a.AddComponent<Watched>();
    GameObject& c = GameObject::Create("c");
    c.transform().SetParent(&parent.transform());
    c.AddComponent<Watched>();

    seen.clear();
    parent.SetActive(true);
    EXPECT_EQ(seen, k.seen) << static_cast<int>(k.act);
    engine::DestroyImmediate(parent);
  }
}

}  // namespace
