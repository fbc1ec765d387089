/*
 * Plays the board's effects by copying particle templates and removing each copy after a timed
 * wait. The public calls that show something count themselves and go through play, which announces
 * the effect, places the copy and starts destroyAfter with the time LifetimeOf reads from it.
 * Merge effects do more: they look up the ball at the point to borrow its colour and to add a
 * flash for a coin.
 */
#include "game/board/EffectController.h"

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Registry.h"
#include "game/board/Ball.h"

// The ball that calls for a merge effect stands at the very point it gives.
const Ball* EffectController::BallAt(glm::vec3 pos) {
  const Ball* nearest = nullptr;
  // A squared distance: 1e-4 means within 0.01 units of pos. Each nearer ball lowers the limit, so
  // the nearest one wins.
  float best = 1e-4f;
  // The registry, not a walk of every object in the scene: a merge effect plays for every merge.
  engine::Registry<Ball>::ForEach(engine::Engine::Current(), [&](const Ball& b) {
    if (!b.gameObject().activeInHierarchy()) return;
    const glm::vec3 d = b.transform().position() - pos;
    const float distance = glm::dot(d, d);
    if (distance <= best) best = distance, nearest = &b;
  });
  return nearest;
}

float EffectController::LifetimeOf(engine::GameObject& effect) {
  auto* system = effect.GetComponent<engine::ParticleSystem>();
  if (!system) system = effect.GetComponentInChildren<engine::ParticleSystem>(true);
  return system ? system->main.duration : 0.0f;
}

void EffectController::Tint(engine::GameObject& effect, const engine::Color& color) {
  for (auto* system : effect.GetComponentsInChildren<engine::ParticleSystem>(true)) {
    engine::MinMaxGradient& start = system->main.startColor;
    // A start colour ranging between alpha 0.2 and 1 takes the new red, green and blue at both
    // ends but keeps 0.2 and 1.
    start = engine::MinMaxGradient(engine::Color(glm::vec3(color), start.min.a),
                                   engine::Color(glm::vec3(color), start.max.a));
  }
}

engine::GameObject* EffectController::play(const char* effect, const engine::Template& part,
                                           const glm::vec3* pos) {
  // Raised before the template check, so listeners hear of the effect even when its template is
  // empty; without a position they get the origin.
  played.Invoke(effect, pos ? *pos : glm::vec3(0.0f));
  if (!part) return nullptr;
  engine::GameObject& copy = engine::Instantiate(part);
  if (pos) copy.transform().SetPosition(*pos);
  StartCoroutine(destroyAfter(&copy, LifetimeOf(copy)));
  return &copy;
}

engine::Routine EffectController::destroyAfter(engine::Ref<engine::GameObject> copy, float seconds) {
  co_await engine::WaitForSeconds{seconds};
  // The copy may have been destroyed during the wait; the reference then tests false.
  if (copy) engine::Destroy(*copy);
}

void EffectController::playMergeEffect(glm::vec3 pos) {
  ++counts_.merge;
  const Ball* ball = BallAt(pos);
  engine::GameObject* puff = play("mergePart", mergePart, &pos);
  if (!ball) return;
  if (puff && ball->material) Tint(*puff, ball->material->color());
  // The flash bypasses play, so it raises no played event and adds nothing to the counts.
  if (ball->state == BallState::COIN && coinPart) {
    engine::GameObject& flash = engine::Instantiate(coinPart);
    flash.transform().SetPosition(pos);
    StartCoroutine(destroyAfter(&flash, LifetimeOf(flash)));
  }
}

void EffectController::playBoomEffect(glm::vec3 pos) {
  ++counts_.boom;
  play("boomPart", boomPart, &pos);
}

void EffectController::playComboEffect(glm::vec3 pos, int comboNum) {
  ++counts_.combo;
  lastComboNum_ = comboNum;
  play("comboPart", comboPart, &pos);
  comboPlayed.Invoke(*this, comboNum);
}

void EffectController::playCompleteEffect(glm::vec3 pos) {
  ++counts_.complete;
  play("completePart", completePart, &pos);
}

void EffectController::playFireEffect(glm::vec3 pos) {
  ++counts_.fire;
  play("firePart", firePart, &pos);
}

void EffectController::playWinEffect(glm::vec3 pos) {
  ++counts_.win;
  play("winPart", winPart, &pos);
}

void EffectController::playRibbonEffect() {
  ++counts_.ribbon;
  play("ribbonPart", ribbonPart, nullptr);
}

void EffectController::playScoreEffect(glm::vec3, int) {}
