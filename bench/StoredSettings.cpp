// A durable PlayerPrefs::SetInt against a raw SQLite upsert with the same journal settings (WAL,
// synchronous=NORMAL, one auto-committed statement per write), measured in the same run.
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "bench/Figure.h"
#include "engine/core/Application.h"
#include "engine/storage/PlayerPrefs.h"

namespace {

// Set in main before the benchmarks run and removed after them; each benchmark keeps its database
// in its own subdirectory.
std::filesystem::path benchDir;

std::vector<std::string> makeKeys() {
  std::vector<std::string> keys;
  for (int i = 0; i < 100; ++i) keys.push_back(fmt::format("key{}", i));
  return keys;
}
// Built during static initialisation, so formatting the names is never timed. With 100 keys,
// iteration 250 writes key50 again: past the first 100 writes, the loops update existing rows.
const std::vector<std::string> keys = makeKeys();

void BM_PlayerPrefsSetInt(benchmark::State& state) {
  engine::Application::SetPersistentDataPath(benchDir / "prefs");
  // Whatever the first write costs extra falls outside the timed loop.
  engine::PlayerPrefs::SetInt("warm-up", 0);
  int i = 0;
  for (auto _ : state) {
    engine::PlayerPrefs::SetInt(keys[static_cast<std::size_t>(i) % keys.size()], i);
    ++i;
  }
  engine::PlayerPrefs::Close();
}

void BM_RawSqliteUpsert(benchmark::State& state) {
  std::filesystem::create_directories(benchDir / "raw");
  sqlite3* db = nullptr;
  sqlite3_open((benchDir / "raw" / "raw.sqlite").c_str(), &db);
  // The function is called again for each repetition on the same file, hence IF NOT EXISTS. The
  // synchronous setting belongs to the connection, so every open has to set it.
  sqlite3_exec(db,
               "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
               "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                     "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                     -1, &upsert, nullptr);
  int i = 0;
  for (auto _ : state) {
    const std::string& key = keys[static_cast<std::size_t>(i) % keys.size()];
    // SQLITE_STATIC makes SQLite keep the pointer without copying; the text lives in the global
    // keys, which outlast the statement.
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(upsert, 2, i);
    if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("upsert failed");
    // A stepped statement refuses new bindings until it is reset.
    sqlite3_reset(upsert);
    ++i;
  }
  // The statement goes first, as sqlite3_close refuses a connection that still has one.
  sqlite3_finalize(upsert);
  sqlite3_close(db);
}

BENCHMARK(BM_PlayerPrefsSetInt)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawSqliteUpsert)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

// Keeps the median time per write of each benchmark for the ratio.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.aggregate_name == "median") medians[run.run_name.function_name] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
  char pattern[] = "/tmp/ballmerge-bench-XXXXXX";
  // mkdtemp writes the final name into the array, which must therefore be writable.
  if (!mkdtemp(pattern)) return 1;
  benchDir = pattern;
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(benchDir, ec);

  // A benchmark that was filtered out reads as 0 here, and the check below then skips the ratio
  // and its division.
  const double ours = reporter.medians["BM_PlayerPrefsSetInt"];
  const double raw = reporter.medians["BM_RawSqliteUpsert"];
  if (ours > 0 && raw > 0) {
    std::printf(
        "durable SetInt: PlayerPrefs %.2f us, raw SQLite upsert %.2f us, ratio %.2fx (target <= 1.5x)\n",
        ours, raw, ours / raw);
    bench::PrintFigure("durable SetInt vs raw SQLite upsert (median)", ours, raw, "us", "<=1.5");
  }
  return 0;
}
