/*
 * Checks two singleton bases. SingletonComponent finds or creates an engine component and follows
 * its life across scenes, duplicates and destruction, while Singleton holds a plain object that is
 * built on first read and dropped by Depose. The component tests step frames, because destruction
 * takes effect at the end of a frame, and they read the captured log to tell creation from reuse.
 * Static counters in the sample types record what ran and are reset before use.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "sdk/config/core/Singleton.h"
#include "sdk/config/core/SingletonComponent.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;

// Counts its callbacks: awakeValidly is shared by all instances, updates belongs to one, so
// together they show which instance ran.
class Manager : public VexoGames::Singleton::SingletonComponent<Manager> {
 public:
  static inline int awakeValidly = 0;
  int updates = 0;
  void Update() override { ++updates; }

 protected:
  void AwakeValidly() override { ++awakeValidly; }
};

// Throws while being constructed, to drive the path on which no instance can be made.
class Broken : public VexoGames::Singleton::SingletonComponent<Broken> {
 public:
  Broken() { throw std::runtime_error("no resources"); }
};

class SingletonComponents : public testing_support::EngineFixture {
 protected:
  SingletonComponents() {
    // The counter is static and would otherwise carry over from the previous test.
    Manager::awakeValidly = 0;
    listening_ = engine::Debug::logMessageReceived().Subscribe(
        [this](const std::string& message, const std::string&, engine::LogType type) {
          log.push_back({message, type});
        });
  }

  std::vector<std::pair<std::string, engine::LogType>> log;

 private:
  // Declared after log and therefore destroyed before it, so no message can reach the callback
  // once the vector is gone.
  engine::Subscription listening_;
};

TEST_F(SingletonComponents, FirstReadCreatesAnObjectNamedAfterTheTypeWhichSurvivesSceneChanges) {
  EXPECT_FALSE(Manager::IsInstantiated());
  Manager* manager = Manager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(Manager::IsInstantiated());
  EXPECT_EQ(manager->gameObject().name(), "Manager");
  EXPECT_EQ(Manager::awakeValidly, 1);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].first, "Create singleton object: Manager");
  EXPECT_EQ(log[0].second, engine::LogType::Log);

  // A second read returns the same object and adds no creation message.
  EXPECT_EQ(Manager::Instance(), manager);
  EXPECT_EQ(log.size(), 1u);

  engine().RegisterScene("next", [] {});
  engine().LoadScene("next");
  StepFrames(1);
  EXPECT_EQ(Manager::Instance(), manager);
  // One frame was stepped, so one update also shows that the component is still running after the
  // scene change.
  EXPECT_EQ(manager->updates, 1);
}

TEST_F(SingletonComponents, ADuplicateLosesItsComponentAndOnlyTheFirstRunsAwakeValidly) {
  // AddComponent wakes the component at once: the checks below hold before any frame is stepped.
  Manager& first = GameObject::Create("Placed").AddComponent<Manager>();
  GameObject& other = GameObject::Create("Other");
  // Held as a Ref, which tests false once its object is destroyed; a plain pointer could not be
  // asked that.
  Ref<Manager> duplicate(other.AddComponent<Manager>());
  EXPECT_EQ(Manager::awakeValidly, 1);
  EXPECT_EQ(Manager::Instance(), &first);
  EXPECT_TRUE(first.gameObject().dontDestroyOnLoad());

  // The duplicate is removed during this frame, without getting in the way of the first one's
  // update.
  StepFrames(1);
  EXPECT_FALSE(duplicate);
  EXPECT_EQ(other.GetComponent<Manager>(), nullptr);
  EXPECT_EQ(engine().Find("Other"), &other);  // only the component goes
  EXPECT_EQ(first.updates, 1);
  EXPECT_TRUE(log.empty());  // nothing was created
}

TEST_F(SingletonComponents, AfterTheInstanceIsDestroyedTheNextReadMakesAFreshOne) {
  Ref<Manager> old(Manager::Instance());
  engine::Destroy(old->gameObject());
  // Destroy marks the object and the frame step removes it, so the old instance still counts in
  // between.
  EXPECT_TRUE(Manager::IsInstantiated());  // still alive until the frame ends
  StepFrames(1);
  EXPECT_FALSE(Manager::IsInstantiated());

  Manager* fresh = Manager::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(old);
  // Two instances were accepted in turn, and each creation logged one line.
  EXPECT_EQ(Manager::awakeValidly, 2);
  EXPECT_EQ(log.size(), 2u);
}

// For code that must not bring the object to life, such as clean-up: a read before creation or
// after destruction gives null and leaves no trace in the log.
TEST_F(SingletonComponents, TryInstanceAnswersTheLiveInstanceOnlyAndNeverMakesOne) {
  EXPECT_EQ(Manager::TryInstance(), nullptr);
  EXPECT_FALSE(Manager::IsInstantiated());
  EXPECT_TRUE(log.empty());

  Manager* manager = Manager::Instance();
  EXPECT_EQ(Manager::TryInstance(), manager);
  engine::Destroy(manager->gameObject());
  StepFrames(1);
  EXPECT_EQ(Manager::TryInstance(), nullptr);
  EXPECT_FALSE(Manager::IsInstantiated());
}

TEST_F(SingletonComponents, CreationThatFailsLogsTheWarningAndTheErrorAndAnswersNull) {
  EXPECT_EQ(Broken::Instance(), nullptr);
  std::vector<std::string> messages;
  for (const auto& line : log) messages.push_back(line.first);
  // The text of the exception is logged between the announcement and the two failure messages, and
  // Instance returns null instead of letting the exception through.
  EXPECT_EQ(messages, (std::vector<std::string>{"Create singleton object: Broken", "no resources",
                                                "Can't find singleton object: Broken",
                                                "Can't create singleton object: Broken"}));
  EXPECT_EQ(log[2].second, engine::LogType::Warning);
  EXPECT_EQ(log[3].second, engine::LogType::Error);
  EXPECT_FALSE(Broken::IsInstantiated());
}

struct Counted : VexoGames::Singleton::Singleton<Counted> {
  static inline int constructed = 0;
  static inline int inits = 0;
  static inline bool failNext = false;
  // Stays -1 until Init runs, so a skipped Init cannot be mistaken for a count.
  int initsSeen = -1;
  Counted() {
    // Reading the flag also clears it, so one construction fails and the next succeeds. The throw
    // comes before the count, which therefore holds completed constructions.
    if (std::exchange(failNext, false)) throw std::runtime_error("constructor failed");
    ++constructed;
  }

 private:
  void Init() override { initsSeen = ++inits; }
};

TEST(Singleton, BuildsOnFirstReadCallsInitOnceAndAfterDeposeBuildsAnew) {
  // Drops any instance left from an earlier run before the counters are set to zero, so the next
  // read has to build.
  Counted::Depose();
  Counted::constructed = Counted::inits = 0;

  Counted& first = Counted::Instance();
  EXPECT_EQ(&Counted::Instance(), &first);
  EXPECT_EQ(Counted::constructed, 1);
  EXPECT_EQ(first.initsSeen, 1);  // Init ran before Instance returned

  Counted::Depose();
  Counted::failNext = true;
  EXPECT_THROW(Counted::Instance(), std::runtime_error);
  // Init is not called for an object whose constructor threw, so the count has not moved.
  EXPECT_EQ(Counted::inits, 1);

  Counted& second = Counted::Instance();  // the failure left it absent, and the lock free
  // The addresses differ because the deposed object is not freed; references handed out earlier
  // remain usable.
  EXPECT_NE(&second, &first);
  EXPECT_EQ(second.initsSeen, 2);
  EXPECT_EQ(first.initsSeen, 1);  // the deposed one is untouched and still readable
}

}  // namespace
