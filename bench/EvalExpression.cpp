// EvalExpression2 of a typical condition (three variables, two comparisons), a fresh sandboxed state per
// call, against the same chunk run by bare Lua 5.4: a fresh luaL_newstate with the same libraries (base,
// string, table, math), the same globals, load and call, in the same run. Then the slowest of the hostile
// conditions kept as the fuzz target's seeds (endless loops, loops in C, memory bombs), each run a few times.
#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Figure.h"
#include "engine/core/Log.h"
#include "sdk/config/expressions/EvalUtils.h"

namespace {

constexpr const char* kCondition = " times >= conditionTimes and contribution > 0.5";
const NewLogic::eval::EvalValues kValues = {{"times", 12}, {"conditionTimes", 10}, {"contribution", 0.8}};

void BM_EvalExpression2(benchmark::State& state) {
  for (auto _ : state) {
    const bool result = NewLogic::eval::EvalUtils::EvalExpression2(kCondition, kValues);
    if (!result) state.SkipWithError("the condition should hold");
    benchmark::DoNotOptimize(result);
  }
}

bool runBareLua(const std::string& chunk) {
  lua_State* L = luaL_newstate();
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  lua_pop(L, 4);
  lua_pushinteger(L, 12);
  lua_setglobal(L, "times");
  lua_pushinteger(L, 10);
  lua_setglobal(L, "conditionTimes");
  lua_pushnumber(L, 0.8);
  lua_setglobal(L, "contribution");
  bool result = false;
  if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=condition") == LUA_OK &&
      lua_pcall(L, 0, 1, 0) == LUA_OK)
    result = lua_toboolean(L, -1) != 0;
  lua_close(L);
  return result;
}

const std::string kChunk = std::string("return") + kCondition;

void BM_BareLua(benchmark::State& state) {
  for (auto _ : state) {
    const bool result = runBareLua(kChunk);
    if (!result) state.SkipWithError("the condition should hold");
    benchmark::DoNotOptimize(result);
  }
}

// Both sides call by call in turn, timed apart: a change in the machine's load (other builds) falls on both
// alike, which two benchmarks run one after the other cannot promise.
void BM_SideBySide(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Clock::duration ours{}, bare{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool a = NewLogic::eval::EvalUtils::EvalExpression2(kCondition, kValues);
    const auto t1 = Clock::now();
    const bool b = runBareLua(kChunk);
    ours += t1 - t0;
    bare += Clock::now() - t1;
    if (!a || !b) state.SkipWithError("the condition should hold");
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["sandboxed_us"] = std::chrono::duration<double, std::micro>(ours).count() / n;
  state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bare).count() / n;
}

BENCHMARK(BM_EvalExpression2)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareLua)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SideBySide)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Keeps the medians: time per call of each benchmark, and the side-by-side counters.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.aggregate_name != "median") continue;
      medians[run.run_name.function_name] = run.GetAdjustedRealTime();
      for (const auto& [name, counter] : run.counters) medians[name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> medians;
};

// The slowest call, in milliseconds, over the seeds of the fuzz target, each given as the configuration gives
// a condition, and the seed that took it.
std::pair<double, std::string> SlowestHostileCondition() {
  using Clock = std::chrono::steady_clock;
  std::pair<double, std::string> slowest{0.0, ""};
  for (const auto& seed : std::filesystem::directory_iterator(BALLMERGE_LUA_SEEDS)) {
    std::ifstream in(seed.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (int round = 0; round < 5; ++round) {
      const auto start = Clock::now();
      (void)NewLogic::eval::EvalUtils::EvalExpression2(text, kValues);
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      if (ms > slowest.first) slowest = {ms, seed.path().filename().string()};
    }
  }
  return slowest;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetLevel(engine::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double ours = reporter.medians["sandboxed_us"];
  const double bare = reporter.medians["bare_us"];
  if (ours > 0 && bare > 0) {
    std::printf(
        "EvalExpression2 (side by side): sandboxed %.2f us, bare Lua %.2f us, ratio %.2fx (target <= 1.5x)\n",
        ours, bare, ours / bare);
    bench::PrintFigure("EvalExpression2 sandboxed vs bare Lua (median)", ours, bare, "us", "<=1.5");
  }
  const auto [slowestMs, seed] = SlowestHostileCondition();
  std::printf("EvalExpression2 of hostile conditions: slowest %.1f ms (%s; target < 50 ms)\n", slowestMs,
              seed.c_str());
  bench::PrintValue("EvalExpression2 slowest hostile condition", slowestMs, "ms", "<50");
  return 0;
}
