#pragma once
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelWidgets.h"
#include "engine/ui/RectTransform.h"

namespace vexo::uiframework::style {

// The framework's look is the panel theme its host hands the engine (engine/ui/PanelTheme.h), in canvas units
// of a 720 × 1280 portrait phone. Landscape screens scale by height (RedPacketCanvasFix).
using namespace engine::panel;  // the theme and widgets: Theme(), Node, Card, Label …
inline const engine::Color kLink = engine::ColorFromHex(0x2F86EB);

// The root of a window: a canvas of its own that scales with the screen and takes touches.
engine::GameObject& WindowRoot(std::string name, engine::Transform* parent);

enum class ButtonKind { Primary, Secondary, Link };
// A pill button with a centred label (the label object is named "Text").
engine::Button& MakeButton(engine::Transform* parent, std::string name, std::string label, ButtonKind kind,
                           glm::vec2 size, glm::vec2 position = {});

// The scene's event system, made when there is none (buttons need one).
void EnsureEventSystem();

}  // namespace vexo::uiframework::style
