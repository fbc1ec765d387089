#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

// The look of the game's panels, in canvas units of a 720 × 1280 portrait phone: warm white rounded cards
// with a soft shadow over a dimmed board, dark titles, one saturated primary button.
namespace PanelKit {

inline const engine::Color kCard = engine::ColorFromHex(0xFFFCF6);
inline const engine::Color kTitle = engine::ColorFromHex(0x2E3650);
inline const engine::Color kBody = engine::ColorFromHex(0x535B6E);
inline const engine::Color kPrimary = engine::ColorFromHex(0xFF8A3D);
inline const engine::Color kSecondary = engine::ColorFromHex(0xEDEFF3);
inline const engine::Color kSecondaryText = engine::ColorFromHex(0x767D8F);
inline const engine::Color kShadow{0.05f, 0.06f, 0.12f, 0.38f};
inline const engine::Color kDim{0.03f, 0.05f, 0.12f, 0.5f};
inline constexpr float kCornerRadius = 28.0f;
inline constexpr float kPopSeconds = 0.25f;

// An interface object under parent with a rectangle centred in the parent's.
engine::GameObject& Node(std::string name, engine::Transform* parent, glm::vec2 size = {100.0f, 100.0f},
                         glm::vec2 position = {0.0f, 0.0f});
engine::GameObject& Stretched(std::string name, engine::Transform* parent);

// The canvas the panels live on: over the heads-up display, scaled to the screen (width on a portrait
// screen, height on a landscape one), taking touches. Makes the event system when there is none.
engine::GameObject& PanelCanvas();

// A window's root: full screen, with a dimmer that takes every touch (blocking = false lets presses reach
// the board, for panels that do not pause play).
engine::GameObject& WindowRoot(std::string name, bool blocking = true, float dim = kDim.a);
// A rounded card with its soft shadow (the shadow is its first child).
engine::GameObject& Card(std::string name, engine::Transform* parent, glm::vec2 size,
                         glm::vec2 position = {});
engine::Image& RoundedImage(engine::GameObject& object, const engine::Color& color,
                            float radius = kCornerRadius);
engine::Text& Label(engine::Transform* parent, std::string name, std::string text, int fontSize,
                    const engine::Color& color, glm::vec2 size, glm::vec2 position = {}, bool bold = false);
enum class ButtonKind { Primary, Secondary };
engine::Button& MakeButton(engine::Transform* parent, std::string name, std::string label, ButtonKind kind,
                           glm::vec2 size, glm::vec2 position = {});
// An icon image (a ProceduralArt icon) of the given size.
engine::Image& Icon(engine::Transform* parent, std::string name, std::string_view icon, glm::vec2 size,
                    glm::vec2 position = {});

// Scale tweens of a window's animated part: to 1 with back-out, and to 0 with back-in.
void PopIn(engine::Transform& t);
void PopOut(engine::Transform& t);

// Panels shown since start-up (a figure of the run). Windows count themselves when enabled; the scene
// builds them inside a BuildScope, which is not an opening.
int OpenedCount();
void CountOpened();
struct BuildScope {
  BuildScope();
  ~BuildScope();
};

}  // namespace PanelKit
