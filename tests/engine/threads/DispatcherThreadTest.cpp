#include <atomic>
#include <chrono>
#include <future>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/config/core/MainThreadDispatcher.h"
#include "tests/support/EngineFixture.h"

namespace {

using VexoGames::Thread::MainThreadDispatcher;

class DispatcherThreads : public testing_support::EngineFixture {};

TEST_F(DispatcherThreads, WorkFromEightThreadsRunsOnTheMainThreadOnceEachInEachThreadsOrder) {
  constexpr int kThreads = 8;
  constexpr int kPostsPerThread = 500;
  MainThreadDispatcher::Instance();  // made on the main thread before anyone posts

  const auto mainThread = std::this_thread::get_id();
  // Touched only by the items, on the main thread.
  std::vector<std::vector<int>> ranByThread(kThreads);
  int offMainThread = 0;
  int ran = 0;

  std::latch start(kThreads + 1);
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t)
    workers.emplace_back([&, t] {
      start.arrive_and_wait();
      for (int i = 0; i < kPostsPerThread; ++i) {
        MainThreadDispatcher::Enqueue([&, t, i] {
          if (std::this_thread::get_id() != mainThread) ++offMainThread;
          ranByThread[t].push_back(i);
          ++ran;
        });
      }
    });
  start.arrive_and_wait();

  // Frames run while the workers post, so adds and drains contend for the lock.
  for (int frame = 0; frame < 100000 && ran < kThreads * kPostsPerThread; ++frame) StepFrames(1);
  for (auto& w : workers) w.join();
  StepFrames(2);

  EXPECT_EQ(offMainThread, 0);
  EXPECT_EQ(ran, kThreads * kPostsPerThread);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(ranByThread[t].size(), static_cast<std::size_t>(kPostsPerThread)) << "thread " << t;
    for (int i = 0; i < kPostsPerThread; ++i) ASSERT_EQ(ranByThread[t][i], i) << "thread " << t;
  }
}

TEST_F(DispatcherThreads, AnItemThatWaitsForAnotherThreadsPostDoesNotHoldThatThreadUp) {
  MainThreadDispatcher::Instance();
  bool posted = false, postRan = false;
  std::promise<void> done;
  std::thread worker;
  MainThreadDispatcher::Enqueue([&] {
    worker = std::thread([&] {
      MainThreadDispatcher::Enqueue([&] { postRan = true; });
      done.set_value();
    });
    // Bounded, so that a post held up by the drain fails the test instead of hanging it.
    posted = done.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  });
  StepFrames(1);
  worker.join();
  EXPECT_TRUE(posted);
  EXPECT_FALSE(postRan);  // another thread's post waits for the next drain
  StepFrames(1);
  EXPECT_TRUE(postRan);
}

}  // namespace
