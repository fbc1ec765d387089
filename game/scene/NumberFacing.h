#pragma once
#include "engine/core/Component.h"

// Keeps a ball's number projector between the ball and the camera, looking along the camera's view with
// the camera's up: the number reads upright and unsquashed whichever way the board has turned the ball.
class NumberFacing : public engine::Component {
 public:
  // Distance from the ball's centre, in ball diameters (the ball's largest scale).
  float distance = 1.0f;
  void LateUpdate() override;
};
