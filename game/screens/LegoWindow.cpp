/*
 * Fills a window with one item per shape sprite, where the player picks an unlocked shape or pays
 * gold for the next locked one. The current id and the unlocked ids live in the game controller,
 * and the items draw themselves from it. Both ways of changing shape update the controller first,
 * then store it, redraw the items and have the game change its balls.
 */
#include "game/screens/LegoWindow.h"

#include <algorithm>

#include "engine/storage/PlayerPrefs.h"
#include "game/board/GameController.h"
#include "game/board/ShapeManager.h"
#include "game/scene/GameArt.h"
#include "game/screens/PanelKit.h"

namespace {

GameController* theGame() {
  return GameController::TryInstance();
}

bool unlocked(const GameController& game, int id) {
  return std::find(game.shapeIDs.begin(), game.shapeIDs.end(), id) != game.shapeIDs.end();
}

int shapeCount() {
  const ShapeManager* shapes = ShapeManager::TryInstance();
  return shapes ? static_cast<int>(shapes->shapeSprites.size()) : 0;
}

void storeShapes(GameController& game) {
  engine::PlayerPrefs::SetInt("shapeId", game.shapeId);
  game.storeShapeIDs();
}

void show(engine::Image* image, bool on) {
  if (image) image->gameObject().SetActive(on);
}

}  // namespace

void Lego::Start() {
  // bound_ keeps a repeated Start from adding a second listener, which would handle one click
  // twice.
  if (bound_ || !prop) return;
  bound_ = true;
  prop->onClick.AddListener([this] { clickHandle(); });
}

void Lego::init(int shapeId) {
  id = shapeId;
  const ShapeManager* shapes = ShapeManager::TryInstance();
  // An id without a sprite leaves the item's picture as it was.
  if (unLock && shapes && id >= 0 && id < static_cast<int>(shapes->shapeSprites.size()))
    unLock->sprite = GameArt::IconSprite(shapes->shapeSprites[static_cast<std::size_t>(id)]);
  renderLegoSelf();
}

void Lego::renderLegoSelf() {
  const GameController* game = theGame();
  if (game && unlocked(*game, id)) {
    show(unLock, true);
    show(locked, false);
    isLocked = false;
    show(selected, id == game->shapeId);
  } else {
    show(locked, true);
    isLocked = true;
  }
}

void Lego::clickHandle() {
  GameController* game = theGame();
  if (!game || id == game->shapeId || !unlocked(*game, id)) return;
  show(selected, true);
  game->shapeId = id;
  storeShapes(*game);
  // Redrawing every item also takes the selected mark off the previous shape, whose id no longer
  // equals shapeId.
  if (LegoWindow::IsInstantiated()) LegoWindow::Instance()->refreshLegoWindow();
  game->changeAllBalls();
}

void LegoWindow::Start() {
  if (started_) return;
  started_ = true;
  for (int id = 0; id < shapeCount(); ++id) {
    if (!prop || !content) break;
    engine::GameObject& item = engine::Instantiate(prop, content);
    if (Lego* lego = item.GetComponent<Lego>()) {
      lego->init(id);
      legos.push_back(lego);
    }
  }
  if (closeBtn) closeBtn->onClick.AddListener([this] { closeWindow(); });
  if (unlockBtn) unlockBtn->onClick.AddListener([this] { unLockLego(); });
  if (addGoldBtn) addGoldBtn->onClick.AddListener([this] { addGoldByVideo(); });
}

void LegoWindow::OnEnable() {
  PanelKit::CountOpened();
}

void LegoWindow::showAnim() {
  if (!mAnimRoot) return;
  mAnimRoot->transform().SetLocalScale(glm::vec3(0.0f));
  PanelKit::PopIn(mAnimRoot->transform());
}

void LegoWindow::closeWindow() {
  PanelKit::CountClosing();
  gameObject().SetActive(false);
}

void LegoWindow::refreshLegoWindow() {
  for (Lego* lego : legos)
    if (lego) lego->renderLegoSelf();
}

void LegoWindow::addGoldByVideo() {
  if (GameController* game = theGame()) game->addGold(100);
}

void LegoWindow::unLockLego() {
  GameController* game = theGame();
  if (!game) return;
  std::vector<int> locked;
  for (int id = 0; id < shapeCount(); ++id)
    if (!unlocked(*game, id)) locked.push_back(id);
  // Both checks come before the payment, so no gold is taken when every shape is unlocked or the
  // price can't be met.
  if (locked.empty() || !game->checkCoinNum(kUnlockPrice)) return;
  game->costGold(kUnlockPrice);
  // Ids were gathered in rising order, so the lowest goes first: with 0, 1 and 3 unlocked out of
  // five, locked holds 2 and 4, and 2 is bought.
  const int s = locked.front();
  game->shapeId = s;
  game->shapeIDs.push_back(s);
  storeShapes(*game);
  refreshLegoWindow();
  game->changeAllBalls();
}
