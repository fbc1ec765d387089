#pragma once
// The one line per figure that bench/run gathers into its table, beside each benchmark's own summary:
//   FIGURE name="<what>" ours=<value><unit> baseline=<value><unit> ratio=<ours/baseline> target=<op><value>
// The target (<=, <, >= or > and a number) is checked against the ratio, or against ours when the figure has
// no baseline (printed as "-").
#include <cstdio>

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

}  // namespace bench
