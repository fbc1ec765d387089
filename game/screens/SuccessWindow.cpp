/*
 * Pays the level reward and closes the success panel, while two backgrounds turn behind it. Both
 * buttons take the same path, gold first and then the hand-over to MixManager, and differ only in
 * the amount.
 */
#include "game/screens/SuccessWindow.h"

#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "game/board/GameController.h"
#include "game/board/MixManager.h"
#include "game/screens/PanelKit.h"

void SuccessWindow::Start() {
  if (freeBtn) freeBtn->onClick.AddListener([this] { freeBtnHandle(); });
  if (videoBtn) videoBtn->onClick.AddListener([this] { videoBtnHandle(); });
}

void SuccessWindow::OnEnable() {
  PanelKit::CountOpened();
}

void SuccessWindow::Update() {
  // Ten degrees a second whatever the frame rate: a frame of 0.02 s adds 0.2. The two backgrounds
  // turn opposite ways.
  angle += 10.0f * engine::Time::deltaTime();
  if (bg1) engine::Tweens::LocalRotate(bg1->transform(), {0.0f, 0.0f, -angle}, -1.0f);
  if (bg2) engine::Tweens::LocalRotate(bg2->transform(), {0.0f, 0.0f, angle}, -1.0f);
}

void SuccessWindow::freeBtnHandle() {
  if (GameController* game = GameController::Instance()) game->addGold(baseGold);
  if (MixManager* mix = MixManager::Instance()) mix->hideSuccessPanel();
}

void SuccessWindow::videoBtnHandle() {
  // No advert stands before the bigger reward: it is granted at once.
  if (GameController* game = GameController::Instance()) game->addGold(3 * baseGold);
  // With the default baseGold of 50 the payment was 150, against 50 from the other button.
  if (MixManager* mix = MixManager::Instance()) mix->hideSuccessPanel();
}
