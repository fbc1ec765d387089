// EvalExpression2 of a typical condition (three variables, two comparisons), a fresh sandboxed state per
// call, against the same chunk run by bare Lua 5.4: a fresh luaL_newstate with the same libraries (base,
// string, table, math), the same globals, load and call, in the same run.
#include <lua.hpp>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "sdk/config/EvalUtils.h"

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

void BM_BareLua(benchmark::State& state) {
  const std::string chunk = std::string("return") + kCondition;
  for (auto _ : state) {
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
    if (!result) state.SkipWithError("the condition should hold");
    benchmark::DoNotOptimize(result);
  }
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

// Keeps the median time per call of each benchmark for the ratio.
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
  engine::Debug::SetLevel(engine::LogLevel::Error);
  benchmark::Initialize(&argc, argv);
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const double ours = reporter.medians["BM_EvalExpression2"];
  const double bare = reporter.medians["BM_BareLua"];
  if (ours > 0 && bare > 0)
    std::printf("EvalExpression2: sandboxed %.2f us, bare Lua %.2f us, ratio %.2fx (target <= 1.5x)\n", ours,
                bare, ours / bare);
  return 0;
}
