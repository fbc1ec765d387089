#include "sdk/uiframework/PanelStyle.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "sdk/uiframework/RedPacketCanvasFix.h"

namespace vexo::uiframework::style {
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

engine::Button& MakeButton(engine::Transform* parent, std::string name, std::string label, ButtonKind kind,
                           glm::vec2 size, glm::vec2 position) {
  engine::GameObject& object = Node(std::move(name), parent, size, position);
  engine::Graphic* target = nullptr;
  engine::Color textColor = engine::Colors::white;
  switch (kind) {
    case ButtonKind::Primary:
      target = &RoundedImage(object, Theme().primary, std::min(size.y * 0.5f, 44.0f));
      break;
    case ButtonKind::Secondary:
      target = &RoundedImage(object, Theme().secondary, std::min(size.y * 0.5f, 44.0f));
      textColor = Theme().secondaryText;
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
