// Headless bot play as the board grows: at 50, 100, 200, 400 and 800 balls, wall time per second of game
// time against raw Bullet stepping the same spheres with the drift (see bench/BotPlayGame.h), in rounds
// that alternate which side goes first; medians. A filler keeps the board at the count with small 4096s
// (half a unit across; two 4096s never merge) dropped onto free spots of the floor, and the bot plays on
// top with its own balls, props included. Its limit on the board's balls is lifted, or it would clear the
// board.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/BoardBot.h"
#include "bench/BotPlayGame.h"
#include "bench/Figure.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/BoardLayers.h"
#include "game/board/GameController.h"
#include "game/board/ShapeManager.h"

namespace {

constexpr int kCounts[] = {50, 100, 200, 400, 800};
constexpr int kRoundFrames = 300;  // 5 s of game time per round
constexpr int kRounds = 5;
constexpr float kSmallScale = 0.5f;
constexpr int kDropsPerFrame = 8;
constexpr float kSettleSeconds = 3.0f;  // after the count is reached, before the rounds

// Drops small 4096s onto free spots of the floor while the board holds fewer balls than the target.
class SmallBallFiller : public engine::Component {
 public:
  static inline std::size_t target = 0;
  void Update() override {
    if (!GameController::IsInstantiated() || !BallManager::IsInstantiated() ||
        !ShapeManager::IsInstantiated())
      return;
    GameController& game = *GameController::Instance();
    const engine::Template prb = ShapeManager::Instance()->getBallPrbByShapeId(game.shapeId);
    if (!prb || !game.ballArea) return;
    std::uniform_real_distribution<float> across(-8.0f, 8.0f);
    for (int drop = 0; drop < kDropsPerFrame && BallManager::Instance()->liveCount() < target; ++drop) {
      const glm::vec3 at(across(random_), 1.0f, across(random_));
      if (at.x * at.x + at.z * at.z > 64.0f) continue;
      engine::Physics::OverlapSphere(at, kSmallScale, found_, 1 << BoardLayers::kBall);
      if (!found_.empty()) continue;
      Drop(game, prb, at);
    }
  }

 private:
  // As the kept board's balls come back (BoardKeeper::Restore), at the small size.
  static void Drop(GameController& game, const engine::Template& prb, const glm::vec3& at) {
    engine::GameObject& obj = engine::Instantiate(prb, game.ballArea);
    obj.transform().SetPosition(at);
    obj.transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Ball* ball = obj.GetComponent<Ball>();
    if (!ball) return;
    ball->id = GameController::kTopId;
    ball->state = BallState::SHOOT;
    ball->modifiedSelf();
    obj.transform().SetLocalScale(glm::vec3(kSmallScale));
    if (engine::Rigidbody* body = ball->rigidbody()) body->SetConstraints(engine::kFreezeRotation);
    BallManager::Instance()->addBalls(*ball);
  }

  std::mt19937 random_{11};
  std::vector<engine::Collider*> found_;
};

// Ended in main, before the engine's own statics go.
std::unique_ptr<bench::Game> sharedGame;

bench::Game& SharedGame() {
  if (!sharedGame) {
    sharedGame = std::make_unique<bench::Game>();
    if (auto* bot = engine::FindObjectOfType<app::BoardBot>()) bot->maxBalls = 100000;
    engine::GameObject& filler = engine::GameObject::Create("SmallBallFiller");
    engine::DontDestroyOnLoad(filler);
    filler.AddComponent<SmallBallFiller>();
  }
  return *sharedGame;
}

// Plays until the board holds the count, then lets the new balls settle; false when it never gets there.
bool FillTo(bench::Game& game, std::size_t count) {
  SmallBallFiller::target = count;
  if (bench::BallCount() >= count) return true;
  for (int frame = 0; frame < 60 * 120 && bench::BallCount() < count; ++frame) game.Frame();
  for (int settle = 0; settle < kSettleSeconds * 60; ++settle) game.Frame();
  return bench::BallCount() >= count * 9 / 10;
}

// One round: kRoundFrames game frames and the same game time of raw steps from the same balls, the side
// that goes first alternating between rounds.
void BM_BotPlayCurve(benchmark::State& state) {
  bench::Game& game = SharedGame();
  const auto count = static_cast<std::size_t>(state.range(0));
  if (!GameController::IsInstantiated() || !FillTo(game, count)) {
    state.SkipWithError("the board never held the count");
    return;
  }
  static long round = 0;
  double balls = 0, lo = 1e9, hi = 0;
  for (auto _ : state) {
    const bench::Round r = bench::PlayRound(game, kRoundFrames, (round++ & 1) == 0);
    balls += r.meanBalls;
    lo = std::min(lo, r.minBalls);
    hi = std::max(hi, r.maxBalls);
    bench::CountBodies(state, r);
    state.counters["ours_ms_per_s"] =
        std::chrono::duration<double, std::milli>(r.ours).count() / (kRoundFrames * bench::kFrame);
    state.counters["raw_ms_per_s"] =
        std::chrono::duration<double, std::milli>(r.raw).count() / (kRoundFrames * bench::kFrame);
    state.counters["ratio"] = std::chrono::duration<double>(r.ours) / std::chrono::duration<double>(r.raw);
  }
  state.counters["balls"] = balls / static_cast<double>(state.iterations());
  state.counters["balls_min"] = lo;
  state.counters["balls_max"] = hi;
}

BENCHMARK(BM_BotPlayCurve)
    ->Arg(kCounts[0])
    ->Arg(kCounts[1])
    ->Arg(kCounts[2])
    ->Arg(kCounts[3])
    ->Arg(kCounts[4])
    ->Iterations(1)
    ->Repetitions(kRounds)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::CounterReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  sharedGame.reset();
  std::printf("\nHeadless bot play on a board kept full of small balls, medians of %d rounds of %d frames:\n",
              kRounds, kRoundFrames);
  std::printf("%6s %14s %10s %10s %8s   %s\n", "balls", "(min-max)", "game ms/s", "raw ms/s", "ratio",
              "awake bodies and touching pairs (means), game / raw");
  for (const int count : kCounts) {
    auto& r = reporter.rows["BM_BotPlayCurve/" + std::to_string(count)];
    if (r["ratio"].empty()) continue;
    const double ours = bench::Median(r["ours_ms_per_s"]), raw = bench::Median(r["raw_ms_per_s"]);
    const double ratio = bench::Median(r["ratio"]);
    std::printf("%6.0f %7.0f-%-6.0f %10.2f %10.2f %7.2fx   %.0f and %.0f / %.0f and %.0f\n",
                bench::Median(r["balls"]), bench::Median(r["balls_min"]), bench::Median(r["balls_max"]), ours,
                raw, ratio, bench::Median(r["game_awake"]), bench::Median(r["game_touching"]),
                bench::Median(r["raw_awake"]), bench::Median(r["raw_touching"]));
    const std::string name = "headless bot play, " + std::to_string(count) +
                             " balls: game seconds per wall second vs raw Bullet with the drift (median)";
    bench::PrintFigure(name.c_str(), 1000.0 / ours, 1000.0 / raw, ratio, "s/s", "<=1.25");
  }
  return 0;
}
