// The game binary as a process: a quit signal ends every kind of run the way a clean quit does.
#include <signal.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/board/BoardRecord.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EngineFixture.h"

namespace {

using testing_support::ChildProcess;
namespace fs = std::filesystem;

struct Stored {
  int bestScore = 0;
  std::optional<BoardRecord> board;
};

// Read from the data directory's settings file, and closed again.
Stored StoredIn(const fs::path& dataDir) {
  engine::Application::SetPersistentDataPath(dataDir);
  Stored s;
  s.bestScore = engine::PlayerPrefs::GetInt("bestScore", 0);
  s.board = BoardRecord::Parse(engine::PlayerPrefs::GetString("board", ""));
  engine::PlayerPrefs::Close();
  return s;
}

struct Signal {
  int number;
  const char* name;
};
constexpr Signal kQuitSignals[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};

// The first line every run logs once its scene is up.
constexpr const char* kStarted = "channelID is default";

TEST(QuitSignal, EndsAHeadlessRunWithItsSummaryAndItsProgressStoredAsAtAQuit) {
  for (const Signal& signal : kQuitSignals) {
    SCOPED_TRACE(signal.name);
    testing_support::TempDir work;
    ChildProcess game({BALLMERGE_BINARY, "--headless", "--bot", "--seconds", "20000", "--seed", "3",
                       "--data-dir", work.path().string()},
                      work.path() / "out", work.path() / "err");
    ASSERT_TRUE(game.WaitForError(kStarted, 30)) << game.Errors();
    // Some progress first: the store is read while the game writes it, as its WAL allows.
    ASSERT_TRUE(testing_support::PollFor(30, [&] { return StoredIn(work.path()).bestScore > 0; }));
    game.Signal(signal.number);
    ASSERT_EQ(game.Wait(30), 0) << game.Errors();

    const auto summary = nlohmann::json::parse(game.Output(), nullptr, false);
    ASSERT_TRUE(summary.is_object()) << game.Output();
    EXPECT_LT(summary["seconds"].get<double>(), 20000);
    const Stored stored = StoredIn(work.path());
    EXPECT_EQ(stored.bestScore, summary["bestScore"].get<int>());
    ASSERT_TRUE(stored.board);
    EXPECT_EQ(stored.board->score, summary["score"].get<int>());
  }
}

TEST(QuitSignal, EndsAWindowRunAsItsCloseButtonDoes) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  for (const Signal& signal : kQuitSignals) {
    SCOPED_TRACE(signal.name);
    testing_support::TempDir work;
    ChildProcess game({BALLMERGE_BINARY, "--seconds", "120", "--data-dir", work.path().string()},
                      work.path() / "out", work.path() / "err");
    ASSERT_TRUE(game.WaitForError(kStarted, 30)) << game.Errors();
    game.Signal(signal.number);
    ASSERT_EQ(game.Wait(30), 0) << game.Errors();
    EXPECT_TRUE(StoredIn(work.path()).board) << "the board is kept at the quit";
  }
}

}  // namespace
