#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "app/BoardBot.h"
#include "app/Session.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/board/BallManager.h"
#include "game/board/BoardKeeper.h"
#include "game/board/GameController.h"
#include "tests/support/ChildProcess.h"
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

// Runs `body` in a child process (its own singletons and stored settings, as a separate program run has)
// and returns what it wrote to the pipe it is given; its errors go to `err` (empty: the test's own).
std::string inChild(const std::function<void(int fd)>& body, const std::filesystem::path& err = {}) {
  engine::PlayerPrefs::Close();
  testing_support::ChildProcess child(body, {}, err);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(child.channel(), buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<std::size_t>(n));
  child.Wait(60);
  return out;
}

void writeAll(int fd, const std::string& text) {
  if (write(fd, text.data(), text.size()) < 0) _exit(1);
}

TEST(BotRun, TenMinutesOfPlayMergeLevelUpEarnCoinsUseEveryPanelAndLogNoError) {
  testing_support::TempDir dir;
  int errors = 0;
  std::string firstError;
  engine::Subscription listening = engine::Debug::logMessageReceived().Subscribe(
      [&](const std::string& message, const std::string&, engine::LogType type) {
        if (type != engine::LogType::Error && type != engine::LogType::Exception) return;
        if (errors++ == 0) firstError = message;
      });
  nlohmann::json summary;
  int cancels = 0, visits = 0;
  std::size_t shapes = 0;
  {
    app::Session session(botOptions(dir.path(), 600.0), std::make_unique<engine::ManualClock>());
    while (!session.Finished()) session.engine().Step(kFrame);
    summary = nlohmann::json::parse(session.SummaryJson());
    const app::BoardBot* bot = engine::FindObjectOfType<app::BoardBot>();
    ASSERT_TRUE(bot);
    cancels = bot->cancels();
    visits = bot->collectionVisits();
    shapes = GameController::Instance()->shapeIDs.size();
  }
  listening.Reset();
  engine::PlayerPrefs::Close();
  EXPECT_GT(summary["merges"].get<int>(), 50) << summary.dump();
  EXPECT_GE(summary["levelUps"].get<int>(), 1) << summary.dump();
  EXPECT_GE(summary["coins"].get<int>(), 1) << summary.dump();
  EXPECT_GT(summary["propsUsed"].get<int>(), 0) << summary.dump();
  EXPECT_GT(summary["panelsOpened"].get<int>(), 0) << summary.dump();
  EXPECT_GE(cancels, 1) << "the bot takes a special ball back from the tip";
  EXPECT_GE(visits, 1) << "the bot opens the collection window";
  EXPECT_GE(shapes, 2u) << "and unlocks a shape there";
  EXPECT_EQ(errors, 0) << firstError;
}

// A seeded 90 s bot game in a child process: its summary line. `sdkDraws`: the SDK draws from the engine's
// generator now and then, as a configuration answer or an ad's mediation does when the network chooses.
std::string seededGame(engine::LogLevel level, bool sdkDraws) {
  testing_support::TempDir dir;
  const auto play = [&](int fd) {
    app::Options o = botOptions(dir.path(), 90.0);
    o.logLevel = level;
    o.logLevelGiven = true;
    engine::Debug::SetLevel(level);
    app::Session session(o, std::make_unique<engine::ManualClock>());
    while (!session.Finished()) {
      session.engine().Step(kFrame);
      if (sdkDraws && session.engine().time().frameCount % 700 == 0) engine::Random::Range(0, 100);
    }
    writeAll(fd, session.SummaryJson());
  };
  // Info lines really go to the terminal (here /dev/null), as they do for a player.
  return inChild(play, "/dev/null");
}

// Whether log lines are written (and how long writing them takes) must not change the game.
TEST(BotRun, TheSameSeedPlaysTheSameGameAtEveryLogLevel) {
  const std::string info = seededGame(engine::LogLevel::Info, false);
  ASSERT_FALSE(info.empty());
  EXPECT_GT(nlohmann::json::parse(info)["merges"].get<int>(), 0) << info;
  EXPECT_EQ(info, seededGame(engine::LogLevel::Error, false));
}

TEST(BotRun, TheSdkDrawingRandomNumbersAtOddMomentsLeavesTheGameAlone) {
  EXPECT_EQ(seededGame(engine::LogLevel::Warning, false), seededGame(engine::LogLevel::Warning, true));
}

// The stored progress the game keeps, as one report line.
const std::vector<std::string> kIntKeys = {"bestScore", "level",      "goldNum", "freeNum",
                                           "magnetNum", "vibrateNum", "bombNum", "shapeId"};

std::vector<std::string> storedProgress() {
  std::vector<std::string> values;
  for (const auto& key : kIntKeys) values.push_back(std::to_string(engine::PlayerPrefs::GetInt(key, 0)));
  values.push_back(engine::PlayerPrefs::GetString("shapeIDs", "-"));
  return values;
}

std::string reportLine(long frame) {
  std::string line = std::to_string(frame);
  for (const auto& value : storedProgress()) line += " " + value;
  return line + "\n";
}

std::size_t coins(const BoardRecord& r) {
  return static_cast<std::size_t>(std::count_if(r.balls.begin(), r.balls.end(),
                                                [](const auto& b) { return b.state == BallState::COIN; }));
}

std::vector<std::string> parseReport(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> values;
  std::string frame, value;
  in >> frame;
  while (in >> value) values.push_back(value);
  return values;
}

// A child that plays and reports its stored progress after every frame; with `frames` set it stops there.
void playAndReport(const std::filesystem::path& dir, int fd, long frames) {
  app::Session session(botOptions(dir, 1e9), std::make_unique<engine::ManualClock>());
  for (long frame = 1; frames <= 0 || frame <= frames; ++frame) {
    session.engine().Step(kFrame);
    writeAll(fd, reportLine(frame));
  }
}

TEST(BotRun, AKilledRunKeepsItsStoredProgressOnRestart) {
  testing_support::TempDir dir;
  engine::PlayerPrefs::Close();
  testing_support::ChildProcess child([&](int fd) { playAndReport(dir.path(), fd, 0); });
  ASSERT_TRUE(child.started());
  // Let it play some 4 minutes of game time, then kill it wherever it is in its frame.
  FILE* in = fdopen(dup(child.channel()), "r");
  ASSERT_TRUE(in);
  std::string last;
  char buffer[512];
  for (int lines = 0; lines < 60 * 240 && std::fgets(buffer, sizeof buffer, in); ++lines) last = buffer;
  const bool killed = child.Kill();
  while (std::fgets(buffer, sizeof buffer, in)) last = buffer;
  std::fclose(in);
  ASSERT_TRUE(killed);
  const long frame = std::stol(last);

  // The frame it died in: the same seed in a fresh directory plays the same game, so a twin shows what the
  // killed run was storing (and that its reports up to there agree).
  testing_support::TempDir twinDir;
  std::istringstream twin(inChild([&](int fd) { playAndReport(twinDir.path(), fd, frame + 1); }));
  std::string twinLast, twinNext;
  for (std::string line; std::getline(twin, line);) {
    twinLast = twinNext;
    twinNext = line;
  }
  ASSERT_EQ(twinLast + "\n", last) << "the twin plays the same game";
  const std::vector<std::string> before = parseReport(last), during = parseReport(twinNext);

  // What the file holds after the kill: every key as reported, or as written in the frame the kill cut.
  engine::Application::SetPersistentDataPath(dir.path());
  const std::vector<std::string> stored = storedProgress();
  engine::PlayerPrefs::Close();
  ASSERT_EQ(stored.size(), before.size());
  ASSERT_NE(before[0], "0") << "a best score was stored";
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const std::string key = i < kIntKeys.size() ? kIntKeys[i] : "shapeIDs";
    EXPECT_TRUE(stored[i] == before[i] || stored[i] == during[i])
        << key << ": stored " << stored[i] << ", reported " << before[i] << ", next frame " << during[i];
  }

  // A restart loads exactly what was stored, the kept board too.
  engine::Application::SetPersistentDataPath(dir.path());
  const auto keptBoard = BoardRecord::Parse(engine::PlayerPrefs::GetString(BoardKeeper::kKey, ""));
  engine::PlayerPrefs::Close();
  ASSERT_TRUE(keptBoard) << "the board was kept";
  app::Options again = botOptions(dir.path(), 2.5);
  again.bot = false;
  app::Session session(again, std::make_unique<engine::ManualClock>());
  session.engine().Step(kFrame);
  EXPECT_EQ(BallManager::Instance()->liveCount(), keptBoard->balls.size() - coins(*keptBoard));
  EXPECT_EQ(GameController::Instance()->currScore, keptBoard->score);
  while (!session.Finished()) session.engine().Step(kFrame);
  const GameController& g = *GameController::Instance();
  const std::vector<int> loaded = {g.bestScore, g.level,      g.goldNum, g.freeNum,
                                   g.magnetNum, g.vibrateNum, g.bombNum, g.shapeId};
  for (std::size_t i = 0; i < loaded.size(); ++i)
    EXPECT_EQ(std::to_string(loaded[i]), stored[i]) << kIntKeys[i];
  std::string ids;
  for (std::size_t i = 0; i < g.shapeIDs.size(); ++i) ids += (i ? "|" : "") + std::to_string(g.shapeIDs[i]);
  EXPECT_EQ(ids, stored.back()) << "unlocked shapes";
  EXPECT_EQ(storedProgress(), stored) << "the restart itself changes nothing stored";
  EXPECT_TRUE(g.current) << "with a ball in hand";
  engine::PlayerPrefs::Close();
}

}  // namespace
