// Start-up: the game's process from its start until it has stepped its first frame and quit, headless and in
// a window, each on a fresh data directory as a new player's first start, in alternating runs; medians. Also
// the peak resident size of those runs. No baseline: the figures are held against absolute targets.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "bench/Figure.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Run {
  double seconds = 0;
  double peakMb = 0;
};

// One run of the game with these arguments on a fresh data directory; absent when it did not exit cleanly.
std::optional<Run> RunGame(const fs::path& game, std::vector<std::string> args) {
  std::random_device rd;
  const fs::path dir = fs::temp_directory_path() / fmt::format("ballmerge-startup-{:08x}", rd());
  args.insert(args.begin(), game.string());
  args.insert(args.end(), {"--data-dir", dir.string(), "--log-level", "error"});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = bench::Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  std::optional<Run> run;
  if (spawned == 0) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0)
      run = Run{bench::SecondsSince(start), usage.ru_maxrss / 1024.0};
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return run;
}

}  // namespace

int main(int, char** argv) {
  const fs::path game = fs::canonical("/proc/self/exe").parent_path().parent_path() / "ballmerge";
  if (!fs::exists(game)) {
    std::printf("StartUp: no game at %s\n", game.c_str());
    return 1;
  }
  struct Mode {
    const char* name;
    std::vector<std::string> args;
    const char* target;
    std::vector<double> seconds, peakMb;
  };
  std::vector<Mode> modes = {{"headless", {"--headless", "--seconds", "0.0167"}, "<=0.1", {}, {}}};
  if (std::getenv("DISPLAY"))
    modes.push_back({"in a window", {"--seconds", "0.001"}, "<=0.5", {}, {}});
  else
    std::printf("StartUp: no display, so no window figure (run under Xvfb: xvfb-run -a %s)\n", argv[0]);

  constexpr int kRuns = 7;
  for (int i = 0; i < kRuns; ++i)
    for (Mode& mode : modes)
      if (const auto run = RunGame(game, mode.args)) {
        mode.seconds.push_back(run->seconds);
        mode.peakMb.push_back(run->peakMb);
      }
  for (const Mode& mode : modes) {
    if (mode.seconds.empty()) {
      std::printf("StartUp: the game did not start %s\n", mode.name);
      continue;
    }
    const double seconds = bench::Median(mode.seconds), peak = bench::Median(mode.peakMb);
    std::printf(
        "start-up %s, fresh data directory, median of %zu runs: %.3f s to the first frame and out, "
        "peak RSS %.1f MB\n",
        mode.name, mode.seconds.size(), seconds, peak);
    bench::PrintValue(
        fmt::format("start-up {0}: process start to the first frame (and exit)", mode.name).c_str(), seconds,
        "s", mode.target);
  }
  return 0;
}
