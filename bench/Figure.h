#pragma once
// The one line per figure that bench/run gathers into its table, beside each benchmark's own summary:
//   FIGURE name="<what>" ours=<value><unit> baseline=<value><unit> ratio=<ours/baseline> target=<op><value>
// The target (<=, <, >= or > and a number) is checked against the ratio, or against ours when the figure has
// no baseline (printed as "-").
// Also what the benchmarks share: ours against a baseline in alternating rounds, and a reporter of every
// counter of every repetition for medians.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// The ratio is given where it is not ours / baseline, for instance a median of per-repetition ratios.
inline void PrintFigure(const char* name, double ours, double baseline, double ratio, const char* unit,
                        const char* target) {
  std::printf("FIGURE name=\"%s\" ours=%.3f%s baseline=%.3f%s ratio=%.3f target=%s\n", name, ours, unit,
              baseline, unit, ratio, target);
}

inline void PrintFigure(const char* name, double ours, double baseline, const char* unit,
                        const char* target) {
  PrintFigure(name, ours, baseline, baseline > 0 ? ours / baseline : 0.0, unit, target);
}

// A figure measured on its own, such as a memory growth, against an absolute target.
inline void PrintValue(const char* name, double value, const char* unit, const char* target) {
  std::printf("FIGURE name=\"%s\" ours=%.3f%s baseline=- ratio=- target=%s\n", name, value, unit, target);
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Ours against a baseline timed in alternating rounds: each round runs one batch of each side, the side that
// goes first alternating, so that load from other processes falls on both sides alike; the figure is the
// median of the per-round ratios. A side is a callable that runs `n` iterations and returns the seconds they
// took (it times itself, so that set-up and clean-up between batches stay outside). The batch size is chosen
// so that the baseline's batch takes about kBatchSeconds.
struct AlternatingRounds {
  const char* subject;
  const char* oursLabel;
  const char* baselineLabel;
  const char* target;  // the largest ratio that passes, as written in the text
  const char* figure;  // the FIGURE's name
  int rounds = 21;
};

using Clock = std::chrono::steady_clock;
inline double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

template <class Ours, class Baseline>
int RunAlternating(const AlternatingRounds& c, Ours&& ours, Baseline&& baseline) {
  constexpr double kBatchSeconds = 0.02;
  int n = 16;
  while (n < (1 << 24) && baseline(n) < kBatchSeconds / 4) n *= 2;
  n = std::max(1, static_cast<int>(n * kBatchSeconds / std::max(baseline(n), 1e-9)));
  ours(n);  // warm both sides once
  std::vector<double> oursUs, baselineUs, ratios;
  for (int round = 0; round < c.rounds; ++round) {
    double a = 0, b = 0;
    if (round % 2 == 0) {
      a = ours(n);
      b = baseline(n);
    } else {
      b = baseline(n);
      a = ours(n);
    }
    oursUs.push_back(a * 1e6 / n);
    baselineUs.push_back(b * 1e6 / n);
    ratios.push_back(a / b);
  }
  const double o = Median(oursUs), b = Median(baselineUs), ratio = Median(ratios);
  std::printf(
      "%s (median of %d alternating rounds of %d): %s %.2f us, %s %.2f us, ratio %.2fx (target <= %sx)\n",
      c.subject, c.rounds, n, c.oursLabel, o, c.baselineLabel, b, ratio, c.target);
  PrintFigure(c.figure, o, b, ratio, "us", ("<=" + std::string(c.target)).c_str());
  return 0;
}

// Every counter of every repetition, by benchmark ("BM_Name", or "BM_Name/<args>" for one with arguments),
// for medians over the repetitions. Failed runs are left out.
class CounterReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const std::string& args = run.run_name.args;
      auto& row = rows[run.run_name.function_name + (args.empty() ? "" : "/" + args)];
      for (const auto& [key, counter] : run.counters) row[key].push_back(counter.value);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::map<std::string, std::vector<double>>> rows;
};

}  // namespace bench
