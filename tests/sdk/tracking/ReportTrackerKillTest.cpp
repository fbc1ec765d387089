#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "sdk/tracking/VexoDataTracker.h"
#include "tests/sdk/tracking/TrackingFixture.h"

extern char** environ;

// A kill (SIGKILL of a child process) between queueing and sending, or while a batch is on its way, loses
// nothing: the next run on the same data directory sends every event.

namespace {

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
  pid_t SpawnChild(const std::string& mode) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back("BALLMERGE_KILL_DIR=" + dataDir().string());
    env.push_back("BALLMERGE_KILL_URL=" + server.url());
    env.push_back("BALLMERGE_KILL_MODE=" + mode);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string exe = "/proc/self/exe";
    std::string filter = "--gtest_filter=ReportTrackerKillChild.DISABLED_QueuesThenWaitsToBeKilled";
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {exe.data(), filter.data(), disabled.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
  }

  static void Kill(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }

  // The next run: a fresh tracker on the same data directory logs in and flushes twice.
  void RestartAndFlush() {
    SetRemoteConfig(TrackerOn());
    StartTracker();
    StepGameSeconds(31);
    ASSERT_TRUE(VexoDataTracker::loginSuccess);
    for (int i = 0; i < 2; ++i) {
      engine().SetFocus(false);
      engine().SetFocus(true);
      SettleNetwork();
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
  const pid_t child = SpawnChild("queue");
  ASSERT_GT(child, 0);
  ASSERT_TRUE(WaitForFile(dataDir() / "child-ready", 30));
  Kill(child);
  EXPECT_TRUE(Requests("batch").empty());
  RestartAndFlush();
  ExpectEveryEventDelivered();
}

TEST_F(ReportTrackerKill, AKillWhileABatchIsOnItsWayLosesNothing) {
  const pid_t child = SpawnChild("send");
  ASSERT_GT(child, 0);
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
  Kill(child);
  server.SetFaults({});
  server.ReleaseStalls();
  RestartAndFlush();
  ExpectEveryEventDelivered();
}
