#include "game/board/MoveManager.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/GameController.h"

namespace {
constexpr int kSpawnTweenId = 1;

GameController* theGame() {
  return GameController::TryInstance();
}
}  // namespace

bool MoveManager::IsPointerOverUIObject() {
  return engine::EventSystem::IsPointerOverUIObject();
}

void MoveManager::Update() {
  GameController* game = theGame();
  // While a ball spawns, or a special ball takes its place, the pointer is not looked at at all.
  if (!game || !game->ballReadyInHand()) return;
  // Only a pressed or held pointer asks whether it is on the board: the look walks every canvas.
  const bool down = engine::Input::GetMouseButtonDown(0), held = engine::Input::GetMouseButton(0);
  const bool onBoard = (down || held) && !IsPointerOverUIObject();
  if (down && onBoard) pressOnBoard();
  if (held && onBoard) {
    if (!isPressLeft) {
      // A drag's first frame only records where it starts.
      oldPosition = engine::Input::mousePosition();
      isPressLeft = true;
      return;
    }
    newPosition = engine::Input::mousePosition();
    const float dx = newPosition.x - oldPosition.x;
    const float dy = newPosition.y - oldPosition.y;
    const bool sideways = std::abs(dx) > std::abs(dy);
    if (sideways && std::abs(dx) > 0.5f) turnBoard(dx * kTurnFrame * kTurnRate);
    // A slow sideways drag at a high frame rate moves less than the half pixel a frame; it adds up
    // instead of being lost, so it turns the board as far as the same drag at a low rate.
    if (!sideways || std::abs(dx) > 0.5f) oldPosition = newPosition;
  }
  if (engine::Input::GetMouseButtonUp(0) && !IsPointerOverUIObject()) launch();
}

void MoveManager::pressOnBoard() {
  GameController* game = theGame();
  if (!game || !game->ballReadyInHand()) return;
  game->pressedOnBoard.Invoke();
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
  if (!game || !game->ballReadyInHand()) return false;
  normalClick = false;
  isPressLeft = false;
  game->canMove = false;
  game->guideChanged.Invoke(false, glm::vec4(1.0f));
  game->launched.Invoke();

  engine::GameObject& ball = *game->current;
  ball.transform().SetParent(platform, true);
  if (Ball* b = ball.GetComponent<Ball>()) BallManager::Instance()->addBalls(*b);
  ball.transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  auto* body = ball.GetComponent<engine::Rigidbody>();
  if (body) body->SetConstraints(body->constraints() | engine::kFreezeRotation);
  engine::Tweens::Kill(kSpawnTweenId);
  if (body) body->AddForce({0.0f, 0.0f, 2000.0f}, engine::ForceMode::Force);

  game->current.reset();
  // A hidden ball replaced by a prop ball is never shown again once the prop ball is away.
  if (game->lastBall) engine::Destroy(*game->lastBall);
  game->lastBall.reset();
  game->StartCoroutine(game->generateBirth(0.5f));
  return true;
}
