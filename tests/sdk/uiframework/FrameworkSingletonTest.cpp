/*
 * Checks two framework singletons against a live engine: how the single instance comes about, what
 * happens to a rival, how long it lasts, and how the loader resolves names. The counting subclass
 * records each Init in a static counter, which shows whether an instance was really set up or just
 * returned. Object destruction takes effect on a later frame, so the tests step a frame before
 * they look for an object's absence or build a replacement.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Templates.h"
#include "sdk/uiframework/ComponentSingleton.h"
#include "sdk/uiframework/ResourcesMgr.h"
#include "tests/support/EngineFixture.h"

namespace vexo::uiframework {
namespace {

class CountingSingleton : public ComponentSingleton<CountingSingleton> {
 public:
  // Static, so it outlives the instances and can count across a destroy and recreate; the
  // fixture's constructor zeroes it so one test's count does not leak into the next.
  static inline int inits = 0;

 protected:
  void Init() override { ++inits; }
};

class FrameworkSingletonTest : public testing_support::EngineFixture {
 protected:
  FrameworkSingletonTest() { CountingSingleton::inits = 0; }
};

TEST_F(FrameworkSingletonTest, FirstUseMakesOneInstanceUnderTheFrameworkRoot) {
  CountingSingleton* first = CountingSingleton::GetInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "CountingSingleton");
  engine::Transform* parent = first->transform().parent();
  ASSERT_NE(parent, nullptr);
  EXPECT_EQ(parent->gameObject().name(), "UIFramework");
  EXPECT_EQ(CountingSingleton::GetInstance(), first);
  EXPECT_EQ(CountingSingleton::inits, 1);

  // A second framework singleton shares the root.
  ResourcesMgr* loader = ResourcesMgr::GetInstance();
  EXPECT_EQ(loader->transform().parent(), parent);
}

TEST_F(FrameworkSingletonTest, AnInstanceAlreadyInTheSceneIsAdopted) {
  // The component is placed before the first GetInstance call, so that call finds it and has no
  // reason to build the framework root.
  auto& placed = engine::GameObject::Create("Placed").AddComponent<CountingSingleton>();
  EXPECT_EQ(CountingSingleton::GetInstance(), &placed);
  EXPECT_EQ(engine::GameObject::Find("UIFramework"), nullptr);
}

TEST_F(FrameworkSingletonTest, ADuplicateOnAnotherObjectLosesItsObjectWithoutInit) {
  CountingSingleton* first = CountingSingleton::GetInstance();
  engine::GameObject& other = engine::GameObject::Create("Duplicate");
  // The return value is not kept, because the object it belongs to is already marked for
  // destruction when AddComponent returns.
  other.AddComponent<CountingSingleton>();
  EXPECT_EQ(CountingSingleton::inits, 1);
  EXPECT_TRUE(other.IsDestroyPending());
  StepFrames(1);
  EXPECT_EQ(engine::GameObject::Find("Duplicate"), nullptr);
  EXPECT_EQ(CountingSingleton::GetInstance(), first);
}

TEST_F(FrameworkSingletonTest, TheInstanceSurvivesASceneLoadAndDestroyInstanceEndsIt) {
  engine().RegisterScene("Next", [] { engine::GameObject::Create("NextScene"); });
  CountingSingleton* first = CountingSingleton::GetInstance();
  engine().LoadScene("Next");
  // The scene change is given a frame to take effect; the same pointer afterwards shows the
  // instance was not rebuilt.
  StepFrames(1);
  EXPECT_EQ(CountingSingleton::GetInstance(), first);

  CountingSingleton::DestroyInstance();
  EXPECT_FALSE(CountingSingleton::HasInstance());
  StepFrames(1);
  CountingSingleton* second = CountingSingleton::GetInstance();
  EXPECT_NE(second, nullptr);
  // One Init for each of the two instances; the calls that merely returned the first one added
  // nothing.
  EXPECT_EQ(CountingSingleton::inits, 2);
}

class ResourcesMgrTest : public testing_support::EngineFixture {
 protected:
  // Each marker template builds an object of its own name, though these tests look at the template
  // handed to the callback and never build one.
  static void RegisterMarker(const std::string& name) {
    engine::TemplateRegistry::Register({name, [name](engine::Transform*) -> engine::GameObject& {
                                          return engine::GameObject::Create(name);
                                        }});
  }
};

TEST_F(ResourcesMgrTest, TheFirstRegisteredPrefixThatHoldsTheTemplateWins) {
  RegisterMarker("LoaderA/Panel");
  RegisterMarker("LoaderB/Panel");
  RegisterMarker("LoaderB/OnlyB");
  ResourcesMgr* loader = ResourcesMgr::GetInstance();
  loader->SetLoadExtraPath("LoaderMissing/");
  loader->SetLoadExtraPath("LoaderA/");
  loader->SetLoadExtraPath("LoaderB/");
  // Registering a prefix again neither adds an entry nor moves it, so LoaderA keeps its place
  // ahead of LoaderB.
  loader->SetLoadExtraPath("LoaderA/");
  EXPECT_EQ(loader->loadExtraPath, (std::vector<std::string>{"LoaderMissing/", "LoaderA/", "LoaderB/"}));

  std::vector<std::string> loaded;
  const auto record = [&](const engine::Template& t) { loaded.push_back(t.name); };
  loader->LoadAsset("Panel", record);
  loader->LoadAsset("OnlyB", record);
  // No prefix holds this name, so the callback is not run and the list stays at two entries.
  loader->LoadAsset("Nowhere", record);
  EXPECT_EQ(loaded, (std::vector<std::string>{"LoaderA/Panel", "LoaderB/OnlyB"}));
  EXPECT_NO_THROW(loader->LoadAsset("Panel", nullptr));
}

TEST_F(ResourcesMgrTest, WithoutPrefixesNothingLoads) {
  RegisterMarker("Bare");
  bool called = false;
  ResourcesMgr::GetInstance()->LoadAsset("Bare", [&](const engine::Template&) { called = true; });
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace vexo::uiframework
