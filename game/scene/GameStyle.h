#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelWidgets.h"
#include "game/scene/GamePalette.h"

// The look of the game's heads-up display, in canvas units of a 720 × 1280 portrait phone (landscape screens
// match the height instead): white rounded tiles with a soft shadow over the sky, dark ink, white bold digits
// with a dark outline over the board, one warm primary colour.
namespace GameStyle {

using namespace engine::panel;  // the shared widgets: Node, Stretched, Icon …

// The panels' colours come from the game's palette; references, so that no copy depends on the order in
// which the two headers' constants are made.
inline const engine::Color& kInk = GamePalette::kTitle;
inline const engine::Color kSoftInk = engine::ColorFromHex(0x5A6278);
inline const engine::Color& kPanel = GamePalette::kPanel;
inline const engine::Color kTile{1.0f, 1.0f, 1.0f, 0.94f};
inline const engine::Color& kPrimary = GamePalette::kPrimary;
inline const engine::Color kAccent = engine::ColorFromHex(0x3FB86B);
inline const engine::Color kBlue = engine::ColorFromHex(0x3D8BFD);
inline const engine::Color kBadge = engine::ColorFromHex(0xF2545B);
inline const engine::Color kGold = engine::ColorFromHex(0xFFC93C);
inline const engine::Color kOutline{0.12f, 0.14f, 0.24f, 0.9f};
inline const engine::Color kShadow{0.05f, 0.07f, 0.16f, 0.30f};
// The display's canvas counts a near-square window as wide (ScreenFit), so that the display does not cover
// the board.
inline constexpr float kPortraitFrom = 1.35f;

// A rounded face over the display's soft shadow: an object with no image of its own whose first two children
// are "Shadow" and "Face" (children added later draw over both). The face is returned.
engine::Image& Tile(engine::GameObject& object, const engine::Color& color, float radius = kCornerRadius,
                    glm::vec2 shadowOffset = {0.0f, -8.0f});

// A text in a box placed as Node places it, on one line, shrinking to fit; text is its key in the language
// tables.
engine::Text& Label(engine::Transform* parent, std::string name, std::string text, int fontSize,
                    const engine::Color& color, glm::vec2 size, glm::vec2 position = {},
                    engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter, bool bold = false,
                    glm::vec2 anchor = {0.5f, 0.5f});
// White bold digits with a dark outline: numbers drawn straight over the board or the sky.
engine::Text& Number(engine::Transform* parent, std::string name, int fontSize, glm::vec2 size,
                     glm::vec2 position = {}, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                     glm::vec2 anchor = {0.5f, 0.5f});

// A pill button with a centred white label (the label object is named "Text").
engine::Button& TextButton(engine::Transform* parent, std::string name, std::string label,
                           const engine::Color& color, glm::vec2 size, glm::vec2 position = {});
// A round button of a colour with an icon on it.
engine::Button& RoundIconButton(engine::Transform* parent, std::string name, engine::SpritePtr icon,
                                const engine::Color& color, float diameter, glm::vec2 position = {},
                                glm::vec2 anchor = {0.5f, 0.5f});

}  // namespace GameStyle
