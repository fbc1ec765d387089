#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/PanelWidgets.h"

namespace vexo::uiframework::style {

// The framework's look is the panel theme its host hands the engine (engine/ui/PanelTheme.h), in canvas units
// of a 720 × 1280 portrait phone. Landscape screens scale by height (RedPacketCanvasFix).
using namespace engine::panel;  // the theme and widgets: Theme(), Node, Card, Label, MakeButton …

// The root of a window: a canvas of its own that scales with the screen and takes touches.
engine::GameObject& WindowRoot(std::string name, engine::Transform* parent);

}  // namespace vexo::uiframework::style
