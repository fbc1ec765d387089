#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/render/TextLayout.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelTheme.h"

// The building blocks of interface panels in the current panel theme (PanelTheme.h), for the game's display
// and panels and the SDK's windows alike. Callers bring their own colours where the theme has none.
namespace engine::panel {

// The root of a piece of interface: a canvas under parent (a root of the scene when null) that scales the
// reference phone's units with the screen and takes touches.
GameObject& CanvasRoot(std::string name, Transform* parent, RenderMode mode, int sortingOrder = 0);
// The scene's event system, made when there is none (buttons need one).
void EnsureEventSystem();

// An interface object under parent (local pose kept). anchor is a point of the parent's rectangle and also
// the object's pivot, so position is the offset from that point: (0, 1) with (24, -24) sits 24 units in from
// the top left.
GameObject& Node(std::string name, Transform* parent, glm::vec2 size = {100.0f, 100.0f},
                 glm::vec2 position = {0.0f, 0.0f}, glm::vec2 anchor = {0.5f, 0.5f});
// The parent's whole rectangle, less an inset on every side.
GameObject& Stretched(std::string name, Transform* parent, float inset = 0.0f);

// A rounded rectangle of a colour; a radius of half the height makes a pill, of half the size a disc.
Image& RoundedImage(GameObject& object, const Color& color, float radius = kCornerRadius);
// The soft shadow under a raised face: its colour, how far it falls, how soft it is (in sprite pixels).
struct DropShadow {
  Color color;
  glm::vec2 offset{0.0f, -10.0f};
  int blur = kShadowBlur;
};
// A rounded face over its soft shadow, on an object with no image of its own: its first two children are
// "Shadow" and the face, named faceName (children added later draw over both). The face is returned.
Image& ShadowedFace(GameObject& object, const Color& color, float radius, const DropShadow& shadow,
                    std::string faceName = "Face");
// A card of the theme's panel colour and shadow, of the given size (its face is named "Background").
GameObject& Card(std::string name, Transform* parent, glm::vec2 size, glm::vec2 position = {});
// A picture that keeps its aspect in the object's rectangle.
Image& Icon(GameObject& object, SpritePtr sprite);

// A text in a box placed as Node places it; it takes no touches.
Text& Label(Transform* parent, std::string name, std::string text, int fontSize, const Color& color,
            glm::vec2 size, glm::vec2 position = {}, TextAnchor alignment = TextAnchor::MiddleCenter,
            bool bold = false, glm::vec2 anchor = {0.5f, 0.5f});
// Lets a label's text shrink, down to half its size, to stay in its box (a longer word in another language).
Text& ShrinkToFit(Text& label);

enum class ButtonKind { Primary, Secondary, Link };
// A button of kind with nothing on it yet: a pill in the theme's colour, or for a link a clear area that
// takes touches. The caller puts its label on it.
Button& BlankButton(Transform* parent, std::string name, ButtonKind kind, glm::vec2 size,
                    glm::vec2 position = {});
// The theme's colour for the label of a button of kind.
Color LabelColor(ButtonKind kind);
// A button with a centred label (the label object is named "Text"), bold on a primary one.
Button& MakeButton(Transform* parent, std::string name, std::string label, ButtonKind kind, glm::vec2 size,
                   glm::vec2 position = {});

}  // namespace engine::panel
