/*
 * Eight threads race to read a singleton whose constructor is deliberately slow, first from
 * nothing and again after Depose. Static counters in the type record how often it was constructed
 * and initialised.
 */
#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sdk/config/core/Singleton.h"

namespace {

struct Slow : VexoGames::Singleton::Singleton<Slow> {
  static inline std::atomic<int> constructed{0};
  static inline std::atomic<int> inits{0};
  int value = 0;
  Slow() {
    ++constructed;
    for (int i = 0; i < 1000; ++i) std::this_thread::yield();  // widen the window for a second builder
    value = 42;
  }
  void Init() override { ++inits; }
};

// Reads Instance from every thread at once and returns what each saw.
std::vector<Slow*> ReadTogether(int threads) {
  std::vector<Slow*> seen(threads);
  // Only the readers wait here; the main thread goes straight on to the joins.
  std::latch start(threads);
  std::vector<std::thread> readers;
  for (int t = 0; t < threads; ++t)
    readers.emplace_back([&, t] {
      start.arrive_and_wait();
      Slow& s = Slow::Instance();
      EXPECT_EQ(s.value, 42);  // fully built when published
      // Each reader writes its own slot, so the vector needs no lock.
      seen[t] = &s;
    });
  for (auto& r : readers) r.join();
  return seen;
}

TEST(SingletonThreads, ReadersOnManyThreadsGetOneInstanceBuiltOnceAndAfterDeposeANewOne) {
  const auto first = ReadTogether(8);
  EXPECT_EQ(Slow::constructed, 1);
  EXPECT_EQ(Slow::inits, 1);
  for (Slow* s : first) EXPECT_EQ(s, first[0]);

  Slow::Depose();
  const auto second = ReadTogether(8);
  // The counters carry over from the first round, so 2 means one more build.
  EXPECT_EQ(Slow::constructed, 2);
  EXPECT_EQ(Slow::inits, 2);
  for (Slow* s : second) EXPECT_EQ(s, second[0]);
  EXPECT_NE(second[0], first[0]);
}

}  // namespace
