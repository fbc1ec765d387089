/*
 * On waking, fills in the main camera for a canvas that has none; without a canvas it does
 * nothing.
 */
#include "sdk/uiframework/UIRoot.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace vexo::uiframework {

void UIRoot::Awake() {
  auto* canvas = GetComponent<engine::Canvas>();
  if (canvas && !canvas->worldCamera()) canvas->SetWorldCamera(engine::Camera::main());
}

}  // namespace vexo::uiframework
