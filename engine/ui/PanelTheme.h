#pragma once
#include <glm/glm.hpp>

#include "engine/render/Color.h"

// The look of pop-up panels, in canvas units of a 720 × 1280 portrait phone: rounded cards with a soft
// shadow, titles, one primary button. The colours are the host's: a game hands its own theme before it
// builds panels, so its panels and the windows of the SDK it carries read as one product.
namespace engine::panel {

struct PanelTheme {
  Color panel;
  Color title;
  Color body;
  Color primary;
  Color secondary;
  Color secondaryText;  // a label on secondary
  Color link;           // a label that is a link
  Color shadow;
};

// The theme panels are built in; a plain light one until a host sets its own.
const PanelTheme& Theme();
void SetTheme(const PanelTheme& theme);

inline constexpr glm::vec2 kReferenceResolution{720.0f, 1280.0f};
inline constexpr float kCornerRadius = 28.0f;
// Rounded sprites are drawn at twice the resolution they cover, so corners stay smooth on dense screens; the
// shadow's blur is in those sprite pixels.
inline constexpr float kSpriteScale = 2.0f;
inline constexpr int kShadowBlur = 20;

}  // namespace engine::panel
