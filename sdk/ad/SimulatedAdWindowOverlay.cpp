/*
 * Puts a simulated ad on screen and runs it until it is closed. Present hands the ad to the
 * headless presenter when there is no window; otherwise BuildPanel creates the canvas, labels and
 * close button and gives the view, the time and the callback to a SimulatedAdPanel. From then on
 * Update counts the time down and Refresh writes the label. The button and a splash that has run
 * out both end in Close, where done_ makes sure the callback runs at most once.
 */
#include "sdk/ad/SimulatedAdWindowOverlay.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace VexoGames::ad {
namespace {

engine::RectTransform& Child(engine::GameObject& parent, const char* name) {
  auto& child = engine::GameObject::Create(name);
  child.transform().SetParent(&parent.transform(), false);
  return child.AddComponent<engine::RectTransform>();
}

engine::Text& Label(engine::GameObject& parent, const char* name, int size, glm::vec2 anchor, glm::vec2 box) {
  auto& rect = Child(parent, name);
  rect.SetAnchors(anchor, anchor);
  rect.SetSizeDelta(box);
  auto& text = rect.gameObject().AddComponent<engine::Text>();
  text.fontSize = size;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.color = engine::Colors::white;
  // Labels let touches through, so the "X" on top of the close button does not take the press from
  // it.
  text.raycastTarget = false;
  return text;
}

}  // namespace

void SimulatedAdPanel::Update() {
  if (done_) return;
  // Unscaled time keeps the countdown running even when the game has slowed or stopped its own
  // time.
  remaining -= engine::Time::unscaledDeltaTime();
  // Returns without Refresh, because Close has just destroyed the object that holds the label.
  if (remaining <= 0 && view.kind == "Splash") return Close();
  Refresh();
}

void SimulatedAdPanel::Refresh() {
  if (!countdown) return;
  // Rounds up, so 4.2 s left shows 5 and 0.3 s shows 1; a 0 is not shown while time is left.
  const int seconds = static_cast<int>(std::ceil(std::max(remaining, 0.0)));
  if (remaining > 0)
    countdown->text = view.rewarded ? fmt::format("Reward in {0} s", seconds) : fmt::format("{0} s", seconds);
  else
    countdown->text = view.rewarded ? "Reward earned: close the ad" : "Close the ad";
}

void SimulatedAdPanel::Close() {
  if (done_) return;
  done_ = true;
  const bool watched = remaining <= 0;
  // The callback moves into a local before the object is destroyed, so the call below does not
  // depend on a member of this panel.
  auto callback = std::move(closed);
  engine::Destroy(gameObject());
  if (callback) callback(watched);
}

bool WindowAdOverlay::HasWindow() {
  // Current() is asked only once an engine is known to exist.
  if (!engine::Engine::HasCurrent()) return false;
  const auto* render = engine::Engine::Current().GetModule<engine::RenderModule>();
  return render && render->backend();
}

SimulatedAdPanel& WindowAdOverlay::BuildPanel(const SimulatedAdView& view, std::function<void(bool)> closed) {
  auto& root = engine::GameObject::Create("SimulatedAd");
  // The ad outlives a scene change, so its callback is not lost with the scene.
  engine::DontDestroyOnLoad(root);
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingOrder = 32000;  // above every panel of the game
  auto& scaler = root.AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {1080.0f, 1920.0f};
  scaler.matchWidthOrHeight = 0.5f;
  root.AddComponent<engine::GraphicRaycaster>();
  // The close button needs an event system to get clicks; one is added only when the scene has
  // none.
  if (!engine::EventSystem::current())
    engine::GameObject::Create("EventSystem").AddComponent<engine::EventSystem>();

  auto& backdrop = Child(root, "Backdrop");
  backdrop.Stretch();
  backdrop.gameObject().AddComponent<engine::Image>().color = engine::ColorFromHex(0x101820F0, true);

  Label(root, "Kind", 64, {0.5f, 0.6f}, {1000, 120}).text = fmt::format("Simulated {0}", view.kind);
  Label(root, "Network", 36, {0.5f, 0.53f}, {1000, 80}).text =
      fmt::format("{0} {1}", view.network, view.codeID);
  auto& countdown = Label(root, "Countdown", 48, {0.5f, 0.42f}, {1000, 100});

  auto& close = Child(root, "Close");
  close.SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
  // Anchor and pivot share the corner (1, 1), so the offset below runs from the canvas corner to
  // the same corner of the button.
  close.SetPivot({1.0f, 1.0f});
  close.SetAnchoredPosition({-40.0f, -60.0f});
  close.SetSizeDelta({120.0f, 120.0f});
  auto& closeImage = close.gameObject().AddComponent<engine::Image>();
  closeImage.color = engine::ColorFromHex(0x444C55);
  auto& button = close.gameObject().AddComponent<engine::Button>();
  button.SetTargetGraphic(&closeImage);
  Label(close.gameObject(), "X", 56, {0.5f, 0.5f}, {120, 120}).text = std::string(1, 'X');

  auto& panel = root.AddComponent<SimulatedAdPanel>();
  panel.view = view;
  panel.remaining = view.seconds;
  panel.closed = std::move(closed);
  panel.countdown = &countdown;
  panel.closeButton = &button;
  // The listener keeps a Ref and tests it, so a click that arrives after the panel is gone does
  // nothing.
  engine::Ref<SimulatedAdPanel> self(&panel);
  button.onClick.AddListener([self] {
    if (self) self->Close();
  });
  return panel;
}

void WindowAdOverlay::Present(const SimulatedAdView& view, std::function<void(bool watchedToEnd)> closed) {
  if (!HasWindow()) return HeadlessAdOverlay().Present(view, std::move(closed));
  BuildPanel(view, std::move(closed));
}

}  // namespace VexoGames::ad
