/*
 * Shows, paints and spins the models of the goal and success panels. A render call picks the model
 * for the current ball shape, moves it to the goal layer, paints it with a number and sets
 * canMove, which lets Update advance the angle y. Each hide resets both, then has MixManager close
 * the panel. Closing the success panel leads on to renderGoal.
 */
#include "game/board/GoalController.h"

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/board/BoardLayers.h"
#include "game/board/GameController.h"
#include "game/board/MixManager.h"
#include "game/board/NumManager.h"

namespace {

GameController* theGame() {
  return GameController::TryInstance();
}

engine::GameObject* modelFor(const std::vector<engine::GameObject*>& models) {
  const GameController* game = theGame();
  const int shape = game ? game->shapeId : 0;
  // A shape without a model yields null, so show() hides the old model and leaves none current.
  if (shape < 0 || shape >= static_cast<int>(models.size())) return nullptr;
  return models[static_cast<std::size_t>(shape)];
}

// The number picture and the colour of ladder id n on a model.
void paint(engine::GameObject& model, int n) {
  if (auto* projector = model.GetComponentInChildren<engine::Projector>(true))
    if (NumManager* numbers = NumManager::Instance()) projector->SetMaterial(numbers->getNumMaterialById(n));
  const GameController* game = theGame();
  // Colours repeat every ten ids, so id 11 takes entry 1. A list of any other size skips the
  // colour, which keeps the index in range.
  if (!game || game->colorMaterials.size() != 10) return;
  if (auto* renderer = model.GetComponent<engine::MeshRenderer>())
    renderer->SetSharedMaterial(game->colorMaterials[static_cast<std::size_t>(n % 10)]);
}

void setLayerDeep(engine::Transform& t, int layer) {
  t.gameObject().SetLayer(layer);
  for (int i = 0; i < t.childCount(); ++i) setLayerDeep(*t.GetChild(i), layer);
}

void show(engine::GameObject*& current, const std::vector<engine::GameObject*>& models) {
  // The old model goes off first: the new one may be the same object and must end up active.
  if (current) current->SetActive(false);
  current = modelFor(models);
  if (current) current->SetActive(true);
}

}  // namespace

void GoalController::Start() {
  changeShowGoal();
}

void GoalController::changeShowGoal() {
  show(obj, goalPrbs);
}

void GoalController::renderGoal() {
  changeShowGoal();
  const GameController* game = theGame();
  // The goal in play; once every goal is made that stays the last one (there is no picture past 4096).
  const int n = game ? game->goalId() : 7;
  if (map) paint(*map, n);
  if (obj) {
    setLayerDeep(obj->transform(), BoardLayers::kGoal);
    paint(*obj, n);
    // A kinematic body ignores gravity and forces, so physics does not carry the model away while
    // it is on show.
    if (auto* body = obj->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  }
  canMove = true;
}

void GoalController::hide() {
  y = 0.0f;
  canMove = false;
  if (MixManager* mix = MixManager::Instance()) mix->hideGoalPanel();
}

void GoalController::Update() {
  if (!canMove) return;
  // Turns 50 degrees a second at any frame rate: a 0.02 s frame adds 1 degree.
  y += 50.0f * engine::Time::deltaTime();
  if (plat) engine::Tweens::LocalRotate(plat->transform(), {45.0f, 0.0f, y}, -1.0f);
}

void SuccessController::Start() {
  changeShowSuccess();
}

void SuccessController::changeShowSuccess() {
  show(obj, sucPrbs);
}

void SuccessController::renderSuccess() {
  changeShowSuccess();
  if (!obj) return;
  setLayerDeep(obj->transform(), BoardLayers::kGoal);
  const GameController* game = theGame();
  // The level has already gone up: the goal just made is level + 6.
  paint(*obj, game ? game->level + 6 : 7);
  canMove = true;
}

void SuccessController::hide() {
  y = 0.0f;
  canMove = false;
  if (MixManager* mix = MixManager::Instance()) mix->hideSuccessPanel();
}

void SuccessController::Update() {
  if (!canMove || !obj) return;
  y += 50.0f * engine::Time::deltaTime();
  engine::Tweens::LocalRotate(obj->transform(), {0.0f, y, 0.0f}, -1.0f);
}
