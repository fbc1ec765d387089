/*
 * Runs throwing and non-throwing lambdas through Guard and GuardOr and checks both the result and
 * what reaches the log. A listener collects the lines during each call, and the whole list is
 * compared, so a missing or extra line fails as well.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Guard.h"

namespace {

using engine::LogType;

struct Line {
  LogType type;
  std::string message;
  bool operator==(const Line&) const = default;
};

// The subscription is declared after the vector, so it is destroyed first. Its callback holds
// this, so an instance must stay where it was made.
struct LogLines {
  std::vector<Line> lines;
  engine::Subscription listening = engine::Debug::logMessageReceived().Subscribe(
      [this](const std::string& message, const std::string&, LogType type) {
        lines.push_back({type, message});
      });
};

TEST(Guard, AFailureIsLoggedAsItsLineSaysAndGoesNoFurther) {
  struct Case {
    engine::FailureLine how;
    std::function<void()> fails;
    Line logged;
  };
  // Prefix and what() are joined with nothing between: "Net Error" and "stall" give "Net
  // Errorstall". A thrown int has no what(), so the third field, or "unknown exception" by
  // default, takes its place.
  const std::vector<Case> cases = {
      {{}, [] { throw std::runtime_error("boom"); }, {LogType::Exception, "boom"}},
      {{LogType::Error, "AdManager showNative failed: "},
       [] { throw std::invalid_argument("no view"); },
       {LogType::Error, "AdManager showNative failed: no view"}},
      {{LogType::Warning, "Net Error"},
       [] { throw std::runtime_error("stall"); },
       {LogType::Warning, "Net Errorstall"}},
      {{LogType::Log, "ErrorReport: "}, [] { throw 7; }, {LogType::Log, "ErrorReport: unknown exception"}},
      {{LogType::Error, "AdManager show failed: ", "unknown failure"},
       [] { throw 7; },
       {LogType::Error, "AdManager show failed: unknown failure"}},
  };
  for (const Case& c : cases) {
    LogLines log;
    EXPECT_FALSE(engine::Guard(c.how, c.fails));
    EXPECT_EQ(log.lines, std::vector<Line>{c.logged}) << c.logged.message;
  }

  LogLines log;
  int ran = 0;
  EXPECT_TRUE(engine::Guard([&] { ++ran; }));
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(log.lines.empty());
}

TEST(Guard, GuardOrGivesTheAnswerOrTheFallbackWhenItThrew) {
  LogLines log;
  const engine::FailureLine how{LogType::Error, "getDeviceIdfa Error: "};
  EXPECT_EQ(engine::GuardOr({}, how, [] { return std::string("idfa"); }), "idfa");
  EXPECT_EQ(engine::GuardOr(std::string("none"), how,
                            []() -> std::string { throw std::runtime_error("no bridge"); }),
            "none");
  // One line in all: the call that returned "idfa" logged nothing.
  EXPECT_EQ(log.lines, (std::vector<Line>{{LogType::Error, "getDeviceIdfa Error: no bridge"}}));
}

}  // namespace
