/*
 * Pins down how the main-thread dispatcher orders, drains and reports posted work. Tests post
 * lambdas that append to ran or note a thread id, then StepFrames advances the engine so the queue
 * drains. Each test obtains Instance() before it uses the static Enqueue.
 */
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "sdk/config/core/MainThreadDispatcher.h"
#include "tests/support/EngineFixture.h"

namespace {

using VexoGames::Thread::MainThreadDispatcher;

class Dispatcher : public testing_support::EngineFixture {
 protected:
  Dispatcher() {
    listening_ = engine::Debug::logMessageReceived().Subscribe(
        [this](const std::string& message, const std::string&, engine::LogType type) {
          if (type == engine::LogType::Exception || type == engine::LogType::Error) errors.push_back(message);
        });
  }
  // Stepping happens in the destructor body, while ran and errors still exist for leftover actions
  // that write to them.
  ~Dispatcher() override {
    StepFrames(3);  // the queue is process-wide: leave it empty for the next test
  }

  std::vector<std::string> ran;
  std::vector<std::string> errors;

 private:
  engine::Subscription listening_;
};

TEST_F(Dispatcher, ActionsRunInTheOrderPostedInOneDrainOnTheMainThread) {
  MainThreadDispatcher::Instance()->Enqueue([&] { ran.push_back("a"); });
  MainThreadDispatcher::Enqueue([&] { ran.push_back("b"); });
  MainThreadDispatcher::Enqueue([&] { ran.push_back("c"); });
  EXPECT_TRUE(ran.empty());
  StepFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Dispatcher, AnActionPostedFromAWorkerRunsOnTheMainThreadInALaterFrame) {
  // Creates the dispatcher from the main thread before the worker posts to it.
  MainThreadDispatcher::Instance();
  std::thread::id ranOn;
  std::thread worker([&] { MainThreadDispatcher::Enqueue([&] { ranOn = std::this_thread::get_id(); }); });
  // After the join the action is surely queued, so the still empty id below shows that posting did
  // not run it on the worker.
  worker.join();
  EXPECT_EQ(ranOn, std::thread::id());
  StepFrames(1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(Dispatcher, AnActionPostedDuringTheDrainRunsInTheSameDrain) {
  MainThreadDispatcher::Instance()->Enqueue([&] {
    ran.push_back("outer");
    MainThreadDispatcher::Enqueue([&] { ran.push_back("inner"); });
  });
  MainThreadDispatcher::Enqueue([&] { ran.push_back("next"); });
  StepFrames(1);
  // When outer posts inner, next is already waiting, so inner joins the queue behind it.
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "next", "inner"}));
}

// The first frame runs before, logs the throw and stops; the second runs after. The error count
// staying at 1 shows that the failed item is dropped, not retried.
TEST_F(Dispatcher, AFailingItemIsLoggedAndEndsTheDrainAndTheItemsBehindItRunNextFrame) {
  MainThreadDispatcher::Instance()->Enqueue([&] { ran.push_back("before"); });
  MainThreadDispatcher::Enqueue([] { throw std::runtime_error("item broke"); });
  MainThreadDispatcher::Enqueue([&] { ran.push_back("after"); });
  StepFrames(1);
  EXPECT_EQ(ran, std::vector<std::string>{"before"});
  EXPECT_EQ(errors, std::vector<std::string>{"item broke"});
  StepFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"before", "after"}));
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(Dispatcher, ARoutineStartsOnTheDispatcherAndAWrappedActionLivesOneMoreFrame) {
  MainThreadDispatcher* dispatcher = MainThreadDispatcher::Instance();
  // The lambda takes ran as a parameter instead of capturing it. The closure is a temporary that
  // dies with this statement, while a coroutine keeps its parameters in its own frame, so the
  // second step can still reach ran a frame later.
  MainThreadDispatcher::Enqueue([](std::vector<std::string>& out) -> engine::Routine {
    out.push_back("step 1");
    co_await engine::NextFrame();
    out.push_back("step 2");
  }(ran));
  StepFrames(1);
  EXPECT_EQ(ran, std::vector<std::string>{"step 1"});
  StepFrames(1);
  EXPECT_EQ(ran, (std::vector<std::string>{"step 1", "step 2"}));

  dispatcher->Enqueue([&] { ran.push_back("action"); });
  StepFrames(1);
  EXPECT_EQ(engine().routines().Count(), 1u);  // the wrapper waits out its frame
  StepFrames(1);
  EXPECT_EQ(engine().routines().Count(), 0u);
  EXPECT_EQ(ran.back(), "action");
}

}  // namespace
