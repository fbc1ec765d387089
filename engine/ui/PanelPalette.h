#pragma once
#include <glm/glm.hpp>

#include "engine/render/Color.h"

// The look of pop-up panels, in canvas units of a 720 × 1280 portrait phone: warm white rounded cards with a
// soft shadow, dark titles, one saturated primary button. One table, so the game's panels and the windows of
// the SDK it carries read as one product; each adds what only it has (a dimmer, a link colour).
namespace engine::panel {

inline constexpr glm::vec2 kReferenceResolution{720.0f, 1280.0f};
inline const Color kPanel = ColorFromHex(0xFFFCF6);
inline const Color kTitle = ColorFromHex(0x2E3650);
inline const Color kBody = ColorFromHex(0x535B6E);
inline const Color kPrimary = ColorFromHex(0xFF8A3D);
inline const Color kSecondary = ColorFromHex(0xEDEFF3);
// Dark enough on kSecondary (about 5 : 1) for a label that a landscape screen draws at 18 pixels.
inline const Color kSecondaryText = ColorFromHex(0x5F6678);
inline const Color kShadow{0.05f, 0.06f, 0.12f, 0.38f};
inline constexpr float kCornerRadius = 28.0f;
// Rounded sprites are drawn at twice the resolution they cover, so corners stay smooth on dense screens; the
// shadow's blur is in those sprite pixels.
inline constexpr float kSpriteScale = 2.0f;
inline constexpr int kShadowBlur = 20;

}  // namespace engine::panel
