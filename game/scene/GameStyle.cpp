#include "game/scene/GameStyle.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/ProceduralArt.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/Translation.h"

namespace GameStyle {
namespace {

// Sprites are drawn at twice the resolution they cover, so corners stay smooth on dense screens.
constexpr float kSpriteScale = 2.0f;
constexpr int kShadowBlur = 16;

}  // namespace

float CanvasFit::MatchFor(int screenWidth, int screenHeight) {
  if (screenWidth <= 0 || screenHeight <= 0) return 0.0f;
  return static_cast<float>(screenHeight) / static_cast<float>(screenWidth) < 1.35f ? 1.0f : 0.0f;
}

void CanvasFit::Update() {
  if (auto* scaler = GetComponent<engine::CanvasScaler>())
    scaler->matchWidthOrHeight = MatchFor(engine::Screen::width(), engine::Screen::height());
}

engine::GameObject& Node(std::string name, engine::Transform* parent, glm::vec2 size, glm::vec2 position,
                         glm::vec2 anchor) {
  engine::GameObject& object = engine::GameObject::Create(std::move(name));
  auto& rect = object.AddComponent<engine::RectTransform>();
  if (parent) object.transform().SetParent(parent, false);
  rect.SetAnchors(anchor, anchor);
  rect.SetPivot(anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return object;
}

engine::GameObject& Stretched(std::string name, engine::Transform* parent, float inset) {
  engine::GameObject& object = Node(std::move(name), parent, {0.0f, 0.0f});
  auto* rect = object.GetComponent<engine::RectTransform>();
  rect->Stretch();
  rect->SetOffsetMin(glm::vec2(inset));
  rect->SetOffsetMax(glm::vec2(-inset));
  return object;
}

engine::GameObject& CanvasRoot(std::string name, int sortingOrder) {
  engine::GameObject& root = engine::GameObject::Create(std::move(name));
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::RenderMode::ScreenSpaceOverlay;
  canvas.sortingOrder = sortingOrder;
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = kReferenceResolution;
  root.AddComponent<CanvasFit>();
  root.AddComponent<engine::GraphicRaycaster>();
  return root;
}

engine::Image& Rounded(engine::GameObject& object, const engine::Color& color, float radius) {
  auto& image = object.AddComponent<engine::Image>();
  image.sprite = engine::ProceduralArt::RoundedRectSprite(static_cast<int>(radius * kSpriteScale));
  image.type = engine::ImageType::Sliced;
  image.pixelsPerUnitMultiplier = kSpriteScale;
  image.color = color;
  return image;
}

engine::Image& Tile(engine::GameObject& object, const engine::Color& color, float radius,
                    glm::vec2 shadowOffset) {
  engine::GameObject& shadow = Stretched("Shadow", &object.transform());
  auto* rect = shadow.GetComponent<engine::RectTransform>();
  // The glow sprite's rounded shape is inset by blur + 1 pixels; grow the rectangle by as much.
  const float inset = (kShadowBlur + 1) / kSpriteScale;
  rect->SetOffsetMin(glm::vec2(-inset) + shadowOffset);
  rect->SetOffsetMax(glm::vec2(inset) + shadowOffset);
  auto& image = shadow.AddComponent<engine::Image>();
  image.sprite =
      engine::ProceduralArt::SoftShadowSprite(static_cast<int>(radius * kSpriteScale), kShadowBlur);
  image.type = engine::ImageType::Sliced;
  image.pixelsPerUnitMultiplier = kSpriteScale;
  image.color = kShadow;
  image.raycastTarget = false;
  engine::GameObject& face = Stretched("Face", &object.transform());
  return Rounded(face, color, radius);
}

engine::Image& Icon(engine::GameObject& object, engine::SpritePtr sprite) {
  auto& image = object.AddComponent<engine::Image>();
  image.sprite = std::move(sprite);
  image.preserveAspect = true;
  return image;
}

engine::Text& Label(engine::Transform* parent, std::string name, std::string text, int fontSize,
                    const engine::Color& color, glm::vec2 size, glm::vec2 position,
                    engine::TextAnchor alignment, bool bold, glm::vec2 anchor) {
  engine::GameObject& object = Node(std::move(name), parent, size, position, anchor);
  auto& label = object.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  label.fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
  label.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  // A longer word in another language shrinks to its box rather than running out of it.
  label.resizeTextForBestFit = true;
  label.resizeTextMinSize = std::max(10, fontSize / 2);
  label.resizeTextMaxSize = fontSize;
  label.raycastTarget = false;
  Translation::TranslateWidget(label);
  return label;
}

engine::Text& Number(engine::Transform* parent, std::string name, int fontSize, glm::vec2 size,
                     glm::vec2 position, engine::TextAnchor alignment, glm::vec2 anchor) {
  engine::Text& label = Label(parent, std::move(name), "0", fontSize, engine::Colors::white, size, position,
                              alignment, true, anchor);
  auto& outline = label.gameObject().AddComponent<engine::Outline>();
  outline.effectColor = kOutline;
  const float width = std::clamp(fontSize / 16.0f, 1.5f, 4.0f);
  outline.effectDistance = {width, -width};
  return label;
}

engine::Button& TextButton(engine::Transform* parent, std::string name, std::string label,
                           const engine::Color& color, glm::vec2 size, glm::vec2 position) {
  engine::GameObject& object = Node(std::move(name), parent, size, position);
  engine::Image& face = Tile(object, color, size.y * 0.5f, {0.0f, -5.0f});
  Label(&object.transform(), "Text", std::move(label), static_cast<int>(size.y * 0.42f),
        engine::Colors::white, size, {}, engine::TextAnchor::MiddleCenter, true);
  auto& button = object.AddComponent<engine::Button>();
  button.SetTargetGraphic(&face);
  return button;
}

engine::Button& RoundIconButton(engine::Transform* parent, std::string name, engine::SpritePtr icon,
                                const engine::Color& color, float diameter, glm::vec2 position,
                                glm::vec2 anchor) {
  engine::GameObject& object = Node(std::move(name), parent, glm::vec2(diameter), position, anchor);
  engine::Image& face = Tile(object, color, diameter * 0.5f, {0.0f, -5.0f});
  engine::GameObject& picture = Stretched("Icon", &object.transform(), diameter * 0.16f);
  Icon(picture, std::move(icon)).raycastTarget = false;
  auto& button = object.AddComponent<engine::Button>();
  button.SetTargetGraphic(&face);
  return button;
}

void EnsureEventSystem() {
  if (engine::EventSystem::current()) return;
  engine::GameObject& object = engine::GameObject::Create("EventSystem");
  engine::DontDestroyOnLoad(object);
  object.AddComponent<engine::EventSystem>();
}

}  // namespace GameStyle
