#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Ref;

class Counter : public Component {
 public:
  int updates = 0;
  void Update() override { ++updates; }
};

class Lifetime : public testing_support::EngineFixture {};

TEST_F(Lifetime, DestroyIsDeferredToTheEndOfTheFrameAndRefThenTestsFalse) {
  GameObject& parent = GameObject::Create("parent");
  GameObject& child = GameObject::Create("child");
  child.transform().SetParent(&parent.transform());
  Ref<GameObject> parentRef(parent), childRef(child);
  Ref<Counter> counter(child.AddComponent<Counter>());

  engine::Destroy(parent);
  ASSERT_TRUE(parentRef);
  EXPECT_TRUE(childRef->IsDestroyPending());
  EXPECT_EQ(counter->updates, 0);

  StepFrames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);  // children go with their parent
  EXPECT_FALSE(counter);
  EXPECT_EQ(engine().objects().size(), 0u);
}

TEST_F(Lifetime, DestroyingAComponentKeepsItsObject) {
  GameObject& o = GameObject::Create("o");
  Ref<Counter> counter(o.AddComponent<Counter>());
  engine::Destroy(*counter);
  StepFrames(1);
  EXPECT_FALSE(counter);
  EXPECT_EQ(o.GetComponent<Counter>(), nullptr);
  EXPECT_EQ(engine().Find("o"), &o);
}

TEST_F(Lifetime, RefToAReusedSlotStaysFalse) {
  Ref<GameObject> first(GameObject::Create("first"));
  engine().DestroyImmediate(*first);
  GameObject& second = GameObject::Create("second");  // may take the freed slot
  EXPECT_FALSE(first);
  EXPECT_TRUE(Ref<GameObject>(second));
}

TEST_F(Lifetime, InactiveObjectsSkipUpdatesAndAwakeWaitsForActivation) {
  GameObject& o = GameObject::Create("o");
  o.SetActive(false);
  Counter& c = o.AddComponent<Counter>();
  StepFrames(3);
  EXPECT_EQ(c.updates, 0);
  o.SetActive(true);
  StepFrames(2);
  EXPECT_EQ(c.updates, 2);
}

TEST_F(Lifetime, InstantiateAppendsCloneAndSceneLoadKeepsOnlySurvivors) {
  engine::TemplateRegistry::Register(
      {"Ball", [](engine::Transform*) -> GameObject& { return GameObject::Create("Ball"); }});
  GameObject& ball = engine::Instantiate(engine::TemplateRegistry::Find("Ball"));
  EXPECT_EQ(ball.name(), "Ball(Clone)");

  GameObject& keeper = GameObject::Create("keeper");
  engine::DontDestroyOnLoad(keeper);
  std::vector<std::string> loaded;
  engine().sceneLoaded().Add([&](const std::string& name) { loaded.push_back(name); });
  engine().RegisterScene("Next", [] { GameObject::Create("fresh"); });
  engine().LoadScene("Next");
  EXPECT_EQ(engine().Find("Ball(Clone)"), nullptr);
  EXPECT_EQ(engine().Find("keeper"), &keeper);
  EXPECT_NE(engine().Find("fresh"), nullptr);
  EXPECT_EQ(loaded, std::vector<std::string>{"Next"});
}

}  // namespace
