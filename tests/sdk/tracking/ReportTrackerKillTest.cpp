#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "sdk/tracking/VexoDataTracker.h"
#include "tests/sdk/tracking/TrackingFixture.h"
#include "tests/support/ChildProcess.h"

// A kill (SIGKILL of a child process) between queueing and sending, or while a batch is on its way, loses
// nothing: the next run on the same data directory sends every event.

namespace {

using testing_support::ChildProcess;
using tracking_test::TrackingFixture;

constexpr int kEvents = 20;

bool WaitForFile(const std::filesystem::path& file, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!std::filesystem::exists(file)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void Touch(const std::filesystem::path& file) {
  std::ofstream(file) << "1";
}

class ReportTrackerKill : public TrackingFixture {
 protected:
  ReportTrackerKill() {
    devserver::LoginAnswer answer;
    answer.intervalTime = 3600;  // no timed flush gets in the way
    answer.poolSize = 1000;
    server.SetLoginAnswer(answer);
  }

  // This test binary again, running only the child's side below, with its output discarded.
  std::unique_ptr<ChildProcess> SpawnChild(const std::string& mode) {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{"/proc/self/exe",
                                 "--gtest_filter=ReportTrackerKillChild.DISABLED_QueuesThenWaitsToBeKilled",
                                 "--gtest_also_run_disabled_tests"},
        "/dev/null", "/dev/null",
        std::vector<std::string>{"BALLMERGE_KILL_DIR=" + dataDir().string(),
                                 "BALLMERGE_KILL_URL=" + server.url(), "BALLMERGE_KILL_MODE=" + mode});
  }

  // The next run: a fresh tracker on the same data directory logs in and flushes twice.
  void RestartAndFlush() {
    SetRemoteConfig(TrackerOn());
    StartTracker();
    StepGameSeconds(31);
    ASSERT_TRUE(VexoDataTracker::loginSuccess);
    for (int i = 0; i < 2; ++i) {
      BackgroundFlush();
      StepGameSeconds(0.5);
    }
  }

  void ExpectEveryEventDelivered() {
    const auto delivered = Delivered();
    for (int n = 0; n < kEvents; ++n) EXPECT_TRUE(delivered.contains({"Level_Start", n})) << n;
    EXPECT_FALSE(std::filesystem::exists(VexoDataTracker::Queue()->inFlightPath()));
  }
};

// The child's side, started by the tests below.
class ReportTrackerKillChild : public TrackingFixture {};

}  // namespace

TEST_F(ReportTrackerKillChild, DISABLED_QueuesThenWaitsToBeKilled) {
  const char* dir = std::getenv("BALLMERGE_KILL_DIR");
  const char* url = std::getenv("BALLMERGE_KILL_URL");
  const char* mode = std::getenv("BALLMERGE_KILL_MODE");
  if (!dir || !url || !mode) GTEST_SKIP();
  engine::Application::SetPersistentDataPath(dir);
  SetRemoteConfig(TrackerOn());
  StartTracker();
  VexoDataTracker::Instance()->InitSeverUrl(url);
  StepGameSeconds(31);
  ASSERT_TRUE(VexoDataTracker::loginSuccess);
  if (std::string(mode) == "send") {
    Touch(std::filesystem::path(dir) / "child-logged-in");
    ASSERT_TRUE(WaitForFile(std::filesystem::path(dir) / "parent-go", 20));
  }
  for (int n = 0; n < kEvents; ++n) Track("Level_Start", n);
  if (std::string(mode) == "send") engine().SetFocus(false);  // the batch goes out, and stalls
  Touch(std::filesystem::path(dir) / "child-ready");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    StepFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

TEST_F(ReportTrackerKill, AKillBetweenQueueingAndSendingLosesNothing) {
  const auto child = SpawnChild("queue");
  ASSERT_TRUE(child->started());
  ASSERT_TRUE(WaitForFile(dataDir() / "child-ready", 30));
  EXPECT_TRUE(child->Kill()) << "the child ended before its kill";
  EXPECT_TRUE(Requests("batch").empty());
  RestartAndFlush();
  ExpectEveryEventDelivered();
}

TEST_F(ReportTrackerKill, AKillWhileABatchIsOnItsWayLosesNothing) {
  const auto child = SpawnChild("send");
  ASSERT_TRUE(child->started());
  ASSERT_TRUE(WaitForFile(dataDir() / "child-logged-in", 30));
  devserver::Faults stallThenDrop;
  stallThenDrop.stallSeconds = 30;
  stallThenDrop.dropRate = 1.0;
  server.SetFaults(stallThenDrop);
  Touch(dataDir() / "parent-go");
  ASSERT_TRUE(WaitForFile(dataDir() / "child-ready", 30));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (server.ActiveRequests() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  ASSERT_EQ(server.ActiveRequests(), 1);  // the batch is at the server, unanswered
  EXPECT_TRUE(child->Kill()) << "the child ended before its kill";
  server.SetFaults({});
  server.ReleaseStalls();
  RestartAndFlush();
  ExpectEveryEventDelivered();
}
