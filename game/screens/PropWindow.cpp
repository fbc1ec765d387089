/*
 * Offers one more of a prop and puts it to use on the board. Rendering a type fixes the current
 * prop and its picture, which the buttons, the refund and the tip all rely on, so it has to come
 * before them. The gold button and the free button end in the same grant, which raises the count,
 * triggers the prop's effect and closes the window.
 */
#include "game/screens/PropWindow.h"

#include "game/board/GameController.h"
#include "game/screens/GameWindow.h"
#include "game/screens/PanelKit.h"
#include "game/screens/Translation.h"

namespace {

GameController* theGame() {
  return GameController::TryInstance();
}

const char* propName(PropType type) {
  switch (type) {
    case PropType::FREE:
      return "万能球";
    case PropType::MAGNET:
      return "吸铁石";
    case PropType::VIBRATE:
      return "震动";
    case PropType::BOMB:
      return "炸弹";
  }
  return "";
}

}  // namespace

void PropWindow::Start() {
  // A second Start must not add the listeners again, or one tap would grant the prop twice.
  if (bound_) return;
  bound_ = true;
  if (videoGetBtn) videoGetBtn->onClick.AddListener([this] { handleFreeGetClick(); });
  if (coinGetBtn) coinGetBtn->onClick.AddListener([this] { handleGetClick(); });
  if (closeBtn) closeBtn->onClick.AddListener([this] { hide(); });
}

void PropWindow::OnEnable() {
  PanelKit::CountOpened();
}

std::string PropWindow::tipText(PropType type) {
  switch (type) {
    case PropType::FREE:
      return "任意合成";
    case PropType::MAGNET:
      return "吸取相同物体";
    case PropType::BOMB:
      return "投掷炸弹炸毁一片范围";
    case PropType::VIBRATE:
      break;
  }
  return {};
}

void PropWindow::renderProps(PropType type) {
  currType = type;
  engine::SpritePtr icon;
  switch (type) {
    case PropType::FREE:
      icon = freeProp;
      break;
    case PropType::MAGNET:
      icon = magnetProp;
      break;
    case PropType::VIBRATE:
      icon = vibrateProp;
      break;
    case PropType::BOMB:
      icon = bombProp;
      break;
    default:
      break;
  }
  // Without a sprite for the type the photo keeps its earlier picture, and currSprite is read back
  // from the photo, so the tip shows the same picture as the window.
  if (photo && icon) photo->sprite = icon;
  if (photo) currSprite = photo->sprite;
  if (title) title->text = Translation::Translate(propName(type));
}

void PropWindow::showAnim() {
  if (mAnim) PanelKit::PopIn(mAnim->transform());
}

void PropWindow::reducePropNum() {
  // Adds one, despite the name: it gives back the prop rendered last.
  if (GameController* game = theGame()) game->changePropNum(currType, +1);
}

void PropWindow::hide() {
  PanelKit::CountClosing();
  gameObject().SetActive(false);
}

void PropWindow::handleGetClick() {
  GameController* game = theGame();
  // A refused prop costs nothing.
  if (!game || refused()) return;
  // The grant is handed over as a callback, so it is costGold that decides when it runs.
  game->costGold(kPrice, [this] { generateProp(); });
}

void PropWindow::handleFreeGetClick() {
  generateProp();
}

bool PropWindow::refused() const {
  // A special ball needs a ball in hand; until the next one is ready nothing is granted.
  const GameController* game = theGame();
  // The shake works on the whole board and needs no ball in hand, so it is never refused here,
  // even with no game; generateProp checks for the game itself.
  return currType != PropType::VIBRATE && (!game || !game->canUseBallProp());
}

void PropWindow::generateProp() {
  GameController* game = theGame();
  if (!game) return;
  // For the free button this is the only check. A refusal leaves the count unchanged and the
  // window open.
  if (refused()) return;
  const bool ballProp = currType != PropType::VIBRATE;
  game->changePropNum(currType, +1);
  GameWindow* hud = GameWindow::TryInstance();
  switch (currType) {
    case PropType::FREE:
      game->generateFreeBall();
      break;
    case PropType::MAGNET:
      game->generateMagnetBall();
      break;
    case PropType::BOMB:
      game->generateBombBall();
      break;
    case PropType::VIBRATE:
      game->shakeAllBalls();
      break;
  }
  // The shake has no tip text, so only the three ball props reach the tip line.
  if (ballProp && hud) hud->renderTips(currSprite, Translation::Translate(tipText(currType)));
  hide();
}
