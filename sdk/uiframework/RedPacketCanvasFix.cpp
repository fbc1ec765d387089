/*
 * Picks once, on waking, whether the canvas scales by screen width or height.
 */
#include "sdk/uiframework/RedPacketCanvasFix.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace vexo::cashRedPacket {

float RedPacketCanvasFix::MatchFor(int screenWidth, int screenHeight) {
  if (screenWidth <= 0) return 0.0f;
  // 1280 by 720 gives 0.56 and so 1; 720 by 1280 gives 1.78 and so 0.
  return static_cast<float>(screenHeight) / static_cast<float>(screenWidth) < 1.35f ? 1.0f : 0.0f;
}

void RedPacketCanvasFix::Awake() {
  canvasScaler = GetComponent<engine::CanvasScaler>();
  if (canvasScaler)
    canvasScaler->matchWidthOrHeight = MatchFor(engine::Screen::width(), engine::Screen::height());
}

}  // namespace vexo::cashRedPacket
