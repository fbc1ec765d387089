/*
 * Builds the pieces that the game's windows are made of and keeps the shared record of their
 * opening. Window roots hang under one canvas, made on first use; labels pass through shrinking
 * and translation, and buttons get their captions from the same label builder. Windows report
 * opening and closing here, and listeners hear of both through one shared event.
 */
#include "game/screens/PanelKit.h"

#include "engine/tween/Tween.h"
#include "engine/ui/ScreenFit.h"
#include "game/scene/GameArt.h"
#include "game/screens/Translation.h"

namespace PanelKit {
namespace {

// Only ever rises: a closing raises the event but takes nothing off.
int opened = 0;
// A plain flag, not a depth count, so build scopes must not nest: the end of an inner one would
// clear it for the outer.
bool building = false;

std::size_t codePoints(std::string_view text) {
  std::size_t n = 0;
  // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). The × is two bytes, C3 and
  // 97, and only the first counts, giving 1.
  for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

}  // namespace

engine::GameObject& PanelCanvas() {
  // Looked up by name on each call, so all windows share one canvas and renaming it would lead to
  // a second.
  if (engine::GameObject* found = engine::GameObject::Find("PanelCanvas")) return *found;
  EnsureEventSystem();
  // Over the heads-up display; a screen wider than tall is matched by its height, so a panel always fits.
  engine::GameObject& root = CanvasRoot("PanelCanvas", nullptr, engine::RenderMode::ScreenSpaceOverlay, 10);
  root.AddComponent<ScreenFit>(1.0f);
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
  return Translation::TranslateWidget(
      ShrinkToFit(engine::panel::Label(parent, std::move(name), std::move(text), fontSize, color, size,
                                       position, engine::TextAnchor::MiddleCenter, bold)));
}

engine::Button& PanelButton(engine::Transform* parent, std::string name, std::string label, ButtonKind kind,
                            glm::vec2 size, glm::vec2 position) {
  engine::Button& button = BlankButton(parent, std::move(name), kind, size, position);
  const bool primary = kind == ButtonKind::Primary;
  // A lone symbol (the close ×) is a picture more than a word: as large as the button lets it be, in ink.
  if (codePoints(label) == 1) {
    // The font size follows the button's height: 60 units high gives 42.
    Label(&button.transform(), "Text", std::move(label), static_cast<int>(size.y * 0.7f),
          primary ? engine::Colors::white : kTitle, size, {}, true);
  } else {
    // Words keep a margin of 8 units at each side and 4 above and below: a 200 × 80 button leaves
    // them 184 × 72.
    Label(&button.transform(), "Text", std::move(label), 32, LabelColor(kind), size - glm::vec2(16.0f, 8.0f),
          {}, primary);
  }
  return button;
}

engine::Image& ArtIcon(engine::Transform* parent, std::string name, std::string_view icon, glm::vec2 size,
                       glm::vec2 position) {
  engine::Image& image = Icon(Node(std::move(name), parent, size, position), GameArt::IconSprite(icon));
  image.raycastTarget = false;
  return image;
}

void PopIn(engine::Transform& t) {
  // Sets no starting scale: the tween grows from whatever scale the transform has, such as the 0
  // that PopOut leaves.
  engine::Tweens::Scale(t, glm::vec3(1.0f), kPopSeconds)->SetEase(engine::Ease::OutBack);
}

void PopOut(engine::Transform& t) {
  engine::Tweens::Scale(t, glm::vec3(0.0f), kPopSeconds)->SetEase(engine::Ease::InBack);
}

int OpenedCount() {
  return opened;
}

void CountOpened() {
  // Windows enabled while the scene is being built neither count nor raise the event, so no
  // opening sound is asked for.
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
