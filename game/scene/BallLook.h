#pragma once
#include <limits>

#include "engine/core/Component.h"

// The look of a ball (or of the goal marker), kept up each frame from the child that holds its number
// projector. The projector stands between the ball and the camera and looks along the ray from the camera,
// with the camera's up: the number reads upright and unsquashed whichever way the board has turned the
// ball. A ball above shadowBelowY casts no shadow: one rising far out of view to be spawned would throw a
// shadow onto the board with no ball in sight.
class BallLook : public engine::Component {
 public:
  // Distance from the ball's centre, in ball diameters (the ball's largest scale).
  float distance = 1.0f;
  // Above 0, the projector's picture is this many ball diameters high (for pictures no number sizes).
  float pictureSize = 0.0f;
  float shadowBelowY = std::numeric_limits<float>::infinity();
  void LateUpdate() override;
};
