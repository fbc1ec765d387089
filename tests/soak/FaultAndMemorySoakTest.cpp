// Long runs for scripts/soak, left out of the suite: the host-mode game against the development server under
// each fault, and hours of game time for the memory it keeps.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/soak/SoakSupport.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace soak;

// The game time of the last "Developer test error N at T s of game time" line near the end of a log, or
// `known` when there is none there.
double GameTimeIn(const fs::path& log, double known) {
  // Opened at the end so that tellg gives the size. A log that does not exist yet gives -1, which
  // the clamps below turn into an empty tail, and `known` is returned.
  std::ifstream in(log, std::ios::binary | std::ios::ate);
  const std::streamoff size = in.tellg();
  // Reading at most the last 256 KiB keeps the cost of a sample constant however long the log
  // grows.
  const std::streamoff from = std::max<std::streamoff>(0, size - (256 << 10));
  std::string tail(static_cast<std::size_t>(std::max<std::streamoff>(0, size - from)), '\0');
  in.seekg(from);
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  const auto at = tail.rfind("Developer test error ");
  if (at == std::string::npos) return known;
  const auto time = tail.find(" at ", at);
  // The log may be read in the middle of a write. A line cut before " at " keeps `known`, and one
  // cut inside the number reads low: with 110 known, "12" of "120" still gives 110. Game time
  // therefore never runs backwards.
  return time == std::string::npos ? known : std::max(known, std::atof(tail.c_str() + time + 4));
}

// The exit code stays at -1 and the samples stay empty when the game could not be started.
struct Sampled {
  int exitCode = -1;
  long peakKb = 0;
  std::vector<std::pair<double, long>> samples;  // game time, VmRSS kB
};

// Runs the game to its end, sampling its memory and handing each sample's game time to `watch`.
Sampled RunSampled(std::vector<std::string> args, const fs::path& out, const fs::path& err, double markEvery,
                   double limitSeconds, double sampleEvery, const std::function<void(double)>& watch = {}) {
  // The game logs a marker at this interval of game time, and GameTimeIn reads it back, so
  // `markEvery` is also the resolution of every sample's time.
  args.insert(args.end(), {"--log-test-error-every", std::to_string(markEvery)});
  Sampled s;
  ChildProcess game(args, out, err);
  if (!game.started()) return s;
  const double deadline = WallSeconds() + limitSeconds;
  double gameTime = 0.0;
  // The deadline counts wall time, while `watch` and the samples use game time; the two can
  // advance at very different speeds.
  while (game.Running() && WallSeconds() <= deadline) {
    const long kb = VmRssKb(game.pid());
    gameTime = GameTimeIn(err, gameTime);
    // A reading of zero or less is not recorded. The process may have ended since the check above,
    // and a false zero would spoil the half-time and end values.
    if (kb > 0) {
      s.peakKb = std::max(s.peakKb, kb);
      s.samples.emplace_back(gameTime, kb);
    }
    if (watch) watch(gameTime);
    std::this_thread::sleep_for(std::chrono::duration<double>(sampleEvery));
  }
  s.exitCode = game.Wait(0);  // its exit code, or -1 once killed at the limit
  return s;
}

struct FaultCase {
  const char* name;
  std::vector<std::string> serverArgs;
  bool serverDown = false;  // stopped from 10 % to 85 % of the run
};

// For each fault the game plays against a misbehaving server, then a second game on the same data
// directory flushes what was left. Every event the first log says was queued is then looked up in
// the server's records and in the queue files.
TEST(FaultSoak, DISABLED_UnderEachFaultEveryQueuedEventArrives) {
  const double seconds = EnvNumber("BALLMERGE_SOAK_FAULT_SECONDS", 1200);
  const std::vector<FaultCase> cases = {
      {"none", {}},
      {"500 answers (50 %)", {"--fail-rate", "0.5"}},
      {"dropped connections (30 %)", {"--drop-rate", "0.3"}},
      {"stalls of 8 s (30 %)", {"--stall", "8", "--stall-rate", "0.3"}},
      {"garbage answers (50 %)", {"--garbage-rate", "0.5"}},
      {"server down 75 % of the run", {}, true},
  };
  struct Row {
    std::string name;
    std::size_t queued = 0, arrived = 0, lost = 0, duplicates = 0, pending = 0, faults = 0;
    double loginsPerMinute = 0;
    std::size_t serverLogins = 0;
    double peakMb = 0;
  };
  std::vector<Row> rows;
  for (std::size_t c = 0; c < cases.size(); ++c) {
    const FaultCase& fault = cases[c];
    SCOPED_TRACE(fault.name);
    // A fresh directory for each case, so no queue or record left by one fault is counted under
    // the next.
    testing_support::TempDir work;
    const fs::path data = work.path() / "data";
    fs::create_directories(data);
    ServerProcess server(work.path(), work.path() / "requests.jsonl");
    std::vector<std::string> serverArgs = {"--interval", "5", "--seed", std::to_string(c + 1)};
    serverArgs.insert(serverArgs.end(), fault.serverArgs.begin(), fault.serverArgs.end());
    ASSERT_TRUE(server.Start(serverArgs));
    // Remembered for the restart: the game is given its URL once, so the server has to come back
    // on the same port.
    const int port = server.port();
    const std::string url = server.url();

    bool down = false, upAgain = false;
    // With 1200 s the server stops at 120 s and returns at 1020 s. Markers come every 10 s, so
    // each switch can lag by about that much. `upAgain` takes the result of Start, so a failed
    // restart is tried again at the next sample.
    const auto watch = [&](double gameTime) {
      if (!fault.serverDown) return;
      if (!down && gameTime >= 0.10 * seconds) {
        server.Stop();
        down = true;
      } else if (down && !upAgain && gameTime >= 0.85 * seconds) {
        upAgain = server.Start(serverArgs, port);
      }
    };
    const fs::path err = work.path() / "fault.log";
    // The limit is 900 s of wall time, so the default 1200 s of game time has to run faster than
    // real time.
    const Sampled run = RunSampled(GameArgs(BALLMERGE_BINARY, url, data, seconds, c + 1, "info"),
                                   work.path() / "fault.out", err, 10, 900, 0.02, watch);
    ASSERT_EQ(run.exitCode, 0) << ReadFile(err).substr(0, 3000);
    if (fault.serverDown) {
      ASSERT_TRUE(down && upAgain) << "the run was too short to take the server down and up again";
    }
    // Collected before the flush run, so the fault and login counts describe the faulty run alone.
    const auto faultRecords = server.StopAndReadRecords();

    // A clean run sends what the faulty one left queued.
    ASSERT_TRUE(server.Start({"--interval", "5"}));
    // Reusing `data` is what hands the leftover queue to this run. The URL is read again because
    // this server was started without a fixed port.
    ChildProcess flush(GameArgs(BALLMERGE_BINARY, server.url(), data, 120, 99, "warning"),
                       work.path() / "flush.out", work.path() / "flush.log");
    ASSERT_EQ(flush.Wait(300), 0);

    Row row{fault.name};
    const auto queued = QueuedInLog(ReadFile(err));
    // Read after the flush, so events that arrived only then are counted as delivered.
    const auto delivered = Delivered(server.StopAndReadRecords());
    std::set<std::string> pending;
    // Both the waiting batch and the one in flight are read, since an event in either is still
    // held on disk and not lost.
    for (const char* file : {"eventBatch.json", "eventBatchInFlight.json"})
      for (auto& e : EventsInFile(data / file, nullptr)) pending.insert(std::move(e));
    row.queued = queued.size();
    // Each queued event falls into exactly one of arrived, pending or lost, so the three add up to
    // `queued`. Delivery is checked first, so an event that arrived but is still on disk counts as
    // arrived.
    for (const auto& e : queued) {
      const auto it = delivered.find(e);
      if (it != delivered.end()) {
        ++row.arrived;
        // Counts the extra copies: an event delivered three times adds 2.
        row.duplicates += it->second - 1;
      } else if (pending.count(e)) {
        ++row.pending;
      } else {
        ++row.lost;
      }
    }
    for (const auto& r : faultRecords)
      if (r["fault"] != "none" || r.contains("stall")) ++row.faults;
    // Logins the game sent, answered or not: a server that is down sees none of them.
    std::size_t logins = 0;
    // The second condition drops the lines about the login handler, which contain the same prefix
    // but are not sends.
    for (const auto& line : Lines(ReadFile(err)))
      if (line.find("VexoDataTracker: login") != std::string::npos &&
          line.find("loginHandler") == std::string::npos)
        ++logins;
    row.loginsPerMinute = logins / (seconds / 60.0);
    row.serverLogins = CountKind(faultRecords, "login");
    row.peakMb = run.peakKb / 1024.0;
    EXPECT_EQ(row.lost, 0u);
    // Without any queued events the check for losses would pass without testing anything.
    EXPECT_GT(row.queued, 0u);
    rows.push_back(row);
  }

  std::printf(
      "\nfault table: %.0f s of game time per run, batches every 5 s; logins the game sent per game minute\n",
      seconds);
  std::printf("| fault | events queued | events arrived | events lost | logins per minute | peak RSS MB |\n");
  std::printf("|---|---:|---:|---:|---:|---:|\n");
  for (const Row& r : rows)
    std::printf("| %s | %zu | %zu | %zu | %.2f | %.1f |\n", r.name.c_str(), r.queued, r.arrived, r.lost,
                r.loginsPerMinute, r.peakMb);
  std::printf(
      "\ndetail: answers faulted / events that arrived twice or more / still queued after the clean run / "
      "logins the server saw\n");
  for (const Row& r : rows)
    std::printf("  %-30s %6zu %6zu %6zu %6zu\n", r.name.c_str(), r.faults, r.duplicates, r.pending,
                r.serverLogins);
  std::fflush(stdout);
}

// Plays for hours of game time while sampling resident memory, and judges only the second half, so
// that memory taken while starting up and filling caches does not count as growth.
TEST(MemorySoak, DISABLED_HoursOfHostPlayKeepTheResidentMemoryFlat) {
  const double seconds = EnvNumber("BALLMERGE_SOAK_GAME_SECONDS", 7200);
  testing_support::TempDir work;
  const fs::path data = work.path() / "data";
  fs::create_directories(data);
  ServerProcess server(work.path(), work.path() / "requests.jsonl");
  // With faults: every kind of bad answer at once, and the server down for the last 10 minutes of each
  // game hour, so the queues, back-offs and retries run for hours too.
  const bool faults = EnvNumber("BALLMERGE_SOAK_MEMORY_FAULTS", 0) != 0;
  std::vector<std::string> serverArgs = {"--interval", "30"};
  if (faults)
    serverArgs.insert(serverArgs.end(), {"--fail-rate", "0.2", "--drop-rate", "0.1", "--garbage-rate", "0.1",
                                         "--stall", "8", "--stall-rate", "0.05", "--seed", "1"});
  ASSERT_TRUE(server.Start(serverArgs));
  const int port = server.port();
  int outages = 0;
  bool down = false;
  const auto watch = [&](double gameTime) {
    if (!faults) return;
    // The last 600 s of each 3600 s: at 6700 s the remainder is 3100, so the server is down, and
    // at 7200 s it is 0, so it comes back.
    const bool outage = std::fmod(gameTime, 3600.0) >= 3000.0;
    if (outage && !down) {
      server.Stop();
      down = true;
      ++outages;
    } else if (!outage && down) {
      // `down` clears only when Start succeeds, so a failed restart is repeated at the next
      // sample.
      down = !server.Start(serverArgs, port);
    }
  };
  const double started = WallSeconds();
  const fs::path err = work.path() / "game.log";
  // The marker interval is a 240th of the run but at least 1 s, so 7200 s gives one every 30 s,
  // fine enough to find half time.
  const Sampled run = RunSampled(GameArgs(BALLMERGE_BINARY, server.url(), data, seconds, 1, "warning"),
                                 work.path() / "game.out", err, std::max(1.0, seconds / 240), 3 * 3600,
                                 EnvNumber("BALLMERGE_SOAK_SAMPLE_SECONDS", 0.5), watch);
  const double wall = WallSeconds() - started;
  const auto records = server.StopAndReadRecords();
  ASSERT_EQ(run.exitCode, 0) << ReadFile(err).substr(0, 3000);
  ASSERT_GE(run.samples.size(), 4u);

  // The second half: from the first sample at or past half the game time.
  long atHalf = 0, secondHalfPeak = 0;
  for (const auto& [gameTime, kb] : run.samples) {
    if (gameTime < seconds / 2) continue;
    // Zero can mean "not set yet" because RunSampled stores positive readings only.
    if (!atHalf) atHalf = kb;
    secondHalfPeak = std::max(secondHalfPeak, kb);
  }
  const long atEnd = run.samples.back().second;
  // The game's last output line is its summary. Parsing with exceptions off turns a malformed line
  // into a discarded value, so the memory report is still printed.
  const auto summary = ordered::parse(Lines(ReadFile(work.path() / "game.out")).back(), nullptr, false);
  std::printf("\nmemory soak: %.0f s of game time in %.0f s wall, %zu samples of VmRSS%s\n", seconds, wall,
              run.samples.size(), faults ? ", server faults on" : "");
  if (faults) std::printf("  server outages                   %d of 10 game minutes\n", outages);
  std::printf("  peak RSS                         %.1f MB\n", run.peakKb / 1024.0);
  std::printf("  RSS at half time                 %.1f MB\n", atHalf / 1024.0);
  std::printf("  RSS at the end                   %.1f MB\n", atEnd / 1024.0);
  const double halfHours = seconds / 2 / 3600;
  // Normalised so that runs of different lengths share one limit: over 14400 s the second half is
  // 2 hours, and 400 kB of growth gives 200 kB per hour.
  const double perHour = (atEnd - atHalf) / halfHours;
  std::printf("  growth over the second half      %ld kB (peak of the half minus its start: %ld kB)\n",
              atEnd - atHalf, secondHalfPeak - atHalf);
  std::printf("  growth per game hour             %.0f kB\n", perHour);
  // The last sample of each game hour: a slow leak shows as a steady step.
  for (std::size_t i = 0; i < run.samples.size(); ++i) {
    const auto hour = [](double t) { return static_cast<int>(t / 3600); };
    // A sample is printed when the next one falls in a later hour: of 3590 s and 3610 s, the first
    // is shown. The test for the last index comes first and keeps i + 1 within the vector.
    if (i + 1 == run.samples.size() || hour(run.samples[i + 1].first) > hour(run.samples[i].first))
      std::printf("  RSS at %6.0f s                  %ld kB\n", run.samples[i].first, run.samples[i].second);
  }
  std::printf("  requests: logins %zu, batches %zu, error reports %zu\n", CountKind(records, "login"),
              CountKind(records, "batch"), CountKind(records, "error"));
  std::printf("  run: %s\n", summary.dump().c_str());
  for (const auto& [gameTime, kb] : run.samples)
    if (std::getenv("BALLMERGE_SOAK_SAMPLES")) std::printf("  sample %.0f s %ld kB\n", gameTime, kb);
  std::fflush(stdout);
  // The bound is on the rate between two single readings, half time and end; the peak in between
  // is printed but not checked.
  EXPECT_LT(perHour, 256) << "kB of growth per game hour over the second half";
}

}  // namespace
