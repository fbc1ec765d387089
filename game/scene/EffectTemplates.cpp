#include "game/scene/EffectTemplates.h"

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ProceduralArt.h"
#include "game/board/EffectController.h"
#include "game/scene/BoardLayout.h"

namespace EffectTemplates {
namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;

enum class Blend { Alpha, Additive };
enum class Dot { Soft, Sparkle };

engine::MaterialPtr particleMaterial(Blend blend, Dot dot) {
  static std::vector<engine::MaterialPtr> made(4);
  engine::MaterialPtr& m = made[static_cast<int>(blend) * 2 + static_cast<int>(dot)];
  if (!m) {
    m = std::make_shared<engine::Material>(blend == Blend::Additive ? "Particles/Additive"
                                                                    : "Particles/Alpha Blended");
    m->SetMainTexture(dot == Dot::Sparkle ? engine::ProceduralArt::Sparkle()
                                          : engine::ProceduralArt::SoftDot());
  }
  return m;
}

// One burst of count particles at the start of a cycle of `duration` seconds, fading out over its life.
struct Burst {
  const char* name;
  int count;
  engine::MinMaxCurve lifetime, speed, size;
  Color from, to;  // start colours, picked between
  float duration = 1.0f;
  engine::ParticleShape shape = engine::ParticleShape::Sphere;
  float radius = 0.3f;
  float gravity = 0.0f, drag = 0.0f;
  float endSize = 0.4f;  // size at the end of the life, of the start size
  Blend blend = Blend::Alpha;
  Dot dot = Dot::Soft;
  float delay = 0.0f;
};

ParticleSystem& addBurst(GameObject& parent, const Burst& b) {
  GameObject& o = GameObject::Create(b.name);
  o.transform().SetParent(&parent.transform(), false);
  auto& ps = o.AddComponent<ParticleSystem>();
  ps.main.duration = b.duration;
  ps.main.loop = false;
  ps.main.startLifetime = b.lifetime;
  ps.main.startSpeed = b.speed;
  ps.main.startSize = b.size;
  ps.main.startRotation = {0.0f, 360.0f};
  ps.main.startColor = {b.from, b.to};
  ps.main.startDelay = b.delay;
  ps.main.gravityModifier = b.gravity;
  ps.main.drag = b.drag;
  ps.main.simulationSpace = engine::ParticleSimulationSpace::World;
  ps.emission.rateOverTime = 0.0f;
  ps.emission.bursts = {{0.0f, b.count}};
  ps.shape.shape = b.shape;
  ps.shape.radius = b.radius;
  ps.shape.angle = 35.0f;
  ps.colorOverLifetime.enabled = true;
  ps.colorOverLifetime.color = engine::Gradient({{glm::vec3(1.0f), 0.0f}, {glm::vec3(1.0f), 1.0f}},
                                                {{1.0f, 0.0f}, {0.9f, 0.55f}, {0.0f, 1.0f}});
  ps.sizeOverLifetime.enabled = true;
  ps.sizeOverLifetime.start = 1.0f;
  ps.sizeOverLifetime.end = b.endSize;
  ps.SetMaterial(particleMaterial(b.blend, b.dot));
  return ps;
}

// The effect's root carries the main particle module, whose duration is how long a copy lives.
template <class Build>
void registerEffect(const char* name, Build build) {
  engine::TemplateRegistry::Register({name, [name, build](engine::Transform* parent) -> GameObject& {
                                        GameObject& root = GameObject::Create(name);
                                        if (parent) root.transform().SetParent(parent, false);
                                        build(root);
                                        return root;
                                      }});
}

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The merge puff: a soft ring of the ball's colour (Tint sets it) and a quick light pop in the middle.
void merge(GameObject& root) {
  Burst puff{"puff", 16, {0.35f, 0.55f}, {3.0f, 6.0f}, {0.35f, 0.7f}, kWhite, kWhite, 0.6f};
  puff.drag = 4.0f;
  puff.radius = 0.4f;
  addBurst(root, puff);
  Burst pop{"pop", 1, 0.22f, 0.0f, 2.6f, {1, 1, 1, 0.55f}, {1, 1, 1, 0.55f}, 0.6f};
  pop.shape = engine::ParticleShape::Point;
  pop.endSize = 1.3f;
  addBurst(root, pop);
}

// The explosion: a bright flash, fire thrown out and falling, sparks, and smoke that rises slowly.
void boom(GameObject& root) {
  Burst flash{"flash", 1, 0.25f, 0.0f, 7.0f, {1.0f, 0.95f, 0.7f, 0.9f}, {1.0f, 0.95f, 0.7f, 0.9f}, 1.4f};
  flash.shape = engine::ParticleShape::Point;
  flash.endSize = 1.4f;
  flash.blend = Blend::Additive;
  addBurst(root, flash);
  Burst fire{"fire",
             36,
             {0.45f, 0.8f},
             {5.0f, 11.0f},
             {0.8f, 1.6f},
             {1.0f, 0.78f, 0.2f, 1.0f},
             {1.0f, 0.36f, 0.12f, 1.0f},
             1.4f};
  fire.drag = 3.0f;
  fire.gravity = 0.3f;
  fire.radius = 0.6f;
  addBurst(root, fire);
  Burst sparks{"sparks", 18,  {0.5f, 0.9f}, {8.0f, 14.0f}, {0.4f, 0.7f}, {1.0f, 0.95f, 0.6f, 1.0f},
               kWhite,   1.4f};
  sparks.drag = 2.0f;
  sparks.gravity = 1.0f;
  sparks.blend = Blend::Additive;
  sparks.dot = Dot::Sparkle;
  addBurst(root, sparks);
  Burst smoke{"smoke",
              10,
              {0.9f, 1.3f},
              {1.0f, 2.5f},
              {1.6f, 2.6f},
              {0.42f, 0.42f, 0.48f, 0.55f},
              {0.6f, 0.6f, 0.66f, 0.45f},
              1.4f};
  smoke.shape = engine::ParticleShape::Hemisphere;
  smoke.gravity = -0.15f;
  smoke.endSize = 1.6f;
  smoke.radius = 0.8f;
  smoke.delay = 0.08f;
  addBurst(root, smoke);
}

// The combo: sparkles of many colours thrown up from the ball that made it.
void combo(GameObject& root) {
  const Color colours[][2] = {{{1.0f, 0.82f, 0.24f, 1.0f}, {1.0f, 0.55f, 0.24f, 1.0f}},
                              {{0.36f, 0.78f, 1.0f, 1.0f}, {0.56f, 0.45f, 1.0f, 1.0f}},
                              {{1.0f, 0.45f, 0.6f, 1.0f}, {0.45f, 0.9f, 0.5f, 1.0f}}};
  for (const auto& c : colours) {
    Burst b{"sparkles", 12, {0.6f, 1.0f}, {6.0f, 10.0f}, {0.9f, 1.5f}, c[0], c[1], 1.1f};
    b.shape = engine::ParticleShape::Hemisphere;
    b.gravity = 1.2f;
    b.drag = 1.2f;
    b.dot = Dot::Sparkle;
    b.endSize = 0.6f;
    addBurst(root, b);
  }
}

// The coin's flash: a white-gold glare and gold glints around it.
void coin(GameObject& root) {
  Burst glare{"glare", 1, 0.3f, 0.0f, 4.5f, {1.0f, 0.93f, 0.6f, 0.9f}, {1.0f, 0.93f, 0.6f, 0.9f}, 0.9f};
  glare.shape = engine::ParticleShape::Point;
  glare.endSize = 1.5f;
  glare.blend = Blend::Additive;
  addBurst(root, glare);
  Burst glints{"glints",
               14,
               {0.45f, 0.8f},
               {3.0f, 6.0f},
               {0.5f, 0.9f},
               {1.0f, 0.85f, 0.3f, 1.0f},
               {1.0f, 0.97f, 0.75f, 1.0f},
               0.9f};
  glints.drag = 2.5f;
  glints.dot = Dot::Sparkle;
  glints.blend = Blend::Additive;
  addBurst(root, glints);
}

// Unused by the game, kept in the same family: a ring of sparkles, a flame, confetti.
void complete(GameObject& root) {
  Burst ring{"ring", 24, 0.7f, {5.0f, 6.0f}, {0.5f, 0.8f}, {0.6f, 0.95f, 0.6f, 1.0f}, kWhite, 1.0f};
  ring.shape = engine::ParticleShape::Circle;
  ring.drag = 2.0f;
  ring.dot = Dot::Sparkle;
  addBurst(root, ring);
}

void fire(GameObject& root) {
  Burst flame{"flame",
              30,
              {0.5f, 0.9f},
              {2.0f, 4.0f},
              {0.7f, 1.2f},
              {1.0f, 0.85f, 0.3f, 1.0f},
              {1.0f, 0.3f, 0.1f, 1.0f},
              1.2f};
  flame.shape = engine::ParticleShape::Cone;
  flame.gravity = -0.3f;
  flame.blend = Blend::Additive;
  addBurst(root, flame);
}

void confetti(GameObject& root, int count) {
  const Color colours[][2] = {{{1.0f, 0.35f, 0.45f, 1.0f}, {1.0f, 0.8f, 0.25f, 1.0f}},
                              {{0.3f, 0.75f, 1.0f, 1.0f}, {0.45f, 0.9f, 0.45f, 1.0f}}};
  for (const auto& c : colours) {
    Burst b{"confetti", count, {1.2f, 1.8f}, {8.0f, 13.0f}, {0.35f, 0.6f}, c[0], c[1], 2.0f};
    b.shape = engine::ParticleShape::Cone;
    b.gravity = 0.8f;
    b.drag = 1.0f;
    b.endSize = 0.8f;
    addBurst(root, b);
  }
}

}  // namespace

void Register() {
  registerEffect("mergePart", merge);
  registerEffect("boomPart", boom);
  registerEffect("comboPart", combo);
  registerEffect("coinPart", coin);
  registerEffect("completePart", complete);
  registerEffect("firePart", fire);
  registerEffect("winPart", [](GameObject& root) { confetti(root, 30); });
  registerEffect("ribbonPart", [](GameObject& root) {
    // Ribbons rain from above the middle of the board.
    root.transform().SetPosition({0.0f, 8.0f, 0.0f});
    confetti(root, 24);
  });
}

void Assign(EffectController& effects) {
  effects.mergePart = engine::TemplateRegistry::Find("mergePart");
  effects.boomPart = engine::TemplateRegistry::Find("boomPart");
  effects.comboPart = engine::TemplateRegistry::Find("comboPart");
  effects.coinPart = engine::TemplateRegistry::Find("coinPart");
  effects.completePart = engine::TemplateRegistry::Find("completePart");
  effects.firePart = engine::TemplateRegistry::Find("firePart");
  effects.winPart = engine::TemplateRegistry::Find("winPart");
  effects.ribbonPart = engine::TemplateRegistry::Find("ribbonPart");
}

}  // namespace EffectTemplates
