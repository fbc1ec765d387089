// The host-mode game killed with SIGKILL at random moments and started again on the same data directory,
// then run clean to its end. BALLMERGE_SOAK_KILLS sets the number of kills (3 here, scripts/soak --kills N)
// and BALLMERGE_SOAK_SEED the draw of the moments.
#include <unistd.h>

#include <iostream>
#include <random>

#include <gtest/gtest.h>

#include "app/Session.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/board/GameController.h"
#include "tests/soak/SoakSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace soak;

// What a killed run had reached: its in-memory progress after the last frame it finished.
struct Reached {
  int merges = 0;
  std::optional<Progress> progress;
};

// The child: the same run as the binary's --headless, writing its progress to its standard output whenever a
// frame changed it.
[[noreturn]] void PlayUntilKilled(const std::vector<std::string>& args) {
  const auto parsed = app::ParseCommandLine({args.begin() + 1, args.end()});
  if (!parsed.options) _exit(4);
  engine::Debug::SetLevel(parsed.options->logLevel);
  app::Session session(*parsed.options, std::make_unique<engine::ManualClock>());
  std::string last;
  for (;;) {
    session.engine().Step(1.0 / 60.0);
    if (!GameController::IsInstantiated()) continue;
    const GameController& g = *GameController::Instance();
    Progress p{g.bestScore,  g.level,   g.goldNum, g.freeNum, g.magnetNum,
               g.vibrateNum, g.bombNum, g.shapeId, {}};
    for (std::size_t i = 0; i < g.shapeIDs.size(); ++i) {
      if (i) p.shapeIDs += '|';
      p.shapeIDs += std::to_string(g.shapeIDs[i]);
    }
    const std::string line = std::to_string(g.merges) + " " + p.Text() + "\n";
    if (line == last) continue;
    last = line;
    if (::write(1, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(5);
  }
}

// Kills the child once `seconds` have passed, and reads the last whole line it wrote before it died.
Reached KillAfter(ChildProcess& child, double seconds, bool* signalled) {
  testing_support::PollFor(seconds, [&] { return !child.Running(); });
  *signalled = child.Kill();
  Reached reached;
  std::string written = child.Output();
  written.erase(written.rfind('\n') + 1);  // a line the kill cut short
  for (const auto& line : Lines(written)) {
    const auto space = line.find(' ');
    if (space == std::string::npos) continue;
    if (auto p = Progress::Parse(line.substr(space + 1))) {
      reached.merges = std::atoi(line.c_str());
      reached.progress = *p;
    }
  }
  return reached;
}

// Merges the stored progress is behind what the run had reached: every 10 points of best score and every
// level stored lower than reached counts as one.
int MergesBehind(const Progress& stored, const Progress& reached) {
  int behind = 0;
  if (stored.bestScore < reached.bestScore) behind += (reached.bestScore - stored.bestScore + 9) / 10;
  if (stored.level < reached.level) behind += reached.level - stored.level;
  return behind;
}

std::vector<std::string> ErrorLines(const std::string& log) {
  std::vector<std::string> errors;
  for (const auto& line : Lines(log))
    if (line.rfind("[error]", 0) == 0 || line.rfind("[exception]", 0) == 0) errors.push_back(line);
  return errors;
}

TEST(KillSoak, TheHostGameKilledAtRandomMomentsKeepsItsProgressItsRecordFilesAndEveryQueuedEvent) {
  const int kills = static_cast<int>(EnvNumber("BALLMERGE_SOAK_KILLS", 3));
  const double finalSeconds = EnvNumber("BALLMERGE_SOAK_FINAL_SECONDS", 120);
  const auto seed = static_cast<std::uint64_t>(EnvNumber("BALLMERGE_SOAK_SEED", std::random_device{}()));
  std::mt19937_64 random(seed);
  const double started = WallSeconds();

  testing_support::TempDir work;
  const fs::path data = work.path() / "data";
  fs::create_directories(data);
  ServerProcess server(work.path(), work.path() / "requests.jsonl");
  // Batches every 5 s of game time, half the answers held back half a second: kills meet batches in flight.
  ASSERT_TRUE(server.Start(
      {"--interval", "5", "--stall", "0.5", "--stall-rate", "0.5", "--seed", std::to_string(seed)}));

  std::vector<std::string> logs;
  std::set<std::string> queued;  // every event seen in a queue file or logged as queued
  int maxBehind = 0, storedAhead = 0, unreadable = 0, mergesTotal = 0, inFlightAtKill = 0;
  for (int k = 1; k <= kills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    const Progress before = StoredProgress(data);
    const fs::path err = work.path() / ("run" + std::to_string(k) + ".log");
    const auto args = GameArgs("ballmerge", server.url(), data, 1e9, seed + k, "info");
    ChildProcess child([&] { PlayUntilKilled(args); }, work.path() / ("run" + std::to_string(k) + ".out"),
                       err);
    ASSERT_TRUE(child.started());
    // Anywhere from the start-up (configuration, consent, first login) to well into the play.
    const double wait = std::uniform_real_distribution<double>(0.2, 2.5)(random);
    bool signalled = false;
    const Reached reached = KillAfter(child, wait, &signalled);
    ASSERT_TRUE(signalled) << "the run ended before its kill: " << ReadFile(err).substr(0, 2000);

    const Progress stored = StoredProgress(data);
    const Progress& last = reached.progress ? *reached.progress : before;
    const int behind = MergesBehind(stored, last);
    EXPECT_LE(behind, 1) << "stored " << stored.Text() << ", reached " << last.Text();
    maxBehind = std::max(maxBehind, behind);
    if (!(stored == last)) ++storedAhead;  // the frame the kill cut had stored more already
    EXPECT_GE(stored.bestScore, last.bestScore - 10);
    EXPECT_GE(stored.level, last.level - 1);
    mergesTotal += reached.merges;

    if (fs::exists(data / "eventBatchInFlight.json")) ++inFlightAtKill;
    for (const char* file : {"eventBatch.json", "eventBatchInFlight.json"})
      for (auto& e : EventsInFile(data / file, &unreadable)) queued.insert(std::move(e));
    logs.push_back(ReadFile(err));
    for (auto& e : QueuedInLog(logs.back())) queued.insert(std::move(e));
  }

  // The clean run to its end, by the binary itself.
  const fs::path err = work.path() / "final.log";
  ChildProcess game(GameArgs(BALLMERGE_BINARY, server.url(), data, finalSeconds, seed, "info"),
                    work.path() / "final.out", err);
  ASSERT_TRUE(game.started());
  const int exitCode = game.Wait(180);
  logs.push_back(ReadFile(err));
  ASSERT_EQ(exitCode, 0) << logs.back().substr(logs.back().size() > 4000 ? logs.back().size() - 4000 : 0);
  const auto summary = ordered::parse(Lines(ReadFile(work.path() / "final.out")).back(), nullptr, false);
  ASSERT_TRUE(summary.is_object());
  EXPECT_GE(summary["seconds"].get<double>(), finalSeconds - 1e-6);
  for (auto& e : QueuedInLog(logs.back())) queued.insert(std::move(e));
  const auto records = server.StopAndReadRecords();

  // Every run after a kill read the record files and the settings without an error.
  std::size_t errors = 0;
  for (std::size_t i = 1; i < logs.size(); ++i)
    for (const auto& line : ErrorLines(logs[i]))
      if (++errors <= 10) ADD_FAILURE() << "run " << i + 1 << ": " << line;
  std::size_t skippedOnRestart = 0;
  for (const auto& log : logs)
    for (const auto& line : Lines(log))
      if (line.find("JsonTextUtil: skipped unreadable record") != std::string::npos) ++skippedOnRestart;

  // Every queued event arrived, or is still queued for the next run.
  std::set<std::string> pending;
  int unreadableAtEnd = 0;
  for (const char* file : {"eventBatch.json", "eventBatchInFlight.json"})
    for (auto& e : EventsInFile(data / file, &unreadableAtEnd)) pending.insert(std::move(e));
  const auto delivered = Delivered(records);
  std::size_t lost = 0, arrived = 0, duplicates = 0, waiting = 0;
  for (const auto& e : queued) {
    const auto it = delivered.find(e);
    if (it != delivered.end()) {
      ++arrived;
      duplicates += it->second - 1;
    } else if (pending.count(e)) {
      ++waiting;
    } else if (++lost <= 10) {
      ADD_FAILURE() << "never arrived: " << e;
    }
  }
  EXPECT_EQ(lost, 0u) << "of " << queued.size() << " queued events";
  EXPECT_EQ(unreadableAtEnd, 0);

  std::cout << "kill soak: seed " << seed << ", " << kills << " kills, final run " << finalSeconds
            << " s of game time, " << WallSeconds() - started << " s wall\n"
            << "  merges reached in the killed runs  " << mergesTotal << "\n"
            << "  stored progress behind, merges     " << maxBehind << " at most\n"
            << "  kills inside a frame that stored   " << storedAhead << "\n"
            << "  kills with a batch in flight       " << inFlightAtKill << "\n"
            << "  unreadable queue lines after kills " << unreadable
            << " (skipped on restart: " << skippedOnRestart << ")\n"
            << "  error lines after restarts         " << errors << "\n"
            << "  events queued                      " << queued.size() << "\n"
            << "  events arrived                     " << arrived << " (" << duplicates
            << " extra copies: batches sent again)\n"
            << "  events not sent yet, still queued  " << waiting << "\n"
            << "  events lost                        " << lost << "\n"
            << "  logins, batches                    " << CountKind(records, "login") << ", "
            << CountKind(records, "batch") << "\n"
            << "  final run                          " << summary.dump() << std::endl;
}

}  // namespace
