#include "sdk/uiframework/PanelStyle.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/ProceduralArt.h"
#include "engine/ui/EventSystem.h"
#include "sdk/uiframework/RedPacketCanvasFix.h"

namespace vexo::uiframework::style {
engine::GameObject& Node(std::string name, engine::Transform* parent, glm::vec2 size, glm::vec2 position) {
  engine::GameObject& object = engine::GameObject::Create(std::move(name));
  auto& rect = object.AddComponent<engine::RectTransform>();
  if (parent) object.transform().SetParent(parent, false);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return object;
}

engine::GameObject& Stretched(std::string name, engine::Transform* parent) {
  engine::GameObject& object = Node(std::move(name), parent);
  object.GetComponent<engine::RectTransform>()->Stretch();
  return object;
}

engine::GameObject& WindowRoot(std::string name, engine::Transform* parent) {
  engine::GameObject& root = engine::GameObject::Create(std::move(name));
  if (parent) root.transform().SetParent(parent, false);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.renderMode = engine::RenderMode::ScreenSpaceCamera;
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = kReferenceResolution;
  root.AddComponent<vexo::cashRedPacket::RedPacketCanvasFix>();
  root.AddComponent<engine::GraphicRaycaster>();
  return root;
}

engine::Image& RoundedImage(engine::GameObject& object, const engine::Color& color, float radius) {
  auto& image = object.AddComponent<engine::Image>();
  image.sprite = engine::ProceduralArt::RoundedRectSprite(static_cast<int>(radius * kSpriteScale));
  image.type = engine::ImageType::Sliced;
  image.pixelsPerUnitMultiplier = kSpriteScale;
  image.color = color;
  return image;
}

engine::GameObject& Panel(std::string name, engine::Transform* parent, glm::vec2 size, glm::vec2 position) {
  // The shadow sits behind the panel: a sibling placed first, under a common holder.
  engine::GameObject& holder = Node(name, parent, size, position);
  engine::GameObject& shadow = Node("Shadow", &holder.transform());
  auto* shadowRect = shadow.GetComponent<engine::RectTransform>();
  shadowRect->Stretch();
  // The glow sprite's rounded shape is inset by blur + 1 pixels; grow the rectangle by as much.
  const float inset = (kShadowBlur + 1) / kSpriteScale;
  shadowRect->SetOffsetMin({-inset, -inset - 10.0f});
  shadowRect->SetOffsetMax({inset, inset - 10.0f});
  auto& shadowImage = shadow.AddComponent<engine::Image>();
  shadowImage.sprite =
      engine::ProceduralArt::SoftShadowSprite(static_cast<int>(kCornerRadius * kSpriteScale), kShadowBlur);
  shadowImage.type = engine::ImageType::Sliced;
  shadowImage.pixelsPerUnitMultiplier = kSpriteScale;
  shadowImage.color = kShadow;
  shadowImage.raycastTarget = false;

  engine::GameObject& face = Stretched("Background", &holder.transform());
  RoundedImage(face, kPanel);
  return holder;
}

engine::Text& Label(engine::Transform* parent, std::string name, std::string text, int fontSize,
                    const engine::Color& color, glm::vec2 size, glm::vec2 position,
                    engine::TextAnchor alignment, bool bold) {
  engine::GameObject& object = Node(std::move(name), parent, size, position);
  auto& label = object.AddComponent<engine::Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  label.fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
  label.raycastTarget = false;
  return label;
}

engine::Button& MakeButton(engine::Transform* parent, std::string name, std::string label, ButtonKind kind,
                           glm::vec2 size, glm::vec2 position) {
  engine::GameObject& object = Node(std::move(name), parent, size, position);
  engine::Graphic* target = nullptr;
  engine::Color textColor = engine::Colors::white;
  switch (kind) {
    case ButtonKind::Primary:
      target = &RoundedImage(object, kPrimary, std::min(size.y * 0.5f, 44.0f));
      break;
    case ButtonKind::Secondary:
      target = &RoundedImage(object, kSecondary, std::min(size.y * 0.5f, 44.0f));
      textColor = kSecondaryText;
      break;
    case ButtonKind::Link: {
      // Invisible but hit-testable: the label is the button.
      auto& hit = object.AddComponent<engine::Image>();
      hit.color = engine::Colors::clear;
      target = &hit;
      textColor = kLink;
      break;
    }
  }
  const int fontSize = kind == ButtonKind::Link ? 28 : 32;
  Label(&object.transform(), "Text", std::move(label), fontSize, textColor, size, {},
        engine::TextAnchor::MiddleCenter, kind == ButtonKind::Primary);
  auto& button = object.AddComponent<engine::Button>();
  button.SetTargetGraphic(target);
  return button;
}

void EnsureEventSystem() {
  if (engine::EventSystem::current()) return;
  engine::GameObject& object = engine::GameObject::Create("EventSystem");
  engine::DontDestroyOnLoad(object);
  object.AddComponent<engine::EventSystem>();
}

}  // namespace vexo::uiframework::style
