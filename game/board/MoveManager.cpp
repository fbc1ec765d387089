#include "game/board/MoveManager.h"

#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/GameController.h"

namespace {
constexpr int kSpawnTweenId = 1;

GameController* theGame() {
  return GameController::IsInstantiated() ? GameController::Instance() : nullptr;
}
}  // namespace

void MoveManager::pressOnBoard() {
  GameController* game = theGame();
  if (!game || !game->canMove || !game->current) return;
  normalClick = true;
  game->comboBalls.clear();
  game->oldComboNum = 0;
}

void MoveManager::turnBoard(float degrees) {
  if (platform) platform->Rotate({0.0f, 1.0f, 0.0f}, degrees, engine::Space::World);
  transform().Rotate({0.0f, 1.0f, 0.0f}, degrees, engine::Space::World);
}

bool MoveManager::launch() {
  GameController* game = theGame();
  if (!game || !game->canMove || !game->current) return false;
  normalClick = false;
  isPressLeft = false;
  game->canMove = false;
  game->guideChanged.Invoke(false, glm::vec4(1.0f));

  engine::GameObject& ball = *game->current;
  ball.transform().SetParent(platform, true);
  if (Ball* b = ball.GetComponent<Ball>()) BallManager::Instance()->addBalls(*b);
  ball.transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  auto* body = ball.GetComponent<engine::Rigidbody>();
  if (body) body->SetConstraints(body->constraints() | engine::kFreezeRotation);
  engine::Tweens::Kill(kSpawnTweenId);
  if (body) body->AddForce({0.0f, 0.0f, 2000.0f}, engine::ForceMode::Force);

  game->current.reset();
  game->StartCoroutine(game->generateBirth(0.5f));
  return true;
}
