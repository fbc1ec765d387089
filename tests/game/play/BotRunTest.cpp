#include <csignal>
#include <cstdio>
#include <string>

#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/board/BallManager.h"
#include "game/board/GameController.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

app::Options botOptions(const std::filesystem::path& dir, double seconds) {
  app::Options o;
  o.headless = true;
  o.bot = true;
  o.seed = 1;
  o.seconds = seconds;
  o.dataDir = dir;
  o.logLevel = engine::LogLevel::Warning;
  return o;
}

TEST(BotRun, TenMinutesOfPlayMergeLevelUpEarnCoinsAndLogNoError) {
  testing_support::TempDir dir;
  int errors = 0;
  std::string firstError;
  const auto token = engine::Debug::logMessageReceived().Add(
      [&](const std::string& message, const std::string&, engine::LogType type) {
        if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
        if (errors++ == 0) firstError = message;
      });
  nlohmann::json summary;
  {
    app::Session session(botOptions(dir.path(), 600.0), std::make_unique<engine::ManualClock>());
    while (!session.Finished()) session.engine().Step(kFrame);
    summary = nlohmann::json::parse(session.SummaryJson());
  }
  engine::Debug::logMessageReceived().Remove(token);
  engine::PlayerPrefs::Close();
  EXPECT_GT(summary["merges"].get<int>(), 50) << summary.dump();
  EXPECT_GE(summary["levelUps"].get<int>(), 1) << summary.dump();
  EXPECT_GE(summary["coins"].get<int>(), 1) << summary.dump();
  EXPECT_GT(summary["propsUsed"].get<int>(), 0) << summary.dump();
  EXPECT_GT(summary["panelsOpened"].get<int>(), 0) << summary.dump();
  EXPECT_EQ(errors, 0) << firstError;
}

// The child plays and reports its stored progress after every frame; it dies by SIGKILL mid-game.
TEST(BotRun, AKilledRunKeepsItsStoredProgressOnRestart) {
  testing_support::TempDir dir;
  engine::PlayerPrefs::Close();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    app::Session session(botOptions(dir.path(), 1e9), std::make_unique<engine::ManualClock>());
    for (;;) {
      session.engine().Step(kFrame);
      const GameController& g = *GameController::Instance();
      const std::string line = std::to_string(g.bestScore) + " " + std::to_string(g.level) + "\n";
      if (write(fds[1], line.data(), line.size()) < 0) _exit(1);
    }
  }
  close(fds[1]);
  // Let it play some 4 minutes of game time, then kill it between two reports.
  FILE* in = fdopen(fds[0], "r");
  int best = 0, level = 0, lines = 0;
  while (lines < 60 * 240 && std::fscanf(in, "%d %d", &best, &level) == 2) ++lines;
  kill(child, SIGKILL);
  int b = 0, l = 0;
  while (std::fscanf(in, "%d %d", &b, &l) == 2) best = b, level = l;
  std::fclose(in);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GT(best, 0);

  app::Options again = botOptions(dir.path(), 2.5);
  again.bot = false;
  app::Session session(again, std::make_unique<engine::ManualClock>());
  while (!session.Finished()) session.engine().Step(kFrame);
  const GameController& g = *GameController::Instance();
  // At most the merge in flight is lost; nothing stored earlier is.
  EXPECT_GE(g.bestScore, best);
  EXPECT_LE(g.bestScore, best + 30);
  EXPECT_GE(g.level, level);
  EXPECT_LE(g.level, level + 1);
  EXPECT_EQ(BallManager::Instance()->liveCount(), 0u) << "the board starts empty";
  EXPECT_TRUE(g.current) << "with a ball in hand";
  engine::PlayerPrefs::Close();
}

}  // namespace
