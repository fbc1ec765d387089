// Headless bot play, the whole game as `ballmerge --headless --bot` runs it (Session, every layer's start-up
// hooks, the board bot on the input path), in two figures:
// - Speed while the board holds 40 to 80 balls: wall time per second of game time, against raw Bullet
//   stepping the same spheres (radius, mass, friction, damping and rotation lock copied from the game's own
//   bodies, their poses and velocities too) on a floor disc and rim like the board's, with the central drift
//   written each step as the game writes it. The rounds alternate which side goes first; medians.
// - Memory: peak and current resident size after 30 minutes of game time of plain bot play, and its growth
//   from minute 10 to minute 30.
// The bot merges well enough that its board holds some 5 to 20 balls. To hold the count in range, a filler
// turns the ball in hand into a 4096 (the top of the ladder, which never merges with another 4096) whenever
// fewer than kFill of them lie on the board; the bot launches it like any other ball and plays on, with its
// own 2s to 16s merging on and around the pile.
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/BotPlayGame.h"
#include "bench/Figure.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsModule.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/GameController.h"
#include "tests/support/BoundFork.h"

namespace {

using bench::BallCount;
using bench::Game;
using bench::kFrame;
using Clock = std::chrono::steady_clock;

constexpr int kRoundFrames = 600;  // 10 s of game time per round
constexpr int kRounds = 11;
constexpr std::size_t kMinBalls = 40, kMaxBalls = 80;
constexpr int kFill = 36;  // 4096s the filler keeps on the board; the bot's own balls come on top
constexpr int kMemoryMinutes = 30, kGrowthFromMinute = 10;

// Ended in main, before the engine's own statics go.
std::unique_ptr<Game> sharedGame;

Game& SharedGame() {
  if (!sharedGame) sharedGame = std::make_unique<Game>();
  return *sharedGame;
}

// Turns the ball in hand into a 4096 once it is ready, while the board holds fewer than kFill of them.
class BoardFiller : public engine::Component {
 public:
  static inline bool on = false;
  void Update() override {
    if (!on || !GameController::IsInstantiated() || !BallManager::IsInstantiated()) return;
    GameController& game = *GameController::Instance();
    if (!game.canMove || !game.current) return;
    Ball* inHand = game.current->GetComponent<Ball>();
    if (!inHand || inHand->state != BallState::BORN || inHand->id < 0 || inHand->id >= 4) return;
    int tops = 0;
    for (const auto& ref : BallManager::Instance()->balls)
      if (const Ball* b = ref.get(); b && b->id == GameController::kTopId) ++tops;
    if (tops >= kFill) return;
    inHand->id = GameController::kTopId;
    inHand->modifiedSelf();
  }
};

// Resident sizes in kB from /proc/self/status.
struct Resident {
  double rssKb = 0, peakKb = 0;
};

Resident ReadResident() {
  Resident r;
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) r.rssKb = std::stod(line.substr(6));
    if (line.rfind("VmHWM:", 0) == 0) r.peakKb = std::stod(line.substr(6));
  }
  return r;
}

double HeapInUseKb() {
  return static_cast<double>(mallinfo2().uordblks) / 1024.0;
}

struct MemoryFigures {
  double peakMb = 0, rssMb = 0, growthMb = 0, heapGrowthKb = 0;
  int mergesInGrowth = 0;  // a game that stalled would grow nothing
};

// Plain bot play on a fresh game for 30 minutes of game time, sampled once a game minute.
MemoryFigures PlayForMemory() {
  Game& game = SharedGame();
  Resident atGrowthStart{};
  double heapAtGrowthStart = 0;
  int mergesAtGrowthStart = 0;
  auto merges = [] { return GameController::IsInstantiated() ? GameController::Instance()->merges : 0; };
  for (int minute = 1; minute <= kMemoryMinutes; ++minute) {
    while (game.seconds() < 60.0 * minute - 1e-6) game.Frame();
    const Resident r = ReadResident();
    std::printf("minute %2d: rss %.0f kB, peak %.0f kB, heap in use %.0f kB, %zu balls, %d merges\n", minute,
                r.rssKb, r.peakKb, HeapInUseKb(), BallCount(), merges());
    if (minute == kGrowthFromMinute) {
      atGrowthStart = r;
      heapAtGrowthStart = HeapInUseKb();
      mergesAtGrowthStart = merges();
    }
  }
  const Resident end = ReadResident();
  return {end.peakKb / 1024.0, end.rssKb / 1024.0, (end.rssKb - atGrowthStart.rssKb) / 1024.0,
          HeapInUseKb() - heapAtGrowthStart, merges() - mergesAtGrowthStart};
}

// The memory run in a child process of its own, so that both it and the speed rounds start on a fresh game
// (a process holds one game: the layers' start-up hooks run once).
std::optional<MemoryFigures> MemoryInChild() {
  std::fflush(stdout);
  int pipe[2];
  if (::pipe(pipe) != 0) return std::nullopt;
  const pid_t child = testing_support::BoundFork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    ::close(pipe[0]);
    const MemoryFigures m = PlayForMemory();
    sharedGame.reset();
    std::fflush(stdout);
    const bool written = ::write(pipe[1], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
    ::_exit(written ? 0 : 1);
  }
  ::close(pipe[1]);
  MemoryFigures m;
  const bool read = ::read(pipe[0], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!read || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return m;
}

// Plays until the board holds kMinBalls or more; false when the game does not get there.
bool FillBoard(Game& game) {
  for (int frame = 0; frame < 60 * 600; ++frame) {
    if (BallCount() >= kMinBalls + 4) return true;
    game.Frame();
  }
  return false;
}

// One round: kRoundFrames game frames and the same game time of raw steps from the same balls, in an order
// that alternates between rounds. A round in which the count left the range is played again.
void BM_BotPlay(benchmark::State& state) {
  Game& game = SharedGame();
  if (!GameController::IsInstantiated()) {
    state.SkipWithError("no game controller");
    return;
  }
  static bool added = false;
  if (!added) {
    engine::GameObject& filler = engine::GameObject::Create("BoardFiller");
    engine::DontDestroyOnLoad(filler);
    filler.AddComponent<BoardFiller>();
    added = true;
  }
  BoardFiller::on = true;
  Clock::duration oursTime{}, rawTime{};
  double balls = 0, minBalls = 1e9, maxBalls = 0;
  int rounds = 0, replayed = 0;
  static long round = 0;
  for (auto _ : state) {
    bench::Round r;
    bool inRange = false;
    while (!inRange && replayed < 50) {
      if (!FillBoard(game)) {
        state.SkipWithError("the board never held 40 balls");
        return;
      }
      r = bench::PlayRound(game, kRoundFrames, (round & 1) == 0);
      inRange = r.minBalls >= kMinBalls && r.maxBalls <= kMaxBalls;
      if (!inRange) ++replayed;
    }
    if (!inRange) {
      state.SkipWithError("the ball count kept leaving the range");
      return;
    }
    ++round;
    ++rounds;
    oursTime += r.ours;
    rawTime += r.raw;
    balls += r.meanBalls;
    minBalls = std::min(minBalls, r.minBalls);
    maxBalls = std::max(maxBalls, r.maxBalls);
    bench::CountBodies(state, r);
    state.counters["raw_spheres"] = static_cast<double>(r.rawSpheres);
  }
  const double gameSeconds = rounds * kRoundFrames * kFrame;
  state.counters["ours_ms_per_s"] = std::chrono::duration<double, std::milli>(oursTime).count() / gameSeconds;
  state.counters["raw_ms_per_s"] = std::chrono::duration<double, std::milli>(rawTime).count() / gameSeconds;
  state.counters["ratio"] = std::chrono::duration<double>(oursTime) / std::chrono::duration<double>(rawTime);
  state.counters["balls"] = balls / rounds;
  state.counters["balls_min"] = minBalls;
  state.counters["balls_max"] = maxBalls;
  state.counters["replayed"] = replayed;
}

BENCHMARK(BM_BotPlay)->Iterations(1)->Repetitions(kRounds)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::optional<MemoryFigures> memory = MemoryInChild();
  bench::CounterReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  sharedGame.reset();
  if (memory) {
    std::printf(
        "\n30 minutes of game time of headless bot play: peak RSS %.1f MB, RSS %.1f MB, growth from "
        "minute 10 to 30 %.2f MB (heap in use %+.0f kB, %d merges in those 20 minutes)\n",
        memory->peakMb, memory->rssMb, memory->growthMb, memory->heapGrowthKb, memory->mergesInGrowth);
    // No target was set for the peak; 128 MB is a bound a phone game should keep well within.
    bench::PrintValue("headless bot play, peak RSS after 30 minutes of game time", memory->peakMb, "MB",
                      "<128");
    // What start-up and play leave above the steady size while playing (transient buffers).
    bench::PrintValue("headless bot play, peak RSS over the RSS while playing",
                      memory->peakMb - memory->rssMb, "MB", "<=5");
    bench::PrintValue("headless bot play, RSS growth from minute 10 to 30 of game time", memory->growthMb,
                      "MB",
                      memory->mergesInGrowth > 0 ? "<2" : "<0");  // a stalled game proves nothing
  } else {
    std::printf("\nthe memory run failed\n");
  }
  if (auto& p = reporter.rows["BM_BotPlay"]; !p["ratio"].empty()) {
    const double ours = bench::Median(p["ours_ms_per_s"]), raw = bench::Median(p["raw_ms_per_s"]);
    const double ratio = bench::Median(p["ratio"]);
    std::printf(
        "\nHeadless bot play on a fresh game, %.0f to %.0f balls (mean %.1f), medians of %zu rounds of %d "
        "frames:\n",
        bench::Median(p["balls_min"]), bench::Median(p["balls_max"]), bench::Median(p["balls"]),
        p["ratio"].size(), kRoundFrames);
    std::printf("awake bodies and touching pairs, sampled: game %.1f and %.1f, raw Bullet %.1f and %.1f\n",
                bench::Median(p["game_awake"]), bench::Median(p["game_touching"]),
                bench::Median(p["raw_awake"]), bench::Median(p["raw_touching"]));
    std::printf(
        "game %.2f ms per game second (%.0f game s per wall s), raw Bullet %.2f ms (%.0f), ratio "
        "%.2fx (target <= 1.25x)\n",
        ours, 1000.0 / ours, raw, 1000.0 / raw, ratio);
    bench::PrintFigure(
        "headless bot play, 40-80 balls: game seconds per wall second vs raw Bullet stepping the "
        "same spheres with the drift (cost ratio, median)",
        1000.0 / ours, 1000.0 / raw, ratio, "s/s", "<=1.25");
  }
  return 0;
}
