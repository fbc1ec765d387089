#pragma once
#include <string_view>

#include <glm/glm.hpp>

#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/EffectController.h"
#include "game/board/GameController.h"
#include "tests/support/EngineFixture.h"

// The game's Main scene in a headless engine with a fresh store; every frame is exactly one fixed step.
class BoardFixture : public testing_support::EngineFixture {
 protected:
  static constexpr double kFrame = 0.02;

  // Builds the scene and runs its first frame (the controllers start and read the store).
  void StartBoard();
  // Also lets the appear animation finish (the first ball is in hand), then stops the central drift, so
  // balls stay where they are put.
  void StartBoardWithoutDrift();
  void Frames(int n) { StepFrames(n, kFrame); }
  void Seconds(double s) { StepSeconds(s, kFrame); }

  GameController& game() { return *GameController::Instance(); }
  BallManager& manager() { return *BallManager::Instance(); }
  EffectController& effects() { return *EffectController::Instance(); }

  // A ball of the first shape on the board: registered, rotation frozen, resting on the floor at (x, z)
  // unless a height is given.
  Ball& PlaceBall(int id, glm::vec3 position, BallState state = BallState::SHOOT);
  // A prop or coin ball from its template, registered like a launched one.
  Ball& PlaceTemplate(std::string_view name, glm::vec3 position);
  // Height of the centre of a ball of this id resting on the floor.
  static float RestingHeight(int id);
  int LiveBalls() { return static_cast<int>(manager().liveCount()); }
};
