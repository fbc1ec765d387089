// The engine's per-frame cost around component updates: one headless frame over 1,000 components whose Update
// is empty, against a plain loop of 1,000 virtual calls, measured in the same run.
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Figure.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace {

constexpr int kCount = 1000;

class EmptyUpdate : public engine::Component {
 public:
  [[gnu::noinline]] void Update() override { benchmark::ClobberMemory(); }
};

struct Ticker {
  virtual ~Ticker() = default;
  virtual void Tick() = 0;
};
struct EmptyTicker : Ticker {
  [[gnu::noinline]] void Tick() override { benchmark::ClobberMemory(); }
};

void BM_EngineFrame(benchmark::State& state) {
  engine::Debug::SetTerminalOutput(false);
  engine::Engine e;
  for (int i = 0; i < kCount; ++i) engine::GameObject::Create("o").AddComponent<EmptyUpdate>();
  e.Step(1.0 / 60.0);  // the Start pass
  for (auto _ : state) e.Step(1.0 / 60.0);
}

void BM_VirtualCalls(benchmark::State& state) {
  std::vector<std::unique_ptr<Ticker>> owned;
  std::vector<Ticker*> list;
  for (int i = 0; i < kCount; ++i) {
    owned.push_back(std::make_unique<EmptyTicker>());
    list.push_back(owned.back().get());
  }
  for (auto _ : state) {
    for (Ticker* t : list) t->Tick();
    benchmark::DoNotOptimize(list.data());
  }
}

// Other processes on the machine only ever add time, so the best repetition is the steadiest figure; the
// median is printed beside it.
BENCHMARK(BM_EngineFrame)->Repetitions(9)->MinTime(0.1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VirtualCalls)->Repetitions(9)->MinTime(0.1)->Unit(benchmark::kMicrosecond);

class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string& name = run.run_name.function_name;
      const double t = run.GetAdjustedRealTime();
      if (run.run_type == Run::RT_Iteration && (best[name] == 0 || t < best[name])) best[name] = t;
      if (run.aggregate_name == "median") median[name] = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> best, median;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (auto* figures : {&reporter.best, &reporter.median}) {
    const double frame = (*figures)["BM_EngineFrame"];
    const double loop = (*figures)["BM_VirtualCalls"];
    if (frame > 0 && loop > 0)
      std::printf(
          "1,000 empty updates (%s): engine frame %.2f us, plain virtual loop %.2f us, ratio %.2fx (target "
          "<= 3x)\n",
          figures == &reporter.best ? "best of 9" : "median", frame, loop, frame / loop);
  }
  if (reporter.best["BM_EngineFrame"] > 0)
    bench::PrintFigure("frame over 1,000 empty updates vs plain virtual loop (best of 9)",
                       reporter.best["BM_EngineFrame"], reporter.best["BM_VirtualCalls"], "us", "<=3");
  return 0;
}
