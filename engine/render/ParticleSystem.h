#pragma once
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Material.h"

namespace engine {

// A constant, or a value picked at random between two constants.
struct MinMaxCurve {
  float min = 0.0f, max = 0.0f;
  MinMaxCurve() = default;
  MinMaxCurve(float constant) : min(constant), max(constant) {}  // NOLINT: a constant reads as a curve
  MinMaxCurve(float a, float b) : min(a), max(b) {}
  float constant() const { return max; }
};

// A colour, or one picked at random between two.
struct MinMaxGradient {
  Color min{1.0f}, max{1.0f};
  MinMaxGradient() = default;
  MinMaxGradient(const Color& c) : min(c), max(c) {}  // NOLINT
  MinMaxGradient(const Color& a, const Color& b) : min(a), max(b) {}
  Color color() const { return max; }
};

struct ParticleBurst {
  float time = 0.0f;  // seconds into the cycle
  int count = 30;
};

enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Circle };
enum class ParticleSimulationSpace { Local, World };

// Camera-facing particles simulated in scaled time. Each cycle lasts main.duration: bursts fire at their
// times, the rate emits continuously; without main.loop the system stops emitting after one cycle and stops
// when its last particle dies. Shapes emit along the object's up axis (cone, hemisphere) or all round.
class ParticleSystem final : public Component {
 public:
  struct MainModule {
    float duration = 5.0f;
    bool loop = true;
    bool playOnAwake = true;
    MinMaxCurve startDelay{0.0f};
    MinMaxCurve startLifetime{5.0f};
    MinMaxCurve startSpeed{5.0f};
    MinMaxCurve startSize{1.0f};
    MinMaxCurve startRotation{0.0f};  // degrees
    MinMaxGradient startColor{Colors::white};
    float gravityModifier = 0.0f;
    float drag = 0.0f;  // fraction of the speed lost per second
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    float simulationSpeed = 1.0f;
  };
  struct EmissionModule {
    bool enabled = true;
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
  };
  struct ShapeModule {
    bool enabled = true;
    ParticleShape shape = ParticleShape::Cone;
    float radius = 1.0f;
    float angle = 25.0f;  // cone half-angle, degrees
  };
  struct ColorOverLifetimeModule {
    bool enabled = false;
    Gradient color;
  };
  struct SizeOverLifetimeModule {
    bool enabled = false;
    float start = 1.0f, end = 0.0f;  // multipliers of the start size, blended linearly over the life
  };
  struct Particle {
    glm::vec3 position{0.0f}, velocity{0.0f};
    float age = 0.0f, lifetime = 1.0f;
    float size = 1.0f, rotation = 0.0f, angularVelocity = 0.0f;
    Color startColor{1.0f};
  };

  MainModule main;
  EmissionModule emission;
  ShapeModule shape;
  ColorOverLifetimeModule colorOverLifetime;
  SizeOverLifetimeModule sizeOverLifetime;

  void Awake() override;
  void Start() override;
  void Update() override;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);  // stops emitting; live particles finish their lives
  void Clear(bool withChildren = true);
  void Emit(int count);
  void Simulate(float dt);  // advances by dt seconds (the engine does this every frame while playing)

  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isStopped() const { return !playing_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return cycleTime_; }
  const std::vector<Particle>& particles() const { return particles_; }

  // Drawing: a shared "Particles/Alpha Blended" material with a soft round dot unless set.
  const MaterialPtr& material() const;
  void SetMaterial(MaterialPtr m) { material_ = std::move(m); }

  // The colour and size of a particle now, after the over-lifetime modules.
  Color CurrentColor(const Particle& p) const;
  float CurrentSize(const Particle& p) const;
  // Position in world space (local-space systems follow their object).
  glm::vec3 WorldPosition(const Particle& p) const;

  void SetRandomSeed(unsigned seed) { rng_.seed(seed); }

 private:
  float Pick(const MinMaxCurve& c);
  void EmitOne();
  std::vector<ParticleSystem*> Family(bool withChildren);

  std::vector<Particle> particles_;
  MaterialPtr material_;
  std::minstd_rand rng_{12345};
  bool playing_ = false;
  bool emitting_ = false;
  float cycleTime_ = 0.0f;
  float delayLeft_ = 0.0f;
  float rateCarry_ = 0.0f;
  std::vector<bool> burstFired_;
};

}  // namespace engine
