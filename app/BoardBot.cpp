#include "app/BoardBot.h"

#include "engine/core/Engine.h"
#include "game/board/GameController.h"
#include "game/board/MoveManager.h"

namespace app {

void BoardBot::Update() {
  if (!GameController::IsInstantiated()) return;
  const GameController* game = GameController::Instance();
  if (!game->canMove || !game->current) return;
  auto* move = engine::FindObjectOfType<MoveManager>();
  if (!move) return;
  std::uniform_real_distribution<float> angle(-180.0f, 180.0f);
  move->turnBoard(angle(random_));
  move->pressOnBoard();
  if (move->launch()) ++launches_;
}

}  // namespace app
