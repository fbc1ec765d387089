#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelWidgets.h"
#include "game/scene/GamePalette.h"

// The game's panels, in canvas units of a 720 × 1280 portrait phone, in the panel look it shares with the
// SDK's windows (game/scene/GamePalette.h): rounded cards with a soft shadow over a dimmed board.
namespace PanelKit {

using namespace engine::panel;  // the shared widgets: Node, Card, RoundedImage, ButtonKind …
using namespace GamePalette;    // kTitle, kPrimary …
inline const engine::Color kDim{0.03f, 0.05f, 0.12f, 0.5f};
inline constexpr float kPopSeconds = 0.25f;

// The canvas the panels live on: over the heads-up display, scaled to the screen (width on a portrait
// screen, height on a landscape one), taking touches. Makes the event system when there is none.
engine::GameObject& PanelCanvas();

// A window's root: full screen, with a dimmer that takes every touch (blocking = false lets presses reach
// the board, for panels that do not pause play).
engine::GameObject& WindowRoot(std::string name, bool blocking = true, float dim = kDim.a);
// A label that may wrap and then shrinks to fit its box; text is its key in the language tables.
engine::Text& Label(engine::Transform* parent, std::string name, std::string text, int fontSize,
                    const engine::Color& color, glm::vec2 size, glm::vec2 position = {}, bool bold = false);
// A button of the panels: its label in the language of the game, shrinking to fit.
engine::Button& PanelButton(engine::Transform* parent, std::string name, std::string label, ButtonKind kind,
                            glm::vec2 size, glm::vec2 position = {});
// One of the game's icons (GameArt::IconSprite) of the given size; it takes no touches.
engine::Image& ArtIcon(engine::Transform* parent, std::string name, std::string_view icon, glm::vec2 size,
                       glm::vec2 position = {});

// Scale tweens of a window's animated part: to 1 with back-out, and to 0 with back-in.
void PopIn(engine::Transform& t);
void PopOut(engine::Transform& t);

// Panels shown since start-up (a figure of the run). Windows count themselves when enabled; the scene
// builds them inside a BuildScope, which is not an opening.
int OpenedCount();
void CountOpened();
// A window that begins to close itself says so, for its sound.
void CountClosing();
// Raised by every opening (true) and closing (false) of a window.
engine::Event<bool>& openedOrClosed();
struct BuildScope {
  BuildScope();
  ~BuildScope();
};

}  // namespace PanelKit
