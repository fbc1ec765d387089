#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

// Frames the board for the screen's shape. The camera keeps the direction it was given and moves along it
// (and sideways along its up axis) until every point that must be seen lies inside the view less the bands
// the heads-up display takes: the board fills the width of a phone and the height of a desktop window.
// It refits when the screen's size changes, and only then, so other motion of the camera (a shake) is left
// alone in between.
class BoardCamera : public engine::Component {
 public:
  glm::vec3 target{0.0f};         // the point looked at before any shift
  std::vector<glm::vec3> points;  // world points that must be in view
  // Margins as fractions of the view: the display's bands at the top and bottom, and at the sides.
  float topBand = 0.18f, bottomBand = 0.2f, sideBand = 0.03f;
  // The same for a landscape screen, where the display sits at the sides.
  float topBandWide = 0.16f, bottomBandWide = 0.05f, sideBandWide = 0.14f;

  void Start() override { Fit(); }
  void LateUpdate() override;
  void Fit();

 private:
  int fittedWidth_ = 0, fittedHeight_ = 0;
};
