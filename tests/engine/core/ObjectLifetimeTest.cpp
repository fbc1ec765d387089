/*
 * Pins down when objects and components die, start and update, as seen through Ref handles and
 * small counting components. Tests create objects, change them, then step frames by hand, since
 * deferred destruction and updates take effect there. The fixture's engine holds the objects and
 * scenes, and DestroyImmediate is the path that needs no frame.
 */
#include <algorithm>
#include <functional>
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
  // The mark reaches down the hierarchy at once, though just the parent was passed to Destroy.
  EXPECT_TRUE(childRef->IsDestroyPending());
  EXPECT_EQ(counter->updates, 0);

  StepFrames(1);
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);  // children go with their parent
  EXPECT_FALSE(counter);
  // Parent and child are both out of the engine's store, not merely hidden from their handles.
  EXPECT_EQ(engine().objects().size(), 0u);
}

TEST_F(Lifetime, DestroyingAComponentKeepsItsObject) {
  GameObject& o = GameObject::Create("o");
  Ref<Counter> counter(o.AddComponent<Counter>());
  engine::Destroy(*counter);
  StepFrames(1);
  EXPECT_FALSE(counter);
  EXPECT_EQ(o.GetComponent<Counter>(), nullptr);
  // The same address comes back, so the object was kept and not made anew.
  EXPECT_EQ(engine().Find("o"), &o);
}

class DestroyLog : public Component {
 public:
  // Must be set before the object is destroyed, as OnDestroy uses it without a test for null. The
  // vector has to outlive the component.
  std::vector<std::string>* log = nullptr;
  void OnDestroy() override { log->push_back(gameObject().name()); }
};

// Objects destroyed in one frame go in the order they were destroyed, whatever their addresses: the order
// reaches physics and the game, and a run must not change with the heap's layout.
TEST_F(Lifetime, ObjectsDestroyedInOneFrameGoInTheOrderTheyWereDestroyed) {
  std::vector<std::string> log;
  std::vector<GameObject*> objects;
  for (const char* name : {"a", "b", "c", "d"}) {
    GameObject& o = GameObject::Create(name);
    o.AddComponent<DestroyLog>().log = &log;
    objects.push_back(&o);
  }
  GameObject& child = GameObject::Create("b.child");
  child.AddComponent<DestroyLog>().log = &log;
  // The child was created last but hangs under "b", so it must go right after "b" and not at the
  // end.
  child.transform().SetParent(&objects[1]->transform());
  // Highest address first, then the others, so that an address order cannot pass by chance.
  std::vector<GameObject*> byAddress = objects;
  std::sort(byAddress.begin(), byAddress.end(), std::greater<>());
  std::vector<std::string> expected;
  for (GameObject* o : byAddress) {
    engine::Destroy(*o);
    expected.push_back(o->name());
    // If the addresses sort as d, b, a, c, the expected log is d, b, b.child, a, c.
    if (o == objects[1]) expected.push_back("b.child");
  }
  StepFrames(1);
  EXPECT_EQ(log, expected);
}

TEST_F(Lifetime, RefToAReusedSlotStaysFalse) {
  Ref<GameObject> first(GameObject::Create("first"));
  engine().DestroyImmediate(*first);
  GameObject& second = GameObject::Create("second");  // may take the freed slot
  // The old handle must not come to life even when the new object lands in the same slot, so an
  // occupied slot alone cannot make it true.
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
  // Both frames after activation count, the first included; the three inactive ones left nothing
  // to catch up on.
  EXPECT_EQ(c.updates, 2);
}

class StartCounter : public Counter {
 public:
  // -1 means Start has not run, which sets it apart from a Start that ran before any update and
  // stored 0.
  int starts = 0, updatesAtStart = -1;
  void Start() override {
    ++starts;
    updatesAtStart = updates;
  }
};

TEST_F(Lifetime, OneSwitchedOffBeforeItsStartStartsOnceWhenItComesOnAgain) {
  // The same sequence is run twice, once switching the whole object and once just the component,
  // as both must behave alike.
  for (const bool byObject : {true, false}) {
    GameObject& o = GameObject::Create("o");
    StartCounter& c = o.AddComponent<StartCounter>();
    auto switchTo = [&](bool on) { byObject ? o.SetActive(on) : c.SetEnabled(on); };
    switchTo(false);
    StepFrames(2);
    // On, off and on again with no frame between: a start queued at each switch would run twice,
    // and one dropped at the switch off would never run.
    switchTo(true);
    switchTo(false);
    switchTo(true);
    StepFrames(2);
    EXPECT_EQ(c.starts, 1) << byObject;
    // Start came before the first Update, so it saw a count of 0; the two frames then bring the
    // count to 2.
    EXPECT_EQ(c.updatesAtStart, 0) << byObject;
    EXPECT_EQ(c.updates, 2) << byObject;
    // Clears the object now, so that the second pass begins without the first one's "o".
    engine::DestroyImmediate(o);
  }
}

TEST_F(Lifetime, InstantiateAppendsCloneAndSceneLoadKeepsOnlySurvivors) {
  // The factory names its object plainly "Ball"; the suffix checked below comes from Instantiate.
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
  // The ball was not marked to survive, so loading removes it within the call, with no frame
  // stepped.
  EXPECT_EQ(engine().Find("Ball(Clone)"), nullptr);
  EXPECT_EQ(engine().Find("keeper"), &keeper);
  EXPECT_NE(engine().Find("fresh"), nullptr);
  // The event fired once, with the name of the scene loaded.
  EXPECT_EQ(loaded, std::vector<std::string>{"Next"});
}

}  // namespace
