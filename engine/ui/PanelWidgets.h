#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelTheme.h"

// The building blocks of pop-up panels in the current panel theme (PanelTheme.h), for the game's panels and
// the SDK's windows alike.
namespace engine::panel {

// An interface object under parent (local pose kept), with a rectangle centred in the parent's.
GameObject& Node(std::string name, Transform* parent, glm::vec2 size = {100.0f, 100.0f},
                 glm::vec2 position = {0.0f, 0.0f});
// Anchored on the parent's corners with no offsets.
GameObject& Stretched(std::string name, Transform* parent);
Image& RoundedImage(GameObject& object, const Color& color, float radius = kCornerRadius);
// A rounded card of the given size with its soft shadow, as one object (the shadow is its first child).
GameObject& Card(std::string name, Transform* parent, glm::vec2 size, glm::vec2 position = {});
// A text in a box placed as Node places it; it takes no touches.
Text& Label(Transform* parent, std::string name, std::string text, int fontSize, const Color& color,
            glm::vec2 size, glm::vec2 position = {}, TextAnchor alignment = TextAnchor::MiddleCenter,
            bool bold = false);

}  // namespace engine::panel
