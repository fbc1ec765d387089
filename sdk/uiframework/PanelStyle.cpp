/*
 * Builds a window's root as a camera-space canvas and adds the component that picks its
 * width-or-height scaling on waking.
 */
#include "sdk/uiframework/PanelStyle.h"

#include "sdk/uiframework/RedPacketCanvasFix.h"

namespace vexo::uiframework::style {

engine::GameObject& WindowRoot(std::string name, engine::Transform* parent) {
  engine::GameObject& root = CanvasRoot(std::move(name), parent, engine::RenderMode::ScreenSpaceCamera);
  root.AddComponent<vexo::cashRedPacket::RedPacketCanvasFix>();
  return root;
}

}  // namespace vexo::uiframework::style
