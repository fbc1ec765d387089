/*
 * Exercises the static Debug log through its settings and its two events. One test asks whether
 * information lines are wanted under each mix of terminal, level and listeners; the other follows
 * lines from the main thread and a worker to an error listener. Lines from a worker wait until
 * DeliverPending runs.
 */
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::Debug;
using engine::LogLevel;
using engine::LogType;

class LogTest : public testing_support::EngineFixture {
 protected:
  // Level and terminal output are static and outlive the fixture, so they are put back here;
  // otherwise the last row's settings would leak into later tests.
  ~LogTest() override {
    Debug::SetLevel(LogLevel::Info);
    Debug::SetTerminalOutput(true);
  }
};

TEST_F(LogTest, InformationLinesAreWantedByTheTerminalAtInfoOrByAListenerOfEveryLine) {
  struct Case {
    const char* name;
    bool terminal;
    LogLevel level;
    bool everyLineListener;
    bool errorListener;
    bool takesInfo;
  };
  const Case cases[] = {
      {"terminal at info", true, LogLevel::Info, false, false, true},
      {"terminal at warning", true, LogLevel::Warning, false, false, false},
      {"terminal at error, error listener only", true, LogLevel::Error, false, true, false},
      {"terminal off at info", false, LogLevel::Info, false, false, false},
      {"terminal at error, listener of every line", true, LogLevel::Error, true, false, true},
  };
  const auto ignore = [](const std::string&, const std::string&, LogType) {};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Debug::SetTerminalOutput(c.terminal);
    Debug::SetLevel(c.level);
    // An empty Subscription means no listener, which lets the Reset calls below run for every row.
    engine::Subscription every =
        c.everyLineListener ? Debug::logMessageReceived().Subscribe(ignore) : engine::Subscription();
    engine::Subscription errors =
        c.errorListener ? Debug::errorLogReceived().Subscribe(ignore) : engine::Subscription();
    // The error listener does not count here: with the terminal at Error it leaves the answer
    // false, while a listener of every line makes it true.
    EXPECT_EQ(Debug::TakesInfo(), c.takesInfo);
    // A worker's line is delivered later, to listeners that may come by then.
    bool onWorker = false;
    std::thread([&] { onWorker = Debug::TakesInfo(); }).join();
    EXPECT_TRUE(onWorker);
    every.Reset();
    errors.Reset();
  }
}

TEST_F(LogTest, TheErrorEventSeesErrorsAndExceptionsOnlyWorkersLinesIncluded) {
  Debug::SetTerminalOutput(false);
  std::vector<std::string> errors;
  engine::Subscription listening = Debug::errorLogReceived().Subscribe(
      [&](const std::string& message, const std::string&, LogType) { errors.push_back(message); });
  Debug::Log("info");
  Debug::LogWarning("warning");
  Debug::LogError("error");
  Debug::LogException(std::runtime_error("exception"));
  std::thread([] {
    Debug::Log("worker info");
    Debug::LogError("worker error");
  }).join();
  // The worker has been joined, yet its error is still queued; the two errors logged on this
  // thread arrived at once.
  EXPECT_EQ(errors, (std::vector<std::string>{"error", "exception"}));
  // Hands over both worker lines, of which just "worker error" passes to the error event.
  Debug::DeliverPending();
  listening.Reset();
  EXPECT_EQ(errors, (std::vector<std::string>{"error", "exception", "worker error"}));
}

}  // namespace
