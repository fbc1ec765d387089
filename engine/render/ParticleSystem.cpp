/*
 * Simulates and emits particles on the CPU and answers what a renderer needs to draw them:
 * position, colour, size and material. Play arms a cycle, Update passes the frame's scaled time to
 * Simulate, and Simulate ages the live particles, removes the dead and then emits through EmitOne.
 * Two flags carry the state: playing_ keeps the simulation running, while emitting_ lets bursts
 * and the rate add particles, so a stopped system can still finish its live ones.
 */
#include "engine/render/ParticleSystem.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/Registry.h"

namespace engine {

void ParticleSystem::Awake() {
  Registry<ParticleSystem>::Add(*this);
  // Seeding by instance id gives systems different random sequences; a seed set before Awake is
  // replaced here.
  rng_.seed(static_cast<unsigned>(GetInstanceID()) * 2654435761u + 1u);
}

void ParticleSystem::Start() {
  if (main.playOnAwake && !playing_) Play(false);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  return gameObject().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) {
    // A system already emitting keeps its cycle. One that has stopped but still has live particles
    // restarts and keeps them.
    if (ps->playing_ && ps->emitting_) continue;
    ps->playing_ = true;
    ps->emitting_ = true;
    ps->cycleTime_ = 0.0f;
    ps->rateCarry_ = 0.0f;
    ps->delayLeft_ = ps->Pick(ps->main.startDelay);
    ps->burstFired_.assign(ps->emission.bursts.size(), false);
  }
}

void ParticleSystem::Stop(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) {
    ps->emitting_ = false;
    // With particles left, playing_ stays true so that Update goes on ageing them; Simulate clears
    // it after the last one dies.
    if (ps->particles_.empty()) ps->playing_ = false;
  }
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* ps : Family(withChildren)) ps->particles_.clear();
}

float ParticleSystem::Pick(const MinMaxCurve& c) {
  // Equal bounds draw nothing from rng_. Reversed bounds are sorted below, since the distribution
  // requires its lower bound first.
  if (c.min == c.max) return c.max;
  return std::uniform_real_distribution<float>(std::min(c.min, c.max), std::max(c.min, c.max))(rng_);
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && particleCount() < main.maxParticles; ++i) EmitOne();
  // An idle system must count as playing for Update to move the new particles, but with emitting_
  // false no burst or rate joins in.
  if (count > 0 && !playing_) {
    playing_ = true;
    emitting_ = false;
  }
}

void ParticleSystem::EmitOne() {
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  const float pi = glm::pi<float>();
  glm::vec3 dir(0, 1, 0), offset(0.0f);
  if (shape.enabled) {
    switch (shape.shape) {
      case ParticleShape::Point: {
        // A uniform height and a uniform angle give directions spread evenly over the sphere,
        // without crowding at the poles.
        const float z = unit(rng_) * 2 - 1, a = unit(rng_) * 2 * pi, r = std::sqrt(1 - z * z);
        dir = {r * std::cos(a), z, r * std::sin(a)};
        break;
      }
      case ParticleShape::Sphere:
      case ParticleShape::Hemisphere: {
        const float z = unit(rng_) * 2 - 1, a = unit(rng_) * 2 * pi, r = std::sqrt(1 - z * z);
        dir = {r * std::cos(a), z, r * std::sin(a)};
        if (shape.shape == ParticleShape::Hemisphere) dir.y = std::abs(dir.y);
        // The cube root fills the volume evenly; a plain random radius would crowd the centre.
        offset = dir * shape.radius * std::cbrt(unit(rng_));
        break;
      }
      case ParticleShape::Cone: {
        // One d sets both the distance from the axis and the tilt: at 25 degrees, d = 0.5 leans
        // about 13 degrees, and the rim leans the full 25.
        const float a = unit(rng_) * 2 * pi, d = std::sqrt(unit(rng_));
        const float spread = std::tan(glm::radians(std::clamp(shape.angle, 0.0f, 89.0f)));
        offset = glm::vec3(std::cos(a), 0, std::sin(a)) * shape.radius * d;
        dir = glm::normalize(glm::vec3(std::cos(a) * spread * d, 1.0f, std::sin(a) * spread * d));
        break;
      }
      case ParticleShape::Circle: {
        const float a = unit(rng_) * 2 * pi;
        dir = {std::cos(a), 0, std::sin(a)};
        offset = dir * shape.radius * std::sqrt(unit(rng_));
        break;
      }
    }
  }
  Particle p;
  // The floor keeps age / lifetime from dividing by zero.
  p.lifetime = std::max(Pick(main.startLifetime), 1e-3f);
  p.size = Pick(main.startSize);
  p.rotation = Pick(main.startRotation);
  p.angularVelocity = 0.0f;
  const float mix = unit(rng_);
  p.startColor = glm::mix(main.startColor.min, main.startColor.max, mix);
  const float speed = Pick(main.startSpeed);
  // World particles are placed once, at birth, and stay behind when the object moves; local ones
  // go through the transform in WorldPosition.
  if (main.simulationSpace == ParticleSimulationSpace::World) {
    const Transform& t = transform();
    p.position = t.TransformPoint(offset);
    p.velocity = t.TransformDirection(dir) * speed;
  } else {
    p.position = offset;
    p.velocity = dir * speed;
  }
  particles_.push_back(p);
}

void ParticleSystem::Update() {
  if (playing_) Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
  if (!playing_ || dt <= 0.0f) return;
  dt *= main.simulationSpeed;
  // Age and move the live ones.
  const glm::vec3 gravityWorld(0.0f, -9.81f * main.gravityModifier, 0.0f);
  // Local velocities live in the object's frame, so world gravity is turned into it; otherwise a
  // tilted object's particles would fall sideways.
  glm::vec3 gravity = gravityWorld;
  if (main.simulationSpace == ParticleSimulationSpace::Local)
    gravity = glm::inverse(transform().rotation()) * gravityWorld;
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    // Drag 0.5 over 0.02 s keeps 0.99 of the velocity. The clamp stops a long step from reversing
    // it.
    if (main.drag > 0.0f) p.velocity *= std::max(0.0f, 1.0f - main.drag * dt);
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  // Emission follows ageing, so newborn particles first move in the next step.
  if (emitting_) {
    float step = dt;
    // Only time beyond the delay emits: 0.01 s left in a 0.016 s step leaves 0.006 s.
    if (delayLeft_ > 0.0f) {
      const float used = std::min(delayLeft_, step);
      delayLeft_ -= used;
      step -= used;
    }
    // A step crossing the cycle's end is split: at 4.99 of 5 s, a 0.03 s step runs 0.01 s, wraps,
    // then runs 0.02 s.
    while (step > 0.0f && emitting_) {
      const float duration = std::max(main.duration, 1e-3f);
      const float span = std::min(step, duration - cycleTime_);
      const float from = cycleTime_, to = cycleTime_ + span;
      for (std::size_t i = 0; i < emission.bursts.size(); ++i) {
        if (burstFired_.size() != emission.bursts.size()) burstFired_.assign(emission.bursts.size(), false);
        const auto& b = emission.bursts[i];
        // The tolerance lets a burst on a boundary match two neighbouring spans; burstFired_ keeps
        // it to one firing per cycle.
        if (!burstFired_[i] && b.time >= from - 1e-6f && b.time < to + 1e-6f && emission.enabled) {
          burstFired_[i] = true;
          for (int k = 0; k < b.count && particleCount() < main.maxParticles; ++k) EmitOne();
        }
      }
      if (emission.enabled && emission.rateOverTime > 0.0f) {
        rateCarry_ += emission.rateOverTime * span;
        // The fraction carries over: 10 per second at 0.016 s adds 0.16 a step, so the seventh
        // step emits one and keeps 0.12. At maxParticles the carry still drains, so no backlog
        // bursts out later.
        while (rateCarry_ >= 1.0f) {
          rateCarry_ -= 1.0f;
          if (particleCount() < main.maxParticles) EmitOne();
        }
      }
      cycleTime_ = to;
      step -= span;
      if (cycleTime_ >= duration - 1e-6f) {
        if (main.loop) {
          cycleTime_ = 0.0f;
          burstFired_.assign(emission.bursts.size(), false);
        } else {
          emitting_ = false;
        }
      }
    }
  }
  if (!emitting_ && particles_.empty()) playing_ = false;
}

Color ParticleSystem::CurrentColor(const Particle& p) const {
  Color c = p.startColor;
  if (colorOverLifetime.enabled) c *= colorOverLifetime.color.Evaluate(p.age / p.lifetime);
  return c;
}

float ParticleSystem::CurrentSize(const Particle& p) const {
  if (!sizeOverLifetime.enabled) return p.size;
  const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
  // From 1 to 0, a particle a quarter through its life has 0.75 of its start size.
  return p.size * (sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * t);
}

glm::vec3 ParticleSystem::WorldPosition(const Particle& p) const {
  if (main.simulationSpace == ParticleSimulationSpace::World) return p.position;
  return transform().TransformPoint(p.position);
}

const MaterialPtr& ParticleSystem::material() const {
  if (material_) return material_;
  // Built on the first call and shared by every system without its own material. The pointer is
  // never deleted, so the returned reference stays valid through static destruction.
  static auto* fallback = [] {
    auto m = std::make_shared<Material>("Particles/Alpha Blended");
    m->SetMainTexture(ProceduralArt::SoftDot());
    return new MaterialPtr(std::move(m));
  }();
  return *fallback;
}

}  // namespace engine
