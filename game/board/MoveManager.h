#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

// Aiming and launching: a sideways drag turns the board under the launcher, lifting the finger on the board
// hands the ball in hand to the physics and pushes it forward.
class MoveManager : public engine::Component {
 public:
  engine::Transform* platform = nullptr;
  bool normalClick = false;
  bool isPressLeft = false;
  glm::vec2 newPosition{0.0f};
  glm::vec2 oldPosition{0.0f};

  // A pixel of sideways drag turns the board kTurnFrame × kTurnRate degrees: the feel of "pixels × frame time
  // × 20" at 60 frames a second, kept at any frame rate so that a drag turns as far as the finger went.
  static constexpr float kTurnRate = 20.0f;
  static constexpr float kTurnFrame = 1.0f / 60.0f;

  // True when the interface's raycast at the pointer hits an element (a button, a panel, its dimmer).
  static bool IsPointerOverUIObject();
  bool checkClick() const { return !IsPointerOverUIObject(); }

  // A press on the board with a ball in hand: a new shot starts a new combo.
  void pressOnBoard();
  // Turns the board and this object about the world vertical axis.
  void turnBoard(float degrees);
  // The release: the ball in hand goes onto the board with a push of (0, 0, 2000) over the next physics
  // step, and the next ball is due in 0.5 s. False when no ball is ready.
  bool launch();

  void Update() override;
};
