/*
 * Exercises ListenerList under concurrent adding, under changes made while it is being invoked,
 * and when a subscription outlives it. Listeners are added with Add, Subscribe or ReplaceWith, run
 * by Invoke, and taken off by token or by resetting the subscription.
 */
#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/config/core/ListenerList.h"

namespace {

using VexoGames::Config::ListenerList;

TEST(ListenerList, ListenersAddedFromManyThreadsWhileTheEventRunsAreAllKept) {
  ListenerList<int> event;
  std::atomic<long> calls{0};
  // Holds the threads back until all are started, so that their additions overlap.
  std::atomic<bool> go{false};
  constexpr int threads = 8, perThread = 500;
  std::vector<std::thread> adders;
  for (int t = 0; t < threads; ++t)
    adders.emplace_back([&] {
      while (!go) std::this_thread::yield();
      for (int i = 0; i < perThread; ++i) event.Add([&calls](int n) { calls += n; });
    });
  // Invoking with 0 runs the listeners without changing the sum. The loop ends once all 4000 are
  // counted; a lost one would keep it running.
  go = true;
  while (event.Count() < threads * perThread) event.Invoke(0);  // the main thread raises it meanwhile
  for (auto& t : adders) t.join();

  event.Invoke(1);
  EXPECT_EQ(calls, threads * perThread);
}

TEST(ListenerList, AListenerAddedDuringTheEventRunsFromTheNextOne) {
  ListenerList<> event;
  int late = 0;
  // Each Invoke adds one more inner listener. The first run leaves late at 0, the second runs the
  // one added before.
  event.Add([&] { event.Add([&] { ++late; }); });
  event.Invoke();
  EXPECT_EQ(late, 0);
  event.Invoke();
  EXPECT_EQ(late, 1);

  // Three listeners are registered by now; replacing them leaves one, which the token then
  // removes.
  const auto token = event.ReplaceWith([] {});
  EXPECT_EQ(event.Count(), 1u);
  event.Remove(token);
  EXPECT_EQ(event.Count(), 0u);
}

TEST(ListenerList, ASubscriptionTakesItsListenerOffAndOutlivesTheListSafely) {
  auto event = std::make_unique<ListenerList<int>>();
  int calls = 0;
  engine::Subscription subscription = event->Subscribe([&](int n) { calls += n; });
  // This subscription ends with the thread's function and so removes its listener from another
  // thread. Had it stayed, the next Invoke would give 101 instead of 1.
  std::thread([&] {
    engine::Subscription other = event->Subscribe([&](int n) { calls += 100 * n; });
  }).join();
  event->Invoke(1);
  EXPECT_EQ(calls, 1);
  subscription.Reset();
  event->Invoke(1);
  EXPECT_EQ(calls, 1);

  subscription = event->Subscribe([](int) {});
  event.reset();
  // The list is already destroyed here, so the subscription must notice that and do nothing.
  subscription.Reset();
}

}  // namespace
