#pragma once
// What the bot-play benchmarks share: the whole game as `ballmerge --headless --bot` runs it, and the same
// balls in raw Bullet on a board like the game's, drifted towards the centre each step as the game drifts
// its grounded balls.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <fmt/format.h>

#include "app/Session.h"
#include "bench/RawBullet.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsModule.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/scene/BoardLayout.h"

namespace bench {

inline constexpr double kFrame = 1.0 / 60.0;  // a headless frame, as app/main.cpp steps it
inline constexpr float kStep = 0.02f;         // the engine's fixed step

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

inline std::size_t BallCount() {
  return BallManager::IsInstantiated() ? BallManager::Instance()->liveCount() : 0;
}

// A ball of the game as raw Bullet gets it.
struct Sphere {
  btScalar radius, mass, friction, rollingFriction, restitution, linearDamping, angularDamping;
  btVector3 linearFactor, angularFactor, position, velocity;
};

// Every dynamic sphere body of the game's world that belongs to a ball on the board.
inline std::vector<Sphere> SnapshotBalls(engine::Engine& e) {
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
    const btScalar mass = body->getInvMass() > 0 ? 1.0f / body->getInvMass() : BoardLayout::kBallMass;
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
      const float x = BoardLayout::kFloorRadius * std::cos(a), z = BoardLayout::kFloorRadius * std::sin(a);
      floor->addPoint(btVector3(x, -BoardLayout::kFloorThickness, z), false);
      floor->addPoint(btVector3(x, 0, z), false);
    }
    floor->recalcLocalAabb();
    AddStatic(std::move(floor), btTransform::getIdentity(), BoardLayout::kFloorFriction);
    const float middle = BoardLayout::kRimInnerRadius + BoardLayout::kRimThickness * 0.5f;
    const float length = 2.0f * (BoardLayout::kRimInnerRadius + BoardLayout::kRimThickness) *
                         std::tan(3.14159265f / static_cast<float>(BoardLayout::kRimSegments)) * 1.02f;
    for (int i = 0; i < BoardLayout::kRimSegments; ++i) {
      const float a = 6.28318531f * static_cast<float>(i) / static_cast<float>(BoardLayout::kRimSegments);
      const btTransform pose(
          btQuaternion(btVector3(0, 1, 0), a),
          btVector3(middle * std::sin(a), BoardLayout::kRimHeight * 0.5f, middle * std::cos(a)));
      AddStatic(std::make_unique<btBoxShape>(
                    btVector3(length, BoardLayout::kRimHeight, BoardLayout::kRimThickness) * 0.5f),
                pose, BoardLayout::kRimFriction);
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

// One timed round of both sides from the same balls: `frames` game frames, then as many raw fixed steps as
// the same game time holds, or the other way round. Each side times only its own loop.
struct Round {
  std::chrono::steady_clock::duration ours{}, raw{};
  std::size_t rawSpheres = 0;
  double meanBalls = 0, minBalls = 1e9, maxBalls = 0;  // on the board, over the game's frames
  // Awake bodies and touching pairs of each world, means of samples every kSampleEvery frames or steps.
  double gameAwake = 0, gameTouching = 0, rawAwake = 0, rawTouching = 0;
};

inline constexpr int kSampleEvery = 50;

// Each world's awake bodies and touching pairs in the last round, as the benchmark's counters.
inline void CountBodies(benchmark::State& state, const Round& r) {
  state.counters["game_awake"] = r.gameAwake;
  state.counters["game_touching"] = r.gameTouching;
  state.counters["raw_awake"] = r.rawAwake;
  state.counters["raw_touching"] = r.rawTouching;
}

inline Round PlayRound(Game& game, int frames, bool gameFirst) {
  using Clock = std::chrono::steady_clock;
  const std::vector<Sphere> snapshot = SnapshotBalls(game.engine());
  RawBoard raw(snapshot);
  const int steps = static_cast<int>(std::lround(frames * kFrame / kStep));
  Round r;
  r.rawSpheres = snapshot.size();
  double sum = 0;
  int gameSamples = 0, rawSamples = 0;
  auto sample = [](btDiscreteDynamicsWorld& world, double& awake, double& touching, int& samples) {
    const WorldFacts facts = Facts(world);
    awake += facts.awake;
    touching += facts.touching;
    ++samples;
  };
  auto playGame = [&] {
    btDiscreteDynamicsWorld& world = engine::PhysicsModule::Of(game.engine()).world();
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) {
      game.Frame();
      if (f % kSampleEvery == 0) sample(world, r.gameAwake, r.gameTouching, gameSamples);
      const auto n = static_cast<double>(BallCount());
      sum += n;
      r.minBalls = std::min(r.minBalls, n);
      r.maxBalls = std::max(r.maxBalls, n);
    }
    r.ours = Clock::now() - start;
  };
  auto playRaw = [&] {
    const auto start = Clock::now();
    for (int s = 0; s < steps; ++s) {
      raw.Step();
      if (s % kSampleEvery == 0) sample(raw.world(), r.rawAwake, r.rawTouching, rawSamples);
    }
    r.raw = Clock::now() - start;
  };
  if (gameFirst) {
    playGame();
    playRaw();
  } else {
    playRaw();
    playGame();
  }
  r.meanBalls = sum / frames;
  r.gameAwake /= gameSamples;
  r.gameTouching /= gameSamples;
  r.rawAwake /= rawSamples;
  r.rawTouching /= rawSamples;
  return r;
}

}  // namespace bench
