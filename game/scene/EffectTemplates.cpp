/*
 * Describes the game's particle effects and registers a builder for each under a name. An effect
 * function lists its layers as Burst values; addBurst turns each one into a child object with its
 * own ParticleSystem, and particleMaterial supplies a material shared between systems of the same
 * kind. Register has to run before Assign, which looks the templates up by the same names and
 * stores them in the EffectController.
 */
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

// The values of Blend and Dot form the index in particleMaterial, so a new entry in either also
// needs a larger table there, and a new Dot a larger multiplier.
enum class Blend { Alpha, Additive };
enum class Dot { Soft, Sparkle };

engine::MaterialPtr particleMaterial(Blend blend, Dot dot) {
  static std::vector<engine::MaterialPtr> made(4);
  // The slot is blend × 2 + dot: alpha soft 0, alpha sparkle 1, additive soft 2, additive sparkle
  // 3. m is a reference, so the assignment below fills the slot and later calls find it. The
  // material is shared, so a change made to it in place shows in every system using it.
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
  // The effects below use designated initialisers, which must name fields in the order declared
  // here; moving a field breaks those calls.
  const char* name;
  int count;
  // A pair in braces is a range from which each particle takes its value; a single number is the
  // same for all.
  engine::MinMaxCurve lifetime, speed, size;
  Color from, to;  // start colours, picked between
  // Each effect gives its layers one common duration, no shorter than delay plus longest lifetime.
  // The boom's smoke comes closest: 0.08 + 1.3 = 1.38 of 1.4. Lengthen a lifetime and this may
  // have to grow with it.
  float duration = 1.0f;
  engine::ParticleShape shape = engine::ParticleShape::Sphere;
  float radius = 0.3f;
  // Negative values make particles rise, as the smoke and the flame do.
  float gravity = 0.0f;
  float drag = 0.0f;
  // Above 1 the particle grows while it fades: smoke born at 2.0 to 3.2 with 1.6 ends at 3.2 to
  // 5.12.
  float endSize = 0.4f;  // size at the end of the life, of the start size
  Blend blend = Blend::Alpha;
  Dot dot = Dot::Soft;
  float delay = 0.0f;
};

// Adds one layer as a child of the effect's root. Each layer needs its own system because shape,
// blend and motion are set per system.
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
  // Particles already thrown stay where they are in the world if the effect's object moves
  // afterwards.
  ps.main.simulationSpace = engine::ParticleSimulationSpace::World;
  // With no steady rate, the single burst at time 0 is the whole output, and with loop off it is
  // not repeated.
  ps.emission.rateOverTime = 0.0f;
  ps.emission.bursts = {{0.0f, b.count}};
  ps.shape.shape = b.shape;
  ps.shape.radius = b.radius;
  // Matters for the Cone shape, which the flame and the confetti use; the other shapes have no
  // opening angle.
  ps.shape.angle = 35.0f;
  ps.colorOverLifetime.enabled = true;
  // The colour keys stay white, so the start colour keeps its hue and only the alpha changes:
  // nearly full until 55% of the life, then down to 0. The start alpha is scaled too: the pop's
  // 0.6 is 0.54 at that point.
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
  // name is captured as a pointer, not as a copy of the text, so it must outlive the registry
  // entry; Register passes literals.
  engine::TemplateRegistry::Register({name, [name, build](engine::Transform* parent) -> GameObject& {
                                        GameObject& root = GameObject::Create(name);
                                        if (parent) root.transform().SetParent(parent, false);
                                        // Runs after parenting, so a builder that sets a world
                                        // position, as ribbonPart does, gets that position
                                        // whatever the parent's own.
                                        build(root);
                                        return root;
                                      }});
}

const Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr auto kPoint = engine::ParticleShape::Point;
constexpr auto kHemisphere = engine::ParticleShape::Hemisphere;

// The merge puff: a soft ring of the ball's colour (Tint sets it) and a quick light pop in the middle.
void merge(GameObject& root) {
  addBurst(root, {.name = "puff",
                  .count = 20,
                  .lifetime = {0.35f, 0.6f},
                  .speed = {4.0f, 8.0f},
                  .size = {0.6f, 1.1f},
                  .from = kWhite,
                  .to = kWhite,
                  .duration = 0.7f,
                  .radius = 0.5f,
                  .drag = 4.0f});
  // One still particle at the centre: speed 0 from a point, growing from 3.0 to 3.9 in a quarter
  // of a second.
  addBurst(root, {.name = "pop",
                  .count = 1,
                  .lifetime = 0.25f,
                  .speed = 0.0f,
                  .size = 3.0f,
                  .from = {1, 1, 1, 0.6f},
                  .to = {1, 1, 1, 0.6f},
                  .duration = 0.7f,
                  .shape = kPoint,
                  .endSize = 1.3f});
}

// The explosion: a bright flash, fire thrown out and falling, sparks, and smoke that rises slowly. Big
// glows are alpha blended: they stay soft where they cross the floor.
void boom(GameObject& root) {
  const Color glow{1.0f, 0.93f, 0.62f, 0.75f};
  // The widest layer, swelling from 8.0 to 11.2. Its start colours are equal, so every explosion
  // flashes in the same tone.
  addBurst(root, {.name = "flash",
                  .count = 1,
                  .lifetime = 0.25f,
                  .speed = 0.0f,
                  .size = 8.0f,
                  .from = glow,
                  .to = glow,
                  .duration = 1.4f,
                  .shape = kPoint,
                  .endSize = 1.4f});
  // Thrown fast, then braked by the strong drag, so the fire stays near the blast. With the
  // default endSize of 0.4, pieces of 1.0 to 2.0 shrink to between 0.4 and 0.8.
  addBurst(root, {.name = "fire",
                  .count = 44,
                  .lifetime = {0.45f, 0.8f},
                  .speed = {6.0f, 13.0f},
                  .size = {1.0f, 2.0f},
                  .from = {1.0f, 0.78f, 0.2f, 1.0f},
                  .to = {1.0f, 0.36f, 0.12f, 1.0f},
                  .duration = 1.4f,
                  .radius = 0.6f,
                  .gravity = 0.3f,
                  .drag = 3.0f});
  // Gravity at full strength and less drag than the fire carry the sparks farther out and bring
  // them down in arcs.
  addBurst(root, {.name = "sparks",
                  .count = 18,
                  .lifetime = {0.5f, 0.9f},
                  .speed = {8.0f, 14.0f},
                  .size = {0.4f, 0.7f},
                  .from = {1.0f, 0.95f, 0.6f, 1.0f},
                  .to = kWhite,
                  .duration = 1.4f,
                  .gravity = 1.0f,
                  .drag = 2.0f,
                  .blend = Blend::Additive,
                  .dot = Dot::Sparkle});
  // The short delay lets the flash and the fire show first. Being the longest-lived layer, the
  // smoke is what remains at the end.
  addBurst(root, {.name = "smoke",
                  .count = 10,
                  .lifetime = {0.9f, 1.3f},
                  .speed = {1.0f, 2.5f},
                  .size = {2.0f, 3.2f},
                  .from = {0.42f, 0.42f, 0.48f, 0.55f},
                  .to = {0.6f, 0.6f, 0.66f, 0.45f},
                  .duration = 1.4f,
                  .shape = kHemisphere,
                  .radius = 0.8f,
                  .gravity = -0.15f,
                  .endSize = 1.6f,
                  .delay = 0.08f});
}

// The combo: sparkles of many colours thrown up from the ball that made it.
void combo(GameObject& root) {
  // Each row is the pair of start colours for one system, which blends between its two ends.
  // Separate systems keep the three families distinct, and together they throw 3 × 12 = 36
  // sparkles.
  const Color colours[][2] = {{{1.0f, 0.82f, 0.24f, 1.0f}, {1.0f, 0.55f, 0.24f, 1.0f}},
                              {{0.36f, 0.78f, 1.0f, 1.0f}, {0.56f, 0.45f, 1.0f, 1.0f}},
                              {{1.0f, 0.45f, 0.6f, 1.0f}, {0.45f, 0.9f, 0.5f, 1.0f}}};
  for (const auto& c : colours)
    addBurst(root, {.name = "sparkles",
                    .count = 12,
                    .lifetime = {0.6f, 1.0f},
                    .speed = {6.0f, 10.0f},
                    .size = {0.9f, 1.5f},
                    .from = c[0],
                    .to = c[1],
                    .duration = 1.1f,
                    .shape = kHemisphere,
                    .gravity = 1.2f,
                    .drag = 1.2f,
                    .endSize = 0.6f,
                    .dot = Dot::Sparkle});
}

// The coin's flash: a white-gold glare and gold glints around it.
void coin(GameObject& root) {
  const Color glare{1.0f, 0.93f, 0.6f, 0.7f};
  // Grows from 4.0 to 6.0 in 0.3 seconds, half the width of the explosion's flash at its start.
  addBurst(root, {.name = "glare",
                  .count = 1,
                  .lifetime = 0.3f,
                  .speed = 0.0f,
                  .size = 4.0f,
                  .from = glare,
                  .to = glare,
                  .duration = 0.9f,
                  .shape = kPoint,
                  .endSize = 1.5f});
  // Their shortest life, 0.45 s, is longer than the glare's 0.3 s, so the glints are still seen
  // once the glare has gone.
  addBurst(root, {.name = "glints",
                  .count = 14,
                  .lifetime = {0.45f, 0.8f},
                  .speed = {3.0f, 6.0f},
                  .size = {0.5f, 0.9f},
                  .from = {1.0f, 0.85f, 0.3f, 1.0f},
                  .to = {1.0f, 0.97f, 0.75f, 1.0f},
                  .duration = 0.9f,
                  .drag = 2.5f,
                  .blend = Blend::Additive,
                  .dot = Dot::Sparkle});
}

// Unused by the game, kept in the same family: a ring of sparkles, a flame, confetti.
void complete(GameObject& root) {
  // One lifetime and a narrow range of speeds keep the particles at nearly the same distance from
  // the centre, so they read as a ring and not as a filled disc.
  addBurst(root, {.name = "ring",
                  .count = 24,
                  .lifetime = 0.7f,
                  .speed = {5.0f, 6.0f},
                  .size = {0.5f, 0.8f},
                  .from = {0.6f, 0.95f, 0.6f, 1.0f},
                  .to = kWhite,
                  .duration = 1.0f,
                  .shape = engine::ParticleShape::Circle,
                  .drag = 2.0f,
                  .dot = Dot::Sparkle});
}

// Additive blending brightens the flame where particles overlap, and negative gravity keeps
// drawing them upwards as drag-free sparks of the cone.
void fire(GameObject& root) {
  addBurst(root, {.name = "flame",
                  .count = 30,
                  .lifetime = {0.5f, 0.9f},
                  .speed = {2.0f, 4.0f},
                  .size = {0.7f, 1.2f},
                  .from = {1.0f, 0.85f, 0.3f, 1.0f},
                  .to = {1.0f, 0.3f, 0.1f, 1.0f},
                  .duration = 1.2f,
                  .shape = engine::ParticleShape::Cone,
                  .gravity = -0.3f,
                  .blend = Blend::Additive});
}

// count is per colour pair, and there are two pairs: winPart's 30 makes 60 pieces and ribbonPart's
// 24 makes 48.
void confetti(GameObject& root, int count) {
  const Color colours[][2] = {{{1.0f, 0.35f, 0.45f, 1.0f}, {1.0f, 0.8f, 0.25f, 1.0f}},
                              {{0.3f, 0.75f, 1.0f, 1.0f}, {0.45f, 0.9f, 0.45f, 1.0f}}};
  for (const auto& c : colours)
    addBurst(root, {.name = "confetti",
                    .count = count,
                    .lifetime = {1.2f, 1.8f},
                    .speed = {8.0f, 13.0f},
                    .size = {0.35f, 0.6f},
                    .from = c[0],
                    .to = c[1],
                    .duration = 2.0f,
                    .shape = engine::ParticleShape::Cone,
                    .gravity = 0.8f,
                    .drag = 1.0f,
                    .endSize = 0.8f});
}

}  // namespace

// The names must match those in Assign letter for letter; the compiler does not notice a
// difference. The last two effects are wrapped in lambdas because confetti also takes a count,
// while a builder receives the root alone.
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

// Call after Register. The templates are looked up once and kept in the controller, so a template
// registered later under one of these names is not picked up until Assign runs again.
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
