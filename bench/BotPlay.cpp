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
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include "app/Session.h"
#include "bench/Figure.h"
#include "bench/RawBullet.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsModule.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/GameController.h"
#include "game/scene/BoardLayout.h"

namespace {

namespace L = BoardLayout;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 1.0 / 60.0;  // a headless frame, as app/main.cpp steps it
constexpr float kStep = 0.02f;         // the engine's fixed step
constexpr int kRoundFrames = 600;      // 10 s of game time per round
constexpr int kRoundSteps = 500;       // the same 10 s in raw fixed steps
constexpr int kRounds = 11;
constexpr std::size_t kMinBalls = 40, kMaxBalls = 80;
constexpr int kFill = 36;  // 4096s the filler keeps on the board; the bot's own balls come on top
constexpr int kMemoryMinutes = 30, kGrowthFromMinute = 10;

// One session per process: the layers' start-up hooks run once, and scene singletons live on.
class Game {
 public:
  Game() {
    engine::Debug::SetLevel(engine::LogLevel::Error);
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / fmt::format("ballmerge-botplay-{:08x}", rd());
    std::filesystem::create_directories(dir_);
    app::Options options;
    options.headless = true;
    options.bot = true;
    options.seed = 1;
    options.dataDir = dir_;
    options.logLevel = engine::LogLevel::Error;
    session_ = std::make_unique<app::Session>(options, std::make_unique<engine::ManualClock>());
  }
  ~Game() {
    session_.reset();
    std::filesystem::remove_all(dir_);
  }
  engine::Engine& engine() { return session_->engine(); }
  void Frame() { session_->engine().Step(kFrame); }
  double seconds() { return engine().time().time; }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<app::Session> session_;
};

// Ended in main, before the engine's own statics go.
std::unique_ptr<Game> sharedGame;

Game& SharedGame() {
  if (!sharedGame) sharedGame = std::make_unique<Game>();
  return *sharedGame;
}

std::size_t BallCount() {
  return BallManager::IsInstantiated() ? BallManager::Instance()->liveCount() : 0;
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

// A ball of the game as raw Bullet gets it.
struct Sphere {
  btScalar radius, mass, friction, rollingFriction, restitution, linearDamping, angularDamping;
  btVector3 linearFactor, angularFactor, position, velocity;
};

// Every dynamic sphere body of the game's world that belongs to a ball on the board.
std::vector<Sphere> SnapshotBalls(engine::Engine& e) {
  std::vector<int> onBoard;
  if (BallManager::IsInstantiated())
    for (const auto& ref : BallManager::Instance()->balls)
      if (const Ball* b = ref.get()) onBoard.push_back(b->gameObject().GetInstanceID());
  std::vector<Sphere> out;
  btDiscreteDynamicsWorld& world = engine::PhysicsModule::Of(e).world();
  for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
    const btRigidBody* body = btRigidBody::upcast(world.getCollisionObjectArray()[i]);
    if (!body || !body->getUserPointer() || body->getCollisionShape()->isCompound()) continue;
    const auto* owner = static_cast<const engine::PhysicsModule::Body*>(body->getUserPointer());
    if (std::find(onBoard.begin(), onBoard.end(), owner->ownerId) == onBoard.end()) continue;
    btScalar radius = 0.5f;
    if (body->getCollisionShape()->getShapeType() == SPHERE_SHAPE_PROXYTYPE)
      radius = static_cast<const btSphereShape*>(body->getCollisionShape())->getRadius();
    // A ball held by a prop's animation is kinematic for the moment: raw Bullet gets it as the ball it is.
    const btScalar mass = body->getInvMass() > 0 ? 1.0f / body->getInvMass() : L::kBallMass;
    out.push_back({radius, mass, body->getFriction(), body->getRollingFriction(), body->getRestitution(),
                   body->getLinearDamping(), body->getAngularDamping(), body->getLinearFactor(),
                   body->getAngularFactor(), body->getWorldTransform().getOrigin(),
                   body->getLinearVelocity()});
  }
  return out;
}

// The board in raw Bullet: the floor disc (a 48-sided prism whose top is y = 0), the ring of rim boxes and
// the spheres, drifted towards the centre each step as the game's Magnetic does for grounded balls.
class RawBoard {
 public:
  explicit RawBoard(const std::vector<Sphere>& spheres) {
    auto floor = std::make_unique<btConvexHullShape>();
    for (int i = 0; i < 48; ++i) {
      const float a = 6.28318531f * static_cast<float>(i) / 48.0f;
      const float x = L::kFloorRadius * std::cos(a), z = L::kFloorRadius * std::sin(a);
      floor->addPoint(btVector3(x, -L::kFloorThickness, z), false);
      floor->addPoint(btVector3(x, 0, z), false);
    }
    floor->recalcLocalAabb();
    AddStatic(std::move(floor), btTransform::getIdentity(), L::kFloorFriction);
    const float middle = L::kRimInnerRadius + L::kRimThickness * 0.5f;
    const float length = 2.0f * (L::kRimInnerRadius + L::kRimThickness) *
                         std::tan(3.14159265f / static_cast<float>(L::kRimSegments)) * 1.02f;
    for (int i = 0; i < L::kRimSegments; ++i) {
      const float a = 6.28318531f * static_cast<float>(i) / static_cast<float>(L::kRimSegments);
      const btTransform pose(btQuaternion(btVector3(0, 1, 0), a),
                             btVector3(middle * std::sin(a), L::kRimHeight * 0.5f, middle * std::cos(a)));
      AddStatic(std::make_unique<btBoxShape>(btVector3(length, L::kRimHeight, L::kRimThickness) * 0.5f), pose,
                L::kRimFriction);
    }
    for (const Sphere& s : spheres) {
      btRigidBody& body = world_.Add(s.mass, std::make_unique<btSphereShape>(s.radius),
                                     btTransform(btQuaternion::getIdentity(), s.position));
      body.setFriction(s.friction);
      body.setRollingFriction(s.rollingFriction);
      body.setRestitution(s.restitution);
      body.setDamping(s.linearDamping, s.angularDamping);
      body.setLinearFactor(s.linearFactor);
      body.setAngularFactor(s.angularFactor);
      body.setSleepingThresholds(0.15f, 0.3f);
      body.setLinearVelocity(s.velocity);
      balls_.push_back({&body, s.radius});
    }
  }
  void Step() {
    for (const auto& [body, radius] : balls_) {
      const btVector3& p = body->getWorldTransform().getOrigin();
      if (p.y() > radius + 0.05f || p.x() * p.x() + p.z() * p.z() < 1e-4f) continue;
      body->setLinearVelocity(btVector3(-p.x(), 0, -p.z()));
      body->activate(true);
    }
    world_.Step(kStep);
  }
  btDiscreteDynamicsWorld& world() { return world_.world(); }

 private:
  void AddStatic(std::unique_ptr<btCollisionShape> shape, const btTransform& pose, float friction) {
    btRigidBody& body = world_.Add(0.0f, std::move(shape), pose);
    body.setFriction(friction);
    body.setRestitution(0.0f);
  }

  bench::RawWorld world_;
  std::vector<std::pair<btRigidBody*, btScalar>> balls_;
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
  const pid_t child = ::fork();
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
    std::vector<Sphere> snapshot;
    Clock::duration ours{}, raw{};
    bool inRange = false;
    while (!inRange && replayed < 50) {
      if (!FillBoard(game)) {
        state.SkipWithError("the board never held 40 balls");
        return;
      }
      snapshot = SnapshotBalls(game.engine());
      RawBoard rawBoard(snapshot);
      double sum = 0, lo = 1e9, hi = 0;
      bench::WorldFacts gameFacts, rawFacts;
      auto sample = [](int i, bench::WorldFacts& sum, btDiscreteDynamicsWorld& world) {
        if (i % 50 != 0) return;
        const bench::WorldFacts f = bench::Facts(world);
        sum.awake += f.awake;
        sum.touching += f.touching;
      };
      auto playGame = [&] {
        const auto start = Clock::now();
        for (int f = 0; f < kRoundFrames; ++f) {
          game.Frame();
          sample(f, gameFacts, engine::PhysicsModule::Of(game.engine()).world());
          const auto n = static_cast<double>(BallCount());
          sum += n;
          lo = std::min(lo, n);
          hi = std::max(hi, n);
        }
        ours = Clock::now() - start;
      };
      auto playRaw = [&] {
        const auto start = Clock::now();
        for (int s = 0; s < kRoundSteps; ++s) {
          rawBoard.Step();
          sample(s, rawFacts, rawBoard.world());
        }
        raw = Clock::now() - start;
      };
      if ((round & 1) == 0) {
        playGame();
        playRaw();
      } else {
        playRaw();
        playGame();
      }
      inRange = lo >= kMinBalls && hi <= kMaxBalls;
      if (!inRange) {
        ++replayed;
        continue;
      }
      balls += sum / kRoundFrames;
      state.counters["game_awake"] = gameFacts.awake / (kRoundFrames / 50.0);
      state.counters["game_touching"] = gameFacts.touching / (kRoundFrames / 50.0);
      state.counters["raw_awake"] = rawFacts.awake / (kRoundSteps / 50.0);
      state.counters["raw_touching"] = rawFacts.touching / (kRoundSteps / 50.0);
      minBalls = std::min(minBalls, lo);
      maxBalls = std::max(maxBalls, hi);
    }
    if (!inRange) {
      state.SkipWithError("the ball count kept leaving the range");
      return;
    }
    ++round;
    ++rounds;
    oursTime += ours;
    rawTime += raw;
    state.counters["raw_spheres"] = static_cast<double>(snapshot.size());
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
