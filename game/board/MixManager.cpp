/*
 * Runs the level-end panels in sequence. A level-up opens the success panel, hiding that one opens
 * the goal panel, and hiding the goal panel ends the sequence. Each show also has the panel's
 * controller render its model, with the overlay camera switched on.
 */
#include "game/board/MixManager.h"

#include "game/board/GameController.h"
#include "game/board/GoalController.h"

void MixManager::Start() {
  if (GameController* game = GameController::Instance())
    levelUp_ = game->levelUp.Subscribe([this](int) { showSuccessPanel(); });
}

void MixManager::setMix(bool on) {
  if (mix) mix->gameObject().SetActive(on);
}

void MixManager::showSuccessPanel() {
  setMix(true);
  if (successObj) successObj->SetActive(true);
  if (SuccessController* success = SuccessController::Instance()) success->renderSuccess();
  if (successPanel) successPanel->SetActive(true);
}

void MixManager::hideSuccessPanel() {
  setMix(false);
  if (successObj) successObj->SetActive(false);
  if (successPanel) successPanel->SetActive(false);
  // Switches the camera back on after setMix(false) above, so the goal model can be drawn.
  showGoalPanel();
}

void MixManager::showGoalPanel() {
  setMix(true);
  if (goalObj) goalObj->SetActive(true);
  if (GoalController* goal = GoalController::Instance()) goal->renderGoal();
  if (goalPanel) goalPanel->SetActive(true);
}

void MixManager::hideGoalPanel() {
  setMix(false);
  if (goalObj) goalObj->SetActive(false);
  if (goalPanel) goalPanel->SetActive(false);
}
