/*
 * A worker thread logs a burst of lines while the main thread keeps making and dropping engines,
 * and a listener counts the lines that reach it. The counters are plain ints, which holds only
 * while the listener runs on the main thread.
 */
#include <atomic>
#include <latch>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

class LogThreads : public testing_support::EngineFixture {};

TEST_F(LogThreads, LinesLoggedOnAWorkerWhileEnginesAreMadeAllArriveOnTheMainThread) {
  constexpr int kLines = 2000;
  engine::Debug::SetTerminalOutput(false);
  const auto mainThread = std::this_thread::get_id();
  int arrived = 0, offMainThread = 0;
  engine::Subscription listening = engine::Debug::logMessageReceived().Subscribe(
      [&](const std::string& message, const std::string&, engine::LogType) {
        // Anything else logged meanwhile must not upset the count.
        if (message != "from the worker") return;
        ++arrived;
        if (std::this_thread::get_id() != mainThread) ++offMainThread;
      });

  std::atomic<bool> done{false};
  std::latch start(2);
  std::thread worker([&] {
    start.arrive_and_wait();
    for (int i = 0; i < kLines; ++i) engine::Debug::Log("from the worker");
    done = true;
  });
  // Every engine marks the main thread anew, while the worker asks which thread it is on.
  start.arrive_and_wait();
  while (!done) engine::Engine();
  worker.join();
  // With the worker joined, this frame can deliver whatever lines are still waiting.
  StepFrames(1);

  listening.Reset();
  engine::Debug::SetTerminalOutput(true);
  EXPECT_EQ(arrived, kLines);
  EXPECT_EQ(offMainThread, 0);
}

}  // namespace
