#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Canvas.h"

namespace vexo::cashRedPacket {

// Wide screens (landscape, tablets) scale the interface by height, tall phones by width, so a panel laid out
// for a portrait phone fits both.
class RedPacketCanvasFix : public engine::Component {
 public:
  void Awake() override;
  // The width-or-height match for a screen: 1 (height) below a height-to-width ratio of 1.35, else 0.
  static float MatchFor(int screenWidth, int screenHeight);

  engine::Ref<engine::CanvasScaler> canvasScaler;
};

}  // namespace vexo::cashRedPacket
