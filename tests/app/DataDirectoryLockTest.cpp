// The game binary as a process: one game at a time on a data directory.
#include <signal.h>

#include <string>

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/EngineFixture.h"

namespace {

using testing_support::ChildProcess;

std::vector<std::string> HeadlessRun(const std::filesystem::path& dataDir, const char* seconds) {
  return {BALLMERGE_BINARY, "--headless", "--bot", "--seconds", seconds, "--data-dir", dataDir.string()};
}

TEST(DataDirectoryLock, ASecondGameOnTheSameDirectorySaysSoInOneLineAndExitsWithTwoAndALaterOneRuns) {
  testing_support::TempDir work;
  const auto data = work.path() / "data";
  ChildProcess first(HeadlessRun(data, "20000"), work.path() / "first.out", work.path() / "first.err");
  ASSERT_TRUE(first.WaitForError("channelID is default", 30)) << first.Errors();

  ChildProcess second(HeadlessRun(data, "1"), work.path() / "second.out", work.path() / "second.err");
  EXPECT_EQ(second.Wait(30), 2);
  const std::string said = second.Errors();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find(data.string()), std::string::npos) << said;
  EXPECT_EQ(second.Output(), "");
  EXPECT_TRUE(first.Running());

  first.Signal(SIGTERM);
  ASSERT_EQ(first.Wait(30), 0) << first.Errors();
  // In sequence, as tools and restarts run it: the lock went with the first game.
  ChildProcess third(HeadlessRun(data, "1"), work.path() / "third.out", work.path() / "third.err");
  EXPECT_EQ(third.Wait(30), 0) << third.Errors();
}

}  // namespace
