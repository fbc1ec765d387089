// The game in progress survives a quit and a kill: the board, the ball in hand and the score come back.
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/Session.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/BoardKeeper.h"
#include "game/board/GameController.h"
#include "game/screens/GameWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ScopedLanguage.h"

namespace {

// The simulated time of one step. The loops pass it to the engine themselves, so 90 seconds of
// play are about 5400 steps, however long they really take.
constexpr double kFrame = 1.0 / 60.0;

// Every session here is headless and works on the given directory. The seconds set how long it
// plays before it counts as finished; with the bot off, nobody throws a ball.
app::Options botOptions(const std::filesystem::path& dir, double seconds, std::uint64_t seed,
                        bool bot = true) {
  app::Options o;
  o.headless = true;
  o.bot = bot;
  o.seed = seed;
  o.seconds = seconds;
  o.dataDir = dir;
  o.logLevel = engine::LogLevel::Warning;
  return o;
}

// Gives an empty string when no board is stored. It redirects the process-wide data path and
// leaves the preferences closed, so whoever comes next opens the store anew.
std::string StoredText(const std::filesystem::path& dir) {
  engine::Application::SetPersistentDataPath(dir);
  std::string text = engine::PlayerPrefs::GetString(BoardKeeper::kKey, "");
  engine::PlayerPrefs::Close();
  return text;
}

// A kept board in the store of `dir`, as an earlier run left it.
void StoreText(const std::filesystem::path& dir, const std::string& text) {
  engine::Application::SetPersistentDataPath(dir);
  engine::PlayerPrefs::SetString(BoardKeeper::kKey, text);
  engine::PlayerPrefs::Close();
}

// The board a started game shows, once its controllers have read the store.
BoardRecord Started(app::Session& session) {
  session.engine().Step(kFrame);
  // Taken from the live scene and not from the store, so a comparison with a record shows that the
  // board was really rebuilt.
  return BoardKeeper::Capture(*GameController::Instance());
}

// Equal up to the rounding a float takes through the text.
::testing::AssertionResult SameBoard(const BoardRecord& a, const BoardRecord& b) {
  if (a.score != b.score) return ::testing::AssertionFailure() << "score " << a.score << " vs " << b.score;
  if (a.hand != b.hand) return ::testing::AssertionFailure() << "hand differs";
  if (a.balls.size() != b.balls.size())
    return ::testing::AssertionFailure() << a.balls.size() << " balls vs " << b.balls.size();
  // Balls are matched by index, so the same balls in another order count as different. Ids,
  // states, shapes and prices must be equal; positions and velocities may be up to 0.0001 apart.
  for (std::size_t i = 0; i < a.balls.size(); ++i) {
    const auto &x = a.balls[i], &y = b.balls[i];
    if (x.id != y.id || x.state != y.state || x.shape != y.shape || x.price != y.price ||
        glm::distance(x.position, y.position) > 1e-4f || glm::distance(x.velocity, y.velocity) > 1e-4f)
      return ::testing::AssertionFailure() << "ball " << i << " differs";
  }
  return ::testing::AssertionSuccess();
}

TEST(KeptBoard, AQuitAndARestartContinueWithTheSameBallsHandAndScore) {
  testing_support::TempDir dir;
  int firstScore = 0;
  {
    // The inner block ends the session before the store is closed and read below, since the test
    // is about what a clean shutdown leaves behind.
    app::Session session(botOptions(dir.path(), 90.0, 3), std::make_unique<engine::ManualClock>());
    while (!session.Finished()) session.engine().Step(kFrame);
    // Read while the session is still alive, because the controller belongs to its scene.
    firstScore = GameController::Instance()->currScore;
    ASSERT_GT(firstScore, 0);
  }
  engine::PlayerPrefs::Close();
  const auto kept = BoardRecord::Parse(StoredText(dir.path()));
  ASSERT_TRUE(kept) << "a clean quit stores the board";
  ASSERT_FALSE(kept->balls.empty());
  EXPECT_EQ(kept->score, firstScore);

  // Another seed on the same directory: the board must come from the store and not from replaying
  // the first run.
  app::Session again(botOptions(dir.path(), 60.0, 4), std::make_unique<engine::ManualClock>());
  EXPECT_TRUE(SameBoard(Started(again), *kept));
  while (!again.Finished()) again.engine().Step(kFrame);
  const auto summary = nlohmann::json::parse(again.SummaryJson());
  EXPECT_GT(summary["merges"].get<int>(), 0);
  // Each merge is worth 10 points and the summary counts merges of this run only. From a kept
  // score of 200, 15 merges must give 350; a lost or doubled score would break the sum.
  EXPECT_EQ(summary["score"].get<int>(), firstScore + 10 * summary["merges"].get<int>()) << summary.dump();
  engine::PlayerPrefs::Close();
}

TEST(KeptBoard, EveryKindOfBallAndASpecialBallInHandComeBack) {
  testing_support::TempDir dir;
  BoardRecord record;
  record.score = 370;
  // The first value is the id of the ball that the bomb replaced. It must turn up again as the
  // last ball, with id 2.
  record.hand = BoardRecord::Hand{2, 0, BallState::BOMB};
  const std::vector<std::pair<BallState, int>> kinds = {
      {BallState::SHOOT, 5}, {BallState::FREE, -2}, {BallState::MAGNET, -4}, {BallState::COIN, -5}};
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // 1.57 is about a quarter turn, so the four balls lie near (5, 0), (0, 5), (-5, 0) and (0,
    // -5), some 7 units from their neighbours and too far apart to meet at the start.
    const float a = 1.57f * static_cast<float>(i);
    // Only the numbered ball carries a shape, the others have -1, and only the coin has a price.
    record.balls.push_back({kinds[i].second, kinds[i].first, kinds[i].first == BallState::SHOOT ? 0 : -1,
                            kinds[i].first == BallState::COIN ? 15 : 0,
                            glm::vec3(5.0f * std::cos(a), 1.0f, 5.0f * std::sin(a)), glm::vec3(0.0f)});
  }
  StoreText(dir.path(), record.ToText());

  // The tip is compared with its English text below, so the language is pinned for the whole
  // session.
  testing_support::ScopedLanguage english("English");
  app::Session session(botOptions(dir.path(), 4.0, 1, false), std::make_unique<engine::ManualClock>());
  EXPECT_TRUE(SameBoard(Started(session), record));
  std::vector<BallState> states;
  // Entries of the manager's list can be empty and are skipped. The order is checked too: it
  // follows the order of the record.
  for (const auto& ref : BallManager::Instance()->balls)
    if (ref) states.push_back(ref->state);
  EXPECT_EQ(states, (std::vector<BallState>{BallState::SHOOT, BallState::FREE, BallState::MAGNET}))
      << "registered like launched balls; the coin is not";
  while (!session.Finished()) session.engine().Step(kFrame);
  const GameController& game = *GameController::Instance();
  ASSERT_TRUE(game.current && game.lastBall);
  EXPECT_EQ(game.current->GetComponent<Ball>()->state, BallState::BOMB) << "the bomb is back in hand";
  EXPECT_EQ(game.lastBall->GetComponent<Ball>()->id, 2) << "with the ball it replaced behind it";
  EXPECT_EQ(game.bombNum, 0) << "and is not paid again";
  EXPECT_TRUE(GameWindow::Instance()->clickBlocked);
  EXPECT_TRUE(GameWindow::Instance()->tips->activeSelf()) << "its tip offers the cancel";
  EXPECT_EQ(GameWindow::Instance()->tipsText->text, "Throw a bomb to clear an area")
      << "in the game's language";
  EXPECT_EQ(game.currScore, 370);
  engine::PlayerPrefs::Close();
}

// The session is built and destroyed without a single step, so its controllers never read the
// store. Its shutdown must then not write the still empty board over the kept one.
TEST(KeptBoard, ARunThatEndsBeforeItsFirstFrameLeavesTheKeptBoardAlone) {
  testing_support::TempDir dir;
  BoardRecord record;
  record.score = 40;
  record.balls.push_back({3, BallState::SHOOT, 0, 0, glm::vec3(0.0f, 0.7f, 0.0f), glm::vec3(0.0f)});
  StoreText(dir.path(), record.ToText());
  { app::Session session(botOptions(dir.path(), 1.0, 1, false), std::make_unique<engine::ManualClock>()); }
  engine::PlayerPrefs::Close();
  // Compared as text, not as parsed boards, so even a rewrite of an equal board in another form
  // would show.
  EXPECT_EQ(StoredText(dir.path()), record.ToText());
}

TEST(KeptBoard, ADamagedRecordStartsAFreshBoardWithOneLogLine) {
  // First a text that is no JSON and an object without fields. The next five each spoil one value
  // of a single ball: its id, state, shape, a huge coordinate, and a position with two numbers in
  // place of three. The last has a negative score.
  const std::vector<std::string> damaged = {
      "not a record",
      "{}",
      R"({"score":10,"balls":[{"id":99,"state":1,"shape":0,"price":0,"p":[0,1,0],"v":[0,0,0]}]})",
      R"({"score":10,"balls":[{"id":2,"state":7,"shape":0,"price":0,"p":[0,1,0],"v":[0,0,0]}]})",
      R"({"score":10,"balls":[{"id":2,"state":1,"shape":9,"price":0,"p":[0,1,0],"v":[0,0,0]}]})",
      R"({"score":10,"balls":[{"id":2,"state":1,"shape":0,"price":0,"p":[0,1e30,0],"v":[0,0,0]}]})",
      R"({"score":10,"balls":[{"id":2,"state":1,"shape":0,"price":0,"p":[0,1],"v":[0,0,0]}]})",
      R"({"score":-5,"balls":[]})",
  };
  for (const std::string& text : damaged) {
    SCOPED_TRACE(text);
    testing_support::TempDir dir;
    engine::Application::SetPersistentDataPath(dir.path());
    engine::PlayerPrefs::SetString(BoardKeeper::kKey, text);
    engine::PlayerPrefs::SetInt("currScore", 0);
    engine::PlayerPrefs::Close();
    std::vector<std::string> warnings;
    engine::Subscription listening = engine::Debug::logMessageReceived().Subscribe(
        [&](const std::string& message, const std::string&, engine::LogType type) {
          // Counts whatever is above a plain log line, so an unrelated warning or error would also
          // break the check for exactly one.
          if (type != engine::LogType::Log) warnings.push_back(message);
        });
    {
      app::Session session(botOptions(dir.path(), 3.0, 1, false), std::make_unique<engine::ManualClock>());
      while (!session.Finished()) session.engine().Step(kFrame);
      EXPECT_EQ(BallManager::Instance()->liveCount(), 0u);
      EXPECT_EQ(GameController::Instance()->currScore, 0);
      EXPECT_TRUE(GameController::Instance()->current) << "the game starts as usual";
    }
    // Stops listening before the list is checked, so that closing the store can add nothing to it.
    listening.Reset();
    engine::PlayerPrefs::Close();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("kept board unreadable"), std::string::npos) << warnings[0];
  }
}

// A child plays a bot game on `dir` until it is killed: first the board it started with ("R"), then every
// record the game is about to store ("K").
[[noreturn]] void PlayUntilKilled(const std::filesystem::path& dir, std::uint64_t seed, int out) {
  // One record a line: the kind, a space and the text. This works as long as the text itself holds
  // no newline, since the reader splits there. A short or failed write ends the child with _exit,
  // which runs no destructors, so no clean shutdown stores a board.
  auto say = [out](char kind, const std::string& text) {
    const std::string line = std::string(1, kind) + " " + text + "\n";
    if (::write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(5);
  };
  // The loop below never asks whether the session is finished; only the kill ends it.
  app::Session session(botOptions(dir, 1e9, seed), std::make_unique<engine::ManualClock>());
  say('R', Started(session).ToText());
  // The handler keeps a reference to the local lambda, which stays valid because this function
  // never returns.
  GameController::Instance()->boardKept.Add([&say](const std::string& text) { say('K', text); });
  for (;;) session.engine().Step(kFrame);
}

// The restored board stays empty until the child reports it; the kept records are in the order
// they were announced.
struct KilledRun {
  std::optional<std::string> restored;
  std::vector<std::string> kept;
};

// Lets the child play for the given real seconds after its first report, kills it and returns all
// it managed to report.
KilledRun KillAfter(testing_support::ChildProcess& child, double seconds) {
  KilledRun run;
  std::string pending;
  // Returns true to carry on, also when nothing came in time, and false once the channel has ended
  // or failed. A negative timeout skips the poll, so the read itself waits.
  const auto take = [&](int timeoutMs) {
    pollfd p{child.channel(), POLLIN, 0};
    if (timeoutMs >= 0 && ::poll(&p, 1, timeoutMs) <= 0) return true;
    char buffer[65536];
    const ssize_t n = ::read(child.channel(), buffer, sizeof buffer);
    if (n <= 0) return false;
    pending.append(buffer, static_cast<std::size_t>(n));
    // A read may stop in the middle of a line, and the rest waits for the next one. After "K ab"
    // and then "c\nK d", the record "abc" is complete and "K d" stays pending.
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      const std::string line = pending.substr(0, end);
      if (line.rfind("R ", 0) == 0) run.restored = line.substr(2);
      if (line.rfind("K ", 0) == 0) run.kept.push_back(line.substr(2));
    }
    return true;
  };
  // The moment is drawn over the play, not the start-up: a loaded machine may take a while to build the
  // scene.
  const auto started = std::chrono::steady_clock::now();
  while (!run.restored && std::chrono::steady_clock::now() - started < std::chrono::seconds(60))
    if (!take(5)) break;
  // Reading goes on during the wait as well, since a full channel would block the child in its
  // write and stop the play.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline)
    if (!take(5)) break;
  child.Kill();
  // Reports sent just before the kill may still be in the channel. Without reading to the end, the
  // last record would be missing and the comparison with the store would be wrong.
  while (take(-1)) {
  }
  return run;
}

TEST(KeptBoard, AKillAtAnyMomentRestartsIntoTheLastStoredBoardOrTheOneBefore) {
  // BALLMERGE_SOAK_KILLS and BALLMERGE_SOAK_SEED set the number of kills and repeat a draw of their moments.
  const char* killsGiven = std::getenv("BALLMERGE_SOAK_KILLS");
  // Text that is no number gives 0 and is raised to one kill; without the variable there are 8.
  const int kills = killsGiven ? std::max(1, std::atoi(killsGiven)) : 8;
  const char* given = std::getenv("BALLMERGE_SOAK_SEED");
  const auto seed = given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
  std::mt19937 random(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  testing_support::TempDir dir;
  std::string stored;  // what the store held before each run
  int records = 0, lastOne = 0, oneBefore = 0, unchanged = 0;
  std::size_t mostBalls = 0;
  // One run more than there are kills: 8 kills make nine runs, and each run checks what the kill
  // before it left.
  for (int k = 0; k <= kills; ++k) {
    // This process lets go of the store before the child opens it.
    engine::PlayerPrefs::Close();
    // Each run gets its own seed, so the bot doesn't repeat the same game.
    testing_support::ChildProcess child([&](int out) { PlayUntilKilled(dir.path(), seed + k, out); });
    ASSERT_TRUE(child.started());
    // The last run only shows what the last kill left.
    const double wait = k == kills ? 0.0 : std::uniform_real_distribution<double>(0.0, 1.0)(random);
    const KilledRun run = KillAfter(child, wait);

    ASSERT_TRUE(run.restored) << "run " << k << " started";
    // True only for the first run, as later ones follow a record that could be parsed.
    if (stored.empty()) {
      EXPECT_TRUE(BoardRecord::Parse(*run.restored)->balls.empty()) << "a fresh store starts a fresh board";
    } else {
      const auto expected = BoardRecord::Parse(stored), got = BoardRecord::Parse(*run.restored);
      ASSERT_TRUE(expected && got);
      EXPECT_TRUE(SameBoard(*got, *expected)) << "run " << k << " restarted into what the store held";
    }
    if (k == kills) break;

    const std::string now = StoredText(dir.path());
    ASSERT_TRUE(BoardRecord::Parse(now)) << "run " << k << " left a readable record";
    records += static_cast<int>(run.kept.size());
    const std::size_t n = run.kept.size();
    // A record is announced before it is stored, so a kill in between leaves the one before. After
    // the reports A, B and C the store may hold C or B, but A is a failure. With a single report,
    // the one before is what the previous run left; with none, the store must be unchanged.
    if (n >= 1 && now == run.kept[n - 1])
      ++lastOne;
    else if ((n >= 2 && now == run.kept[n - 2]) || (n == 1 && now == stored))
      ++oneBefore;
    else if (n == 0 && now == stored)
      ++unchanged;
    else
      ADD_FAILURE() << "run " << k << ": the store holds neither of the last two records (" << n
                    << " written)";
    if (auto r = BoardRecord::Parse(now)) mostBalls = std::max(mostBalls, r->balls.size());
    // The next run must start from what was really in the store, whichever of the allowed records
    // that was.
    stored = now;
  }
  std::cout << "kept board kill test: seed " << seed << ", " << kills << " kills, " << records
            << " records written; the store held the last one " << lastOne << " times, the one before "
            << oneBefore << ", the previous run's " << unchanged << "; up to " << mostBalls
            << " balls restored\n";
}

}  // namespace
