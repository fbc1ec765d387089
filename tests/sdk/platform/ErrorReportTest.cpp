/*
 * Checks which logged errors are posted to a report server, what a report contains and how it is
 * framed. An error becomes a report only when the game configuration switches reporting on and no
 * other error came shortly before it. The fixture runs a local server and a wall clock set by
 * hand; a test logs errors, moves the clock with Wait and reads what arrived through Reported.
 * Posts leave on worker threads, so the server's records should be read only after waiting for
 * them.
 */
#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "sdk/config/records/DefaultGameConfig.h"
#include "sdk/config/records/GameConfigHelper.h"
#include "sdk/platform/ErrorReport.h"
#include "tests/support/DevServerFirst.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ProcessState.h"

using VexoGames::Net::ErrorReport;

namespace {

class ErrorReportTest : public testing_support::DevServerFirst,
                        public testing_support::EngineFixture,
                        private testing_support::FreshProcessState {
 protected:
  ErrorReportTest() {
    EXPECT_TRUE(server.Start());
    ErrorReport::SetReportUrl(server.url() + "MusicError");
    ErrorReport::SetWallClockForTests([this] { return wall; });
    ErrorReport::DoSomething();
  }

  void SwitchOn(bool on = true) {
    auto config = std::make_shared<VexoGames::Config::DefaultGameConfig>();
    config->openErrorReport = on;
    VexoGames::Config::GameConfigHelper::SetGameConfig(config);
  }
  // The wall moves on by `seconds` while game time races ahead, as in a headless run.
  void Wait(double seconds) {
    wall += seconds;
    // Game time runs 1000 times as fast: Wait(0.05) is 50 s of it. A burst measured in game time
    // would fall apart into separate reports.
    static_cast<engine::ManualClock&>(engine().clock()).Advance(1000 * seconds);
  }
  // The conditions of the reports that reached the server, sorted: they go from the worker threads in any
  // order.
  double wall = 0.0;
  std::vector<std::string> Reported(std::size_t expected) {
    // If too few reports arrive before the limit, the list is simply shorter and the caller's
    // comparison fails.
    server.WaitFor([&](const auto& records) { return records.size() >= expected; }, 5);
    std::vector<std::string> conditions;
    for (const auto& r : server.Requests()) {
      const std::string report = r["report"];
      // 16 is the length of "\nErrorCondition:" with its line break, so start points at the first
      // character of the condition, which is read up to the end of its line.
      const auto start = report.find("\nErrorCondition:") + 16;
      conditions.push_back(report.substr(start, report.find('\n', start) - start));
    }
    std::sort(conditions.begin(), conditions.end());
    return conditions;
  }
};

}  // namespace

TEST_F(ErrorReportTest, OnlyTheFirstErrorOfABurstOnTheWallIsReportedHoweverFastGameTimeRuns) {
  SwitchOn();
  engine::Debug::LogError("first");
  Wait(0.05);
  engine::Debug::LogError("second, 50 ms later");
  Wait(0.05);
  engine::Debug::LogError("third, 50 ms after the second");
  // The errors fall at 0, 0.05, 0.1 and 0.3 s on the wall. The middle two follow another error by
  // 0.05 s and are dropped; the last has 0.2 s of quiet before it.
  Wait(0.2);
  engine::Debug::LogError("fourth, after 200 ms of quiet");
  EXPECT_EQ(Reported(2), (std::vector<std::string>{"first", "fourth, after 200 ms of quiet"}));
}

TEST_F(ErrorReportTest, AReportCarriesTheDeviceHeaderTheTimeAndTheTrace) {
  SwitchOn();
  engine::Debug::LogError("broken");
  ASSERT_EQ(Reported(1).size(), 1u);
  const std::string report = server.Requests()[0]["report"];
  EXPECT_EQ(report.find("APPIdentifier:"), 0u);
  for (const char* label : {"\nAppVersion:", "\nUDID:", "\nIDFA:", "\nIMEI:", "\nTime:",
                            "\nErrorCondition:broken", "\nErrorStackTrace"})
    EXPECT_NE(report.find(label), std::string::npos) << label;
  EXPECT_EQ(report.back(), '\n');
  EXPECT_EQ(server.Requests()[0]["framing"], "short");
}

TEST_F(ErrorReportTest, WarningsAndErrorsWithoutTheSwitchAreNeverReported) {
  engine::Debug::LogError("no remote configuration yet");
  // A full second between the errors rules out the burst rule, so only the switch can explain the
  // silence.
  Wait(1);
  SwitchOn(false);
  engine::Debug::LogError("switched off");
  Wait(1);
  SwitchOn();
  engine::Debug::LogWarning("only a warning");
  engine::Debug::Log("only information");
  Wait(1);
  engine::Debug::LogError("reported");
  EXPECT_EQ(Reported(1), (std::vector<std::string>{"reported"}));
}

TEST_F(ErrorReportTest, ALongReportUsesTheLongFramingAndAFailedPostReportsNothingMore) {
  SwitchOn();
  ErrorReport::SetReportUrl("http://127.0.0.1:1/MusicError");  // nobody listens: the post fails
  engine::Debug::LogError("unreachable");
  // Ends the burst started by the failed report, or the long one would be dropped as part of it.
  Wait(1);
  ErrorReport::SetReportUrl(server.url() + "MusicError");
  // The 40000 characters push the report into the "long" framing; the short condition in the
  // earlier test stays in the "short" one.
  engine::Debug::LogError(std::string(40000, 'e'));
  ASSERT_EQ(Reported(1).size(), 1u);
  EXPECT_EQ(server.Requests()[0]["framing"], "long");
  // The failed post was logged (below error level) and did not come back as a report of its own.
  StepFrames(2);
  Wait(1);
  EXPECT_EQ(server.Requests().size(), 1u);
}
