#include "engine/ui/PanelWidgets.h"

#include "engine/render/ProceduralArt.h"
#include "engine/ui/RectTransform.h"

namespace engine::panel {

GameObject& Node(std::string name, Transform* parent, glm::vec2 size, glm::vec2 position) {
  GameObject& object = GameObject::Create(std::move(name));
  auto& rect = object.AddComponent<RectTransform>();
  if (parent) object.transform().SetParent(parent, false);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return object;
}

GameObject& Stretched(std::string name, Transform* parent) {
  GameObject& object = Node(std::move(name), parent);
  object.GetComponent<RectTransform>()->Stretch();
  return object;
}

Image& RoundedImage(GameObject& object, const Color& color, float radius) {
  auto& image = object.AddComponent<Image>();
  image.sprite = ProceduralArt::RoundedRectSprite(static_cast<int>(radius * kSpriteScale));
  image.type = ImageType::Sliced;
  image.pixelsPerUnitMultiplier = kSpriteScale;
  image.color = color;
  return image;
}

GameObject& Card(std::string name, Transform* parent, glm::vec2 size, glm::vec2 position) {
  // The shadow sits behind the card: a sibling placed first, under a common holder.
  GameObject& holder = Node(std::move(name), parent, size, position);
  GameObject& shadow = Node("Shadow", &holder.transform());
  auto* shadowRect = shadow.GetComponent<RectTransform>();
  shadowRect->Stretch();
  // The glow sprite's rounded shape is inset by blur + 1 pixels; grow the rectangle by as much.
  const float inset = (kShadowBlur + 1) / kSpriteScale;
  shadowRect->SetOffsetMin({-inset, -inset - 10.0f});
  shadowRect->SetOffsetMax({inset, inset - 10.0f});
  auto& shadowImage = shadow.AddComponent<Image>();
  shadowImage.sprite =
      ProceduralArt::SoftShadowSprite(static_cast<int>(kCornerRadius * kSpriteScale), kShadowBlur);
  shadowImage.type = ImageType::Sliced;
  shadowImage.pixelsPerUnitMultiplier = kSpriteScale;
  shadowImage.color = Theme().shadow;
  shadowImage.raycastTarget = false;
  RoundedImage(Stretched("Background", &holder.transform()), Theme().panel);
  return holder;
}

Text& Label(Transform* parent, std::string name, std::string text, int fontSize, const Color& color,
            glm::vec2 size, glm::vec2 position, TextAnchor alignment, bool bold) {
  GameObject& object = Node(std::move(name), parent, size, position);
  auto& label = object.AddComponent<Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  label.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  label.raycastTarget = false;
  return label;
}

}  // namespace engine::panel
