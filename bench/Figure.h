#pragma once
// The one line per figure that bench/run gathers into its table, beside each benchmark's own summary:
//   FIGURE name="<what>" ours=<value><unit> baseline=<value><unit> ratio=<ours/baseline> target=<op><value>
// The target (<=, <, >= or > and a number) is checked against the ratio, or against ours when the figure has
// no baseline (printed as "-").
// Also the reporters the benchmarks share: best and median of repetitions, and every counter of every
// repetition for medians.
#include <algorithm>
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

// Real time per iteration of each benchmark function: the best of its repetitions and their median.
class BestAndMedianReporter : public benchmark::ConsoleReporter {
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

// Ours against a baseline, two benchmark functions of 9 repetitions each, in microseconds. Other processes on
// the machine only ever add time, so the best repetition is the steadiest figure; the median is printed
// beside it. Prints "<subject> (best of 9): <ours label> .. us, <baseline label> .. us, ratio ..x (target <=
// <target>x)", the same for the median, and the FIGURE of the best.
struct BestOfNine {
  const char* subject;
  const char* ours;  // benchmark function
  const char* oursLabel;
  const char* baseline;
  const char* baselineLabel;
  const char* target;  // the largest ratio that passes, as written in the text
  const char* figure;  // the FIGURE's name
};

inline int RunBestOfNine(int argc, char** argv, const BestOfNine& c) {
  benchmark::Initialize(&argc, argv);
  BestAndMedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (auto* figures : {&reporter.best, &reporter.median}) {
    const double ours = (*figures)[c.ours];
    const double baseline = (*figures)[c.baseline];
    if (ours > 0 && baseline > 0)
      std::printf("%s (%s): %s %.2f us, %s %.2f us, ratio %.2fx (target <= %sx)\n", c.subject,
                  figures == &reporter.best ? "best of 9" : "median", c.oursLabel, ours, c.baselineLabel,
                  baseline, ours / baseline, c.target);
  }
  if (reporter.best[c.ours] > 0)
    PrintFigure(c.figure, reporter.best[c.ours], reporter.best[c.baseline], "us",
                ("<=" + std::string(c.target)).c_str());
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
