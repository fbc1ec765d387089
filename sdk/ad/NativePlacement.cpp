/*
 * Converts engine points, with y up, into pixel edges with y down, without keeping any state.
 */
#include "sdk/ad/NativePlacement.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace VexoGames::ad::NativePlacement {

glm::vec2 ScreenPoint(engine::Canvas& canvas, glm::vec3 worldPosition, glm::vec2 screen) {
  engine::Camera* cam = canvas.worldCamera();
  if (canvas.renderMode == engine::RenderMode::ScreenSpaceOverlay || !cam)
    return {worldPosition.x, worldPosition.y};
  const glm::vec3 at = cam->WorldToScreenPoint(worldPosition);
  // Subtracting the camera's own projection puts a point level with the camera at the screen's
  // centre.
  glm::vec3 own = cam->WorldToScreenPoint(cam->transform().position());
  if (!std::isfinite(own.x) || !std::isfinite(own.y)) own = glm::vec3(screen / 2.0f, 0.0f);
  return glm::vec2(at - own) + screen / 2.0f;
}

int LeftFromCentre(float screenWidth, float sx, int width) {
  return static_cast<int>(std::floor(screenWidth - sx - static_cast<float>(width / 2)));
}

int TopFromCentre(float screenHeight, float sy, int height) {
  // With a height of 1920, sy 310 and an area of 540, the top is 1920 - 310 - 270 = 1340.
  return static_cast<int>(std::floor(screenHeight - sy - static_cast<float>(height / 2)));
}

int Pixels(float units, float scaleFactor) {
  return static_cast<int>(std::floor(units * scaleFactor));
}

float MatchFor(glm::vec2 screen) {
  // 1080 by 1920 has a ratio of 1.78 and gives 0; 1536 by 2048 has 1.33 and gives 1.
  return screen.y / screen.x < 1.35f ? 1.0f : 0.0f;
}

Rect Inset(int left, int top, int width, int height, int bound) {
  // With left 60, width 960 and bound 10 the result is 70 and 950, so the right edge stays at
  // 1020.
  return {static_cast<float>(left + bound), static_cast<float>(top + bound),
          static_cast<float>(width - bound), static_cast<float>(height - bound)};
}

}  // namespace VexoGames::ad::NativePlacement
