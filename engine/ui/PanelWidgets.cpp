/*
 * Builds pop-up panels out of game objects: a canvas root, then nodes placed by anchor, then
 * images, labels and buttons on them. Node is the base that the cards, labels and buttons go
 * through, and the sliced rounded faces share one sprite scale. Sibling order decides what covers
 * what, so backgrounds are created before content. Theme colours are copied into the graphics as
 * they are built, so a host sets its theme first; later changes do not recolour existing panels.
 */
#include "engine/ui/PanelWidgets.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/render/ProceduralArt.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::panel {

GameObject& CanvasRoot(std::string name, Transform* parent, RenderMode mode, int sortingOrder) {
  GameObject& root = GameObject::Create(std::move(name));
  if (parent) root.transform().SetParent(parent, false);
  auto& canvas = root.AddComponent<Canvas>();
  canvas.renderMode = mode;
  canvas.sortingOrder = sortingOrder;
  auto& scaler = root.AddComponent<CanvasScaler>();
  scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = kReferenceResolution;
  // The event system skips graphics whose canvas has no enabled raycaster, so without this the
  // buttons below would get no presses.
  root.AddComponent<GraphicRaycaster>();
  return root;
}

void EnsureEventSystem() {
  if (EventSystem::current()) return;
  GameObject& object = GameObject::Create("EventSystem");
  DontDestroyOnLoad(object);
  object.AddComponent<EventSystem>();
}

GameObject& Node(std::string name, Transform* parent, glm::vec2 size, glm::vec2 position, glm::vec2 anchor) {
  GameObject& object = GameObject::Create(std::move(name));
  auto& rect = object.AddComponent<RectTransform>();
  if (parent) object.transform().SetParent(parent, false);
  // One point serves as both anchors and pivot, so the element's own corner or centre is measured
  // from the same point of its parent. With anchor (0, 1) and position (20, -20), its top left
  // corner lies 20 right of and 20 below the parent's.
  rect.SetAnchors(anchor, anchor);
  rect.SetPivot(anchor);
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return object;
}

GameObject& Stretched(std::string name, Transform* parent, float inset) {
  GameObject& object = Node(std::move(name), parent);
  auto* rect = object.GetComponent<RectTransform>();
  rect->Stretch();
  rect->SetOffsetMin(glm::vec2(inset));
  rect->SetOffsetMax(glm::vec2(-inset));
  return object;
}

Image& RoundedImage(GameObject& object, const Color& color, float radius) {
  auto& image = object.AddComponent<Image>();
  image.sprite = ProceduralArt::RoundedRectSprite(static_cast<int>(radius * kSpriteScale));
  image.type = ImageType::Sliced;
  // This undoes the enlargement made for the sprite: a radius of 28 asks for 56 sprite pixels, and
  // at 100 pixels per unit the multiplier brings them back to 28 units.
  image.pixelsPerUnitMultiplier = kSpriteScale;
  image.color = color;
  return image;
}

Image& ShadowedFace(GameObject& object, const Color& color, float radius, const DropShadow& shadow,
                    std::string faceName) {
  // The shadow must be created before the face, since later siblings draw on top. For the same
  // reason, call this before adding content to the object, or the face would cover it.
  GameObject& under = Stretched("Shadow", &object.transform());
  auto* rect = under.GetComponent<RectTransform>();
  // The glow sprite's rounded shape is inset by blur + 1 pixels; grow the rectangle by as much.
  const float inset = (shadow.blur + 1) / kSpriteScale;
  // Both corners move by the same offset, so the shadow shifts without changing size. A blur of 20
  // gives 10.5 units of growth on each side.
  rect->SetOffsetMin(glm::vec2(-inset) + shadow.offset);
  rect->SetOffsetMax(glm::vec2(inset) + shadow.offset);
  auto& image = under.AddComponent<Image>();
  image.sprite = ProceduralArt::SoftShadowSprite(static_cast<int>(radius * kSpriteScale), shadow.blur);
  image.type = ImageType::Sliced;
  image.pixelsPerUnitMultiplier = kSpriteScale;
  image.color = shadow.color;
  // The glow reaches past the face, and touches there should not count as hits on the panel.
  image.raycastTarget = false;
  return RoundedImage(Stretched(std::move(faceName), &object.transform()), color, radius);
}

GameObject& Card(std::string name, Transform* parent, glm::vec2 size, glm::vec2 position) {
  GameObject& card = Node(std::move(name), parent, size, position);
  ShadowedFace(card, Theme().panel, kCornerRadius, {.color = Theme().shadow}, "Background");
  return card;
}

Image& Icon(GameObject& object, SpritePtr sprite) {
  auto& image = object.AddComponent<Image>();
  image.sprite = std::move(sprite);
  image.preserveAspect = true;
  return image;
}

Text& Label(Transform* parent, std::string name, std::string text, int fontSize, const Color& color,
            glm::vec2 size, glm::vec2 position, TextAnchor alignment, bool bold, glm::vec2 anchor) {
  GameObject& object = Node(std::move(name), parent, size, position, anchor);
  auto& label = object.AddComponent<Text>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  label.alignment = alignment;
  label.fontStyle = bold ? FontStyle::Bold : FontStyle::Normal;
  // Text lets touches through to what lies beneath it, such as the face of its button.
  label.raycastTarget = false;
  return label;
}

Text& ShrinkToFit(Text& label) {
  label.resizeTextForBestFit = true;
  // The bounds come from the current fontSize, so set that first: 32 may shrink to 16, while 14
  // stops at 10.
  label.resizeTextMinSize = std::max(10, label.fontSize / 2);
  label.resizeTextMaxSize = label.fontSize;
  return label;
}

Button& BlankButton(Transform* parent, std::string name, ButtonKind kind, glm::vec2 size,
                    glm::vec2 position) {
  GameObject& object = Node(std::move(name), parent, size, position);
  Graphic* target = nullptr;
  if (kind == ButtonKind::Link) {
    // Invisible but hit-testable: the label is the button.
    auto& hit = object.AddComponent<Image>();
    hit.color = Colors::clear;
    target = &hit;
  } else {
    const Color& face = kind == ButtonKind::Primary ? Theme().primary : Theme().secondary;
    // Half the height gives fully round ends up to a height of 88; taller buttons keep a radius of
    // 44.
    target = &RoundedImage(object, face, std::min(size.y * 0.5f, 44.0f));
  }
  auto& button = object.AddComponent<Button>();
  button.SetTargetGraphic(target);
  return button;
}

Color LabelColor(ButtonKind kind) {
  switch (kind) {
    case ButtonKind::Primary:
      return Colors::white;
    case ButtonKind::Secondary:
      return Theme().secondaryText;
    case ButtonKind::Link:
      return Theme().link;
  }
  return Colors::white;
}

Button& MakeButton(Transform* parent, std::string name, std::string label, ButtonKind kind, glm::vec2 size,
                   glm::vec2 position) {
  Button& button = BlankButton(parent, std::move(name), kind, size, position);
  Label(&button.transform(), "Text", std::move(label), kind == ButtonKind::Link ? 28 : 32, LabelColor(kind),
        size, {}, TextAnchor::MiddleCenter, kind == ButtonKind::Primary);
  return button;
}

}  // namespace engine::panel
