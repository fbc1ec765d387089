/*
 * Sets the canvas scaler beside it, on every update, to follow the screen's width or its height,
 * chosen by the screen's height-to-width ratio.
 */
#include "engine/ui/ScreenFit.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine::panel {

float ScreenFit::MatchFor(int screenWidth, int screenHeight, float portraitFrom) {
  if (screenWidth <= 0 || screenHeight <= 0) return 0.0f;
  // With portraitFrom 1.2, 1080 by 1920 gives 1.78 and so 0; 1920 by 1080 gives 0.56 and so 1.
  return static_cast<float>(screenHeight) / static_cast<float>(screenWidth) < portraitFrom ? 1.0f : 0.0f;
}

void ScreenFit::Update() {
  if (auto* scaler = GetComponent<CanvasScaler>())
    scaler->matchWidthOrHeight = MatchFor(Screen::width(), Screen::height(), portraitFrom_);
}

}  // namespace engine::panel
