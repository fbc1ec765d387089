#pragma once
#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/GameController.h"
#include "game/board/MoveManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ProcessState.h"

// The Main scene in a headless engine on a 720 × 1280 screen, with a fresh store; one fixed step per frame
// unless a test steps otherwise.
class PlayFixture : public testing_support::EngineFixture, private testing_support::FreshProcessState {
 protected:
  static constexpr double kFrame = 0.02;

  // Builds the scene and waits until the first ball is ready in hand.
  void StartUntilBallReady();
  void Frames(int n, double dt = kFrame) { StepFrames(n, dt); }
  void Seconds(double s) { StepSeconds(s, kFrame); }
  // Steps until the ball in hand can be launched (at most `limit` seconds).
  bool WaitForBallReady(double limit = 3.0);

  GameController& game() { return *GameController::Instance(); }
  BallManager& manager() { return *BallManager::Instance(); }
  MoveManager& move() { return *engine::FindObjectOfType<MoveManager>(); }
  // The board's turn about the vertical axis, degrees in (-180, 180].
  float BoardYaw();

  // A ball of the first shape resting on the board at (x, z), registered like a launched one.
  Ball& PlaceBall(int id, glm::vec3 position, BallState state = BallState::SHOOT);
  // A button of the given screen rectangle (pixels from the bottom left) on an overlay canvas of its own.
  engine::Button& ScreenButton(glm::vec4 rect);
  // Presses, moves and releases in one frame each.
  void Press(glm::vec2 p, double dt = kFrame) { Pointer(0, p, dt); }
  void Move(glm::vec2 p, double dt = kFrame) { Pointer(1, p, dt); }
  void Release(glm::vec2 p, double dt = kFrame) { Pointer(2, p, dt); }
  // Taps the centre of a button's screen rectangle (press in one frame, release in the next).
  void Tap(const engine::Button& button, double dt = kFrame);

  static constexpr glm::vec2 kBoardPoint{360.0f, 640.0f};

 private:
  void Pointer(int kind, glm::vec2 p, double dt = kFrame);
};
