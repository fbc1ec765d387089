// One fixed physics step of the board: spheres resting and rolling in a round tray with the central drift
// (every grounded off-centre sphere's horizontal velocity is set towards the centre each step), and 1,000
// spheres on a large flat floor. Ours runs the whole engine step (FixedUpdate with the drift, the Bullet
// step, pose write-back, contact diffing and enter/stay callbacks into a trivial component); the baseline
// builds the same scene in raw Bullet, writes the same velocities and steps it, without callbacks.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/Figure.h"
#include "bench/RawBullet.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"

namespace {

constexpr float kStep = 0.02f;
constexpr float kRadius = 0.5f;
constexpr int kWarmUp = 150;   // steps before timing, so piles have formed
constexpr int kTimed = 300;    // timed steps per repetition, the same for ours and the baseline
constexpr float kTray = 7.0f;  // inner radius of the tray's rim
constexpr int kRimPieces = 32;
const engine::PhysicMaterial kMaterial{0.5f, 0.0f, 0.01f};

enum Scene { kTrayScene, kFlatScene, kFlatAsleepScene };

struct Placement {
  glm::vec3 position;
  glm::vec3 velocity;
};

struct Box {
  glm::vec3 centre, size;
  float yawDegrees;
};

// The same static boxes and sphere starts for both sides.
std::vector<Box> StaticBoxes(Scene scene) {
  std::vector<Box> boxes;
  if (scene == kTrayScene) {
    boxes.push_back({{0, -0.5f, 0}, {2 * kTray + 4, 1, 2 * kTray + 4}, 0});
    const float length = 2.0f * 3.14159265f * (kTray + 0.25f) / kRimPieces + 0.2f;
    for (int i = 0; i < kRimPieces; ++i) {
      const float angle = 360.0f * i / kRimPieces;
      const float a = glm::radians(angle);
      boxes.push_back(
          {{(kTray + 0.25f) * std::sin(a), 1.0f, (kTray + 0.25f) * std::cos(a)}, {length, 2, 0.5f}, angle});
    }
  } else {
    boxes.push_back({{0, -0.5f, 0}, {200, 1, 200}, 0});
  }
  return boxes;
}

std::vector<Placement> Spheres(Scene scene, int count) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> speed(-1.0f, 1.0f);
  std::vector<Placement> out;
  if (scene == kTrayScene) {
    for (int layer = 0; static_cast<int>(out.size()) < count; ++layer)
      for (float x = -kTray + 1; x <= kTray - 1 && static_cast<int>(out.size()) < count; x += 1.1f)
        for (float z = -kTray + 1; z <= kTray - 1 && static_cast<int>(out.size()) < count; z += 1.1f)
          if (x * x + z * z < (kTray - 1) * (kTray - 1))
            out.push_back({{x, kRadius + 1.1f * layer, z}, {speed(random), 0, speed(random)}});
  } else {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    for (int i = 0; i < count; ++i) {
      const float x = (i % side - side / 2) * 1.5f, z = (i / side - side / 2) * 1.5f;
      const glm::vec3 v(speed(random), 0, speed(random));
      out.push_back({{x, kRadius, z}, scene == kFlatAsleepScene ? glm::vec3(0.0f) : v});
    }
  }
  return out;
}

// The drift of the game: towards the centre at a speed equal to the distance (a tenth of it on the big floor,
// where balls start far out).
float DriftGain(Scene scene) {
  return scene == kTrayScene ? 1.0f : scene == kFlatScene ? 0.1f : 0.0f;
}

bool Drifts(float x, float y, float z) {
  return y < kRadius + 0.05f && x * x + z * z > 1e-4f;
}

long contactCallbacks = 0;

// The trivial listener every ball carries.
class ContactCounter : public engine::Component {
 public:
  void OnCollisionEnter(const engine::Collision& c) override { contactCallbacks += 1 + c.contacts.empty(); }
  void OnCollisionStay(const engine::Collision& c) override { contactCallbacks += 1 + c.contacts.empty(); }
};

// A listener that also drifts its ball, as the game does every physics step.
class DriftingBall : public ContactCounter {
 public:
  explicit DriftingBall(float gain) : gain_(gain) {}
  void Awake() override { body_ = GetComponent<engine::Rigidbody>(); }
  void FixedUpdate() override {
    const glm::vec3 p = transform().position();
    if (Drifts(p.x, p.y, p.z)) body_->SetVelocity({-p.x * gain_, 0, -p.z * gain_});
  }

 private:
  float gain_;
  engine::Rigidbody* body_ = nullptr;
};

// The scene through the engine: static boxes as box colliders, balls with a Rigidbody, a sphere collider and
// the listener.
class OursScene {
 public:
  OursScene(Scene scene, int count) {
    for (const Box& b : StaticBoxes(scene)) {
      engine::GameObject& o = engine::GameObject::Create("static");
      o.transform().SetPosition(b.centre);
      o.transform().SetEulerAngles({0, b.yawDegrees, 0});
      auto& box = o.AddComponent<engine::BoxCollider>();
      box.SetSize(b.size);
      box.SetMaterial(kMaterial);
    }
    for (const Placement& p : Spheres(scene, count)) {
      engine::GameObject& o = engine::GameObject::Create("ball");
      o.transform().SetPosition(p.position);
      auto& rb = o.AddComponent<engine::Rigidbody>();
      o.AddComponent<engine::SphereCollider>().SetMaterial(kMaterial);
      if (DriftGain(scene) != 0.0f)
        o.AddComponent<DriftingBall>(DriftGain(scene));
      else
        o.AddComponent<ContactCounter>();
      rb.SetVelocity(p.velocity);
    }
  }
  void Step() { engine_.Step(kStep); }
  bench::WorldFacts facts() { return bench::Facts(engine::PhysicsModule::Of(engine_).world()); }

 private:
  engine::Engine engine_;
};

// The same scene in raw Bullet with the same settings, drifted by a plain loop.
class RawScene {
 public:
  RawScene(Scene scene, int count) : gain_(DriftGain(scene)) {
    gDeactivationTime = 0.5f;
    for (const Box& b : StaticBoxes(scene)) {
      const btQuaternion yaw(btVector3(0, 1, 0), glm::radians(b.yawDegrees));
      Add(0.0f, std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f),
          btTransform(yaw, btVector3(b.centre.x, b.centre.y, b.centre.z)));
    }
    for (const Placement& p : Spheres(scene, count)) {
      const btVector3 at(p.position.x, p.position.y, p.position.z);
      btRigidBody& body =
          Add(1.0f, std::make_unique<btSphereShape>(kRadius), btTransform(btQuaternion::getIdentity(), at));
      body.setLinearVelocity(btVector3(p.velocity.x, p.velocity.y, p.velocity.z));
    }
  }
  void Step() {
    if (gain_ != 0.0f)
      for (btRigidBody* b : balls_) {
        const btVector3& p = b->getWorldTransform().getOrigin();
        if (!Drifts(p.x(), p.y(), p.z())) continue;
        b->setLinearVelocity(btVector3(-p.x() * gain_, 0, -p.z() * gain_));
        b->activate(true);
      }
    world_.Step(kStep);
  }
  bench::WorldFacts facts() { return bench::Facts(world_.world()); }

 private:
  btRigidBody& Add(float mass, std::unique_ptr<btCollisionShape> shape, const btTransform& pose) {
    btRigidBody& body = world_.Add(mass, std::move(shape), pose);
    body.setFriction(kMaterial.friction);
    body.setRestitution(kMaterial.bounciness);
    body.setRollingFriction(kMaterial.rollingFriction);
    body.setSleepingThresholds(0.15f, 0.3f);
    if (mass > 0) {
      body.setDamping(0.0f, 1.0f - std::exp(-0.05f));
      balls_.push_back(&body);
    }
    return body;
  }

  float gain_;
  bench::RawWorld world_;
  std::vector<btRigidBody*> balls_;
};

using Clock = std::chrono::steady_clock;

// Both worlds are built side by side and stepped alternately, each step timed on its own: the load of the
// machine then falls on both alike, and the ratio compares the very same steps.
void BM_BoardStep(benchmark::State& state) {
  const auto scene = static_cast<Scene>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  engine::Debug::SetTerminalOutput(false);
  OursScene ours(scene, count);
  RawScene raw(scene, count);
  for (int i = 0; i < kWarmUp; ++i) {
    ours.Step();
    raw.Step();
  }
  contactCallbacks = 0;
  Clock::duration oursTime{}, rawTime{};
  long step = 0;
  for (auto _ : state) {
    const bool oursFirst = (step++ & 1) == 0;  // neither side always finds the other's data in the cache
    for (int side = 0; side < 2; ++side) {
      const auto start = Clock::now();
      if ((side == 0) == oursFirst) {
        ours.Step();
        oursTime += Clock::now() - start;
      } else {
        raw.Step();
        rawTime += Clock::now() - start;
      }
    }
  }
  const double steps = static_cast<double>(state.iterations());
  state.counters["ours_us"] = std::chrono::duration<double, std::micro>(oursTime).count() / steps;
  state.counters["raw_us"] = std::chrono::duration<double, std::micro>(rawTime).count() / steps;
  state.counters["ratio"] = std::chrono::duration<double>(oursTime) / std::chrono::duration<double>(rawTime);
  state.counters["callbacks"] = static_cast<double>(contactCallbacks) / steps;
  const bench::WorldFacts a = ours.facts(), b = raw.facts();
  state.counters["awake"] = a.awake;
  state.counters["touching"] = a.touching;
  state.counters["same"] = a.awake == b.awake && a.touching == b.touching;
}

BENCHMARK(BM_BoardStep)
    ->Args({kTrayScene, 50})
    ->Args({kTrayScene, 200})
    ->Args({kFlatScene, 1000})
    ->Args({kFlatAsleepScene, 1000})
    ->Iterations(kTimed)
    ->Repetitions(5)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::CounterReporter reporter;  // every repetition's counters, for the medians
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const struct {
    const char* args;
    const char* label;
    const char* target;
    const char* figure;  // the target as bench/run reads it
  } rows[] = {{"0/50", "tray, 50 spheres, drift", "", ""},
              {"0/200", "tray, 200 spheres, drift", " (target <= 1.15x)", "<=1.15"},
              {"1/1000", "flat floor, 1000 spheres, drift", " (target <= 1.15x)", "<=1.15"},
              {"2/1000", "flat floor, 1000 spheres, asleep", "", ""}};
  std::printf(
      "\nOne fixed step, medians of the repetitions (ours = engine step with physics, diffing, "
      "callbacks):\n");
  for (const auto& row : rows) {
    auto& r = reporter.rows[std::string("BM_BoardStep/") + row.args];
    if (r["ratio"].empty()) continue;
    const bool same = std::all_of(r["same"].begin(), r["same"].end(), [](double v) { return v == 1.0; });
    std::printf("%-34s ours %8.1f us, raw Bullet %8.1f us, ratio %.2fx%s%s\n", row.label,
                bench::Median(r["ours_us"]), bench::Median(r["raw_us"]), bench::Median(r["ratio"]),
                row.target, same ? "" : "  [the two worlds diverged]");
  }
  for (const auto& row : rows) {
    auto& r = reporter.rows[std::string("BM_BoardStep/") + row.args];
    if (r["ratio"].empty() || row.figure[0] == '\0') continue;
    const std::string name = std::string("one fixed step, ") + row.label + ", vs raw Bullet (median)";
    bench::PrintFigure(name.c_str(), bench::Median(r["ours_us"]), bench::Median(r["raw_us"]),
                       bench::Median(r["ratio"]), "us", row.figure);
  }
  return 0;
}
