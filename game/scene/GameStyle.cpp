/*
 * Builds the display's tiles, labels, numbers and buttons from the shared panel widgets, adding
 * its own shadow, outline and sizes. Both buttons follow one path: a node, a tile on it, then the
 * label or icon, and last the Button component, which is given the tile's face as its target
 * graphic. The tile must come before the content, since later children draw on top.
 */
#include "game/scene/GameStyle.h"

#include <algorithm>

#include "game/screens/Translation.h"

namespace GameStyle {
namespace {

// The display's tiles cast a shorter, softer shadow than the panels' cards.
constexpr int kTileShadowBlur = 16;

}  // namespace

engine::Image& Tile(engine::GameObject& object, const engine::Color& color, float radius,
                    glm::vec2 shadowOffset) {
  return ShadowedFace(object, color, radius,
                      {.color = kShadow, .offset = shadowOffset, .blur = kTileShadowBlur});
}

engine::Text& Label(engine::Transform* parent, std::string name, std::string text, int fontSize,
                    const engine::Color& color, glm::vec2 size, glm::vec2 position,
                    engine::TextAnchor alignment, bool bold, glm::vec2 anchor) {
  engine::Text& label = engine::panel::Label(parent, std::move(name), std::move(text), fontSize, color, size,
                                             position, alignment, bold, anchor);
  // Keeps the text on one line, leaving it to ShrinkToFit to make a long translation fit the box.
  label.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  return Translation::TranslateWidget(ShrinkToFit(label));
}

engine::Text& Number(engine::Transform* parent, std::string name, int fontSize, glm::vec2 size,
                     glm::vec2 position, engine::TextAnchor alignment, glm::vec2 anchor) {
  // Goes through Label, so the starting "0" is handed to the translation as well; callers set the
  // real number later.
  engine::Text& label = Label(parent, std::move(name), "0", fontSize, engine::Colors::white, size, position,
                              alignment, true, anchor);
  auto& outline = label.gameObject().AddComponent<engine::Outline>();
  outline.effectColor = kOutline;
  // The outline grows with the digits within limits: size 54 gives 3.375, size 88 would give 5.5
  // and is held at 4, and sizes below 24 get 1.5.
  const float width = std::clamp(fontSize / 16.0f, 1.5f, 4.0f);
  outline.effectDistance = {width, -width};
  return label;
}

engine::Button& TextButton(engine::Transform* parent, std::string name, std::string label,
                           const engine::Color& color, glm::vec2 size, glm::vec2 position) {
  engine::GameObject& object = Node(std::move(name), parent, size, position);
  // Half the height as radius makes the ends round. A button 68 high gets radius 34 and a label of
  // size 28, as 28.56 is cut to a whole number.
  engine::Image& face = Tile(object, color, size.y * 0.5f, {0.0f, -5.0f});
  Label(&object.transform(), "Text", std::move(label), static_cast<int>(size.y * 0.42f),
        engine::Colors::white, size, {}, engine::TextAnchor::MiddleCenter, true);
  auto& button = object.AddComponent<engine::Button>();
  // The object has no image of its own, so the button has to be told which graphic to act on.
  button.SetTargetGraphic(&face);
  return button;
}

engine::Button& RoundIconButton(engine::Transform* parent, std::string name, engine::SpritePtr icon,
                                const engine::Color& color, float diameter, glm::vec2 position,
                                glm::vec2 anchor) {
  engine::GameObject& object = Node(std::move(name), parent, glm::vec2(diameter), position, anchor);
  engine::Image& face = Tile(object, color, diameter * 0.5f, {0.0f, -5.0f});
  // The inset is taken from each side: at diameter 84 it is about 13.4, leaving an icon about 57
  // wide.
  engine::GameObject& picture = Stretched("Icon", &object.transform(), diameter * 0.16f);
  // The picture takes no pointer hits, so they reach the face beneath it.
  Icon(picture, std::move(icon)).raycastTarget = false;
  auto& button = object.AddComponent<engine::Button>();
  button.SetTargetGraphic(&face);
  return button;
}

}  // namespace GameStyle
