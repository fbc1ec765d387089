#pragma once
#include "engine/core/Component.h"

namespace engine::panel {

// Keeps the canvas scaler beside it matching the width of a portrait screen and the height of a wider one, so
// an interface laid out for a portrait phone keeps its size there and fits a landscape window. A screen is
// portrait from a height-to-width ratio of portraitFrom up.
class ScreenFit final : public Component {
 public:
  explicit ScreenFit(float portraitFrom) : portraitFrom_(portraitFrom) {}
  void Awake() override { Update(); }
  void Update() override;

  // The scaler's width-or-height match: 0 (width) for a portrait screen, 1 (height) for a wider one, 0 for a
  // screen with no size yet.
  static float MatchFor(int screenWidth, int screenHeight, float portraitFrom);

 private:
  float portraitFrom_;
};

}  // namespace engine::panel
