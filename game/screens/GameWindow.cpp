#include "game/screens/GameWindow.h"

#include <algorithm>
#include <utility>

#include "engine/tween/Tween.h"
#include "game/board/GameController.h"
#include "game/screens/Translation.h"
#include "game/screens/UIManager.h"

namespace {

GameController* theGame() {
  if (GameController* game = GameController::TryInstance()) return game;
  return engine::FindObjectOfType<GameController>();
}

void setLabel(engine::Text* label, int value) {
  if (label) label->text = std::to_string(value);
}

}  // namespace

void GameWindow::Start() {
  auto bind = [this](const engine::Ref<engine::Button>& button, void (GameWindow::*handler)()) {
    if (button) button->onClick.AddListener([this, handler] { (this->*handler)(); });
  };
  bind(settingBtn, &GameWindow::openSettingWindow);
  bind(legoBtn, &GameWindow::openLegoWindow);
  bind(freeBtn, &GameWindow::freeBtnClick);
  bind(magnetBtn, &GameWindow::magentBtnClick);
  bind(vibrateBtn, &GameWindow::vibrateBtnClick);
  bind(bombBtn, &GameWindow::bombBtnClick);
  bind(tipsBtn, &GameWindow::reducePropBall);
  // Tips run from a two-character name to a sentence of the prop window: the label wraps and shrinks to
  // stay inside its box rather than running under the icon and the cancel button.
  if (tipsText) {
    tipsText->horizontalOverflow = engine::HorizontalWrapMode::Wrap;
    tipsText->resizeTextForBestFit = true;
    tipsText->resizeTextMaxSize = tipsText->fontSize;
    tipsText->resizeTextMinSize = std::max(10, tipsText->fontSize / 2);
  }
  if (GameController* game = theGame()) {
    gameSubscriptions_.push_back(game->refreshData.Subscribe([this] { refreshData(); }));
    gameSubscriptions_.push_back(game->refreshScore.Subscribe([this] { refreshScore(); }));
    gameSubscriptions_.push_back(game->refreshGold.Subscribe([this] { refreshGold(); }));
    // A press on the board puts the tip away; a launch sends a prop ball off, so the buttons work again and
    // its tip goes too (a drag that started on the tip pressed nothing on the board).
    gameSubscriptions_.push_back(game->pressedOnBoard.Subscribe([this] { hideTips(); }));
    gameSubscriptions_.push_back(game->launched.Subscribe([this] {
      clickBlocked = false;
      hideTips();
    }));
  }
  // The game may have drawn its stored state before this display listened.
  refreshData();
}

void GameWindow::showBadge(engine::Image* badge, int index, int count) {
  const bool shown = count > 0;
  if (badge) {
    badge->gameObject().SetActive(shown);
    if (shown) setLabel(badge->gameObject().GetComponentInChildren<engine::Text>(true), count);
  }
  if (const auto& more = getMoreMarks[static_cast<std::size_t>(index)]) more->SetActive(!shown);
}

void GameWindow::refreshData() {
  if (const GameController* game = theGame()) {
    showBadge(freeNum.get(), 0, game->freeNum);
    showBadge(magnetNum.get(), 1, game->magnetNum);
    showBadge(vibrateNum.get(), 2, game->vibrateNum);
    showBadge(bombNum.get(), 3, game->bombNum);
  }
  refreshScore();
  refreshGold();
}

void GameWindow::refreshScore() {
  const GameController* game = theGame();
  if (!game) return;
  setLabel(bestScore.get(), game->bestScore);
  setLabel(currScore.get(), game->currScore);
}

void GameWindow::refreshGold() {
  const GameController* game = theGame();
  if (!game) return;
  setLabel(gold.get(), game->goldNum);
  // Gold coming in makes the coin jump; the first drawing and payments do not.
  if (goldShown_ && game->goldNum > shownGold_ && goldIcon) {
    engine::Transform& t = goldIcon->transform();
    engine::Tweens::KillTarget(t);
    t.SetLocalScale(glm::vec3(1.35f));
    engine::Tweens::Scale(t, 1.0f, 0.35f)->SetEase(engine::Ease::OutBack);
  }
  shownGold_ = game->goldNum;
  goldShown_ = true;
}

void GameWindow::renderTips(engine::SpritePtr icon, std::string text) {
  if (tips) tips->SetActive(true);
  if (tipAnim)
    engine::Tweens::Scale(tipAnim->transform(), glm::vec3(1.0f), kTipPopSeconds)
        ->SetEase(engine::Ease::OutBack);
  if (tipsIcon) tipsIcon->sprite = std::move(icon);
  if (tipsText) tipsText->text = std::move(text);
}

void GameWindow::hideTips() {
  if (tips) tips->SetActive(false);
  // So that the next tip pops in again from nothing.
  if (tipAnim) {
    engine::Tweens::KillTarget(tipAnim->transform());
    tipAnim->transform().SetLocalScale(glm::vec3(0.0f));
  }
}

engine::Button* GameWindow::propButton(PropType type) const {
  switch (type) {
    case PropType::FREE:
      return freeBtn.get();
    case PropType::MAGNET:
      return magnetBtn.get();
    case PropType::VIBRATE:
      return vibrateBtn.get();
    case PropType::BOMB:
      return bombBtn.get();
  }
  return nullptr;
}

engine::SpritePtr GameWindow::propIcon(PropType type) const {
  const engine::Button* button = propButton(type);
  if (!button) return nullptr;
  const auto* image = button->GetComponent<engine::Image>();
  return image ? image->sprite : nullptr;
}

void GameWindow::openSettingWindow() {
  if (clickBlocked) return;
  UIManager::Instance()->showSettingWindow();
}

void GameWindow::openLegoWindow() {
  if (clickBlocked) return;
  UIManager::Instance()->showLegoWindow();
}

void GameWindow::propBtnClick(PropType type, const char* tip) {
  if (clickBlocked) return;
  const GameController* game = theGame();
  if (!game) return;
  // Only exactly 0 sends the player to the prop window: a negative stored count counts as available.
  if (game->propCount(type) == 0) {
    UIManager::Instance()->showPropWindow(type);
    return;
  }
  const auto& use = props.use[static_cast<std::size_t>(type)];
  if (!use || !use()) return;
  if (tip) renderTips(propIcon(type), Translation::Translate(tip));
}

void GameWindow::freeBtnClick() {
  propBtnClick(PropType::FREE, "万能");
}

void GameWindow::magentBtnClick() {
  propBtnClick(PropType::MAGNET, "吸铁石");
}

void GameWindow::bombBtnClick() {
  propBtnClick(PropType::BOMB, "炸弹");
}

void GameWindow::vibrateBtnClick() {
  propBtnClick(PropType::VIBRATE, nullptr);
}

void GameWindow::reducePropBall() {
  const PropType type = props.currType ? props.currType() : PropType::FREE;
  // A special ball in hand goes back whatever the prop window showed last: after a shake taken there, the
  // shake's refund left the ball in hand with its tip gone and the buttons free.
  const GameController* game = theGame();
  const bool ballToSendBack = game && game->lastBall;
  if (type == PropType::VIBRATE && !ballToSendBack)
    reduceShake();
  else if (props.reduceBall)
    StartCoroutine(props.reduceBall());
  hideTips();
}

void GameWindow::reduceShake() {
  if (props.reducePropNum) props.reducePropNum();
  refreshData();
  clickBlocked = false;
  hideTips();
}
