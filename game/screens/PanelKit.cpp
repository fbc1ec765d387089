#include "game/screens/PanelKit.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "game/scene/GameArt.h"
#include "game/screens/Translation.h"

namespace PanelKit {
namespace {

int opened = 0;
bool building = false;

std::size_t codePoints(std::string_view text) {
  std::size_t n = 0;
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Matches the width of a portrait screen and the height of a landscape one, so a panel always fits.
class ScreenFit : public engine::Component {
 public:
  void LateUpdate() override {
    if (auto* scaler = gameObject().GetComponent<engine::CanvasScaler>())
      scaler->matchWidthOrHeight = engine::Screen::width() > engine::Screen::height() ? 1.0f : 0.0f;
  }
};

}  // namespace

engine::GameObject& PanelCanvas() {
  if (engine::GameObject* found = engine::GameObject::Find("PanelCanvas")) return *found;
  if (!engine::EventSystem::current())
    engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();
  engine::GameObject& root = engine::GameObject::Create("PanelCanvas");
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingOrder = 10;  // over the heads-up display
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = kReferenceResolution;
  root.AddComponent<ScreenFit>().LateUpdate();
  root.AddComponent<engine::GraphicRaycaster>();
  return root;
}

engine::GameObject& WindowRoot(std::string name, bool blocking, float dim) {
  engine::GameObject& root = Stretched(std::move(name), &PanelCanvas().transform());
  engine::GameObject& dimmer = Stretched("Dim", &root.transform());
  auto& image = dimmer.AddComponent<engine::Image>();
  image.color = {kDim.r, kDim.g, kDim.b, dim};
  image.raycastTarget = blocking;
  return root;
}

engine::Text& Label(engine::Transform* parent, std::string name, std::string text, int fontSize,
                    const engine::Color& color, glm::vec2 size, glm::vec2 position, bool bold) {
  engine::Text& label = engine::panel::Label(parent, std::move(name), std::move(text), fontSize, color, size,
                                             position, engine::TextAnchor::MiddleCenter, bold);
  label.resizeTextForBestFit = true;
  label.resizeTextMinSize = std::max(10, fontSize / 2);
  label.resizeTextMaxSize = fontSize;
  Translation::TranslateWidget(label);
  return label;
}

engine::Button& MakeButton(engine::Transform* parent, std::string name, std::string label, ButtonKind kind,
                           glm::vec2 size, glm::vec2 position) {
  engine::GameObject& object = Node(std::move(name), parent, size, position);
  const bool primary = kind == ButtonKind::Primary;
  engine::Graphic& target =
      RoundedImage(object, primary ? kPrimary : kSecondary, std::min(size.y * 0.5f, 44.0f));
  // A lone symbol (the close ×) is a picture more than a word: as large as the button lets it be, in ink.
  if (codePoints(label) == 1) {
    Label(&object.transform(), "Text", std::move(label), static_cast<int>(size.y * 0.7f),
          primary ? engine::Colors::white : kTitle, size, {}, true);
  } else {
    Label(&object.transform(), "Text", std::move(label), 32, primary ? engine::Colors::white : kSecondaryText,
          size - glm::vec2(16.0f, 8.0f), {}, primary);
  }
  auto& button = object.AddComponent<engine::Button>();
  button.SetTargetGraphic(&target);
  return button;
}

engine::Image& Icon(engine::Transform* parent, std::string name, std::string_view icon, glm::vec2 size,
                    glm::vec2 position) {
  engine::GameObject& object = Node(std::move(name), parent, size, position);
  auto& image = object.AddComponent<engine::Image>();
  image.sprite = GameArt::IconSprite(icon);
  image.preserveAspect = true;
  image.raycastTarget = false;
  return image;
}

void PopIn(engine::Transform& t) {
  engine::Tweens::Scale(t, glm::vec3(1.0f), kPopSeconds)->SetEase(engine::Ease::OutBack);
}

void PopOut(engine::Transform& t) {
  engine::Tweens::Scale(t, glm::vec3(0.0f), kPopSeconds)->SetEase(engine::Ease::InBack);
}

int OpenedCount() {
  return opened;
}

void CountOpened() {
  if (building) return;
  ++opened;
  openedOrClosed().Invoke(true);
}

void CountClosing() {
  openedOrClosed().Invoke(false);
}

engine::Event<bool>& openedOrClosed() {
  static engine::Event<bool> event;
  return event;
}

BuildScope::BuildScope() {
  building = true;
}

BuildScope::~BuildScope() {
  building = false;
}

}  // namespace PanelKit
