#include "sdk/platform/desktop/DesktopOverlay.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelTheme.h"
#include "engine/ui/PanelWidgets.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenFit.h"

namespace VexoGames::Android {
namespace {

namespace panel = engine::panel;

// Canvas units of the 720 × 1280 reference (a landscape window matches its height).
constexpr float kToastHeight = 84.0f;
constexpr float kToastMaxWidth = 620.0f;
constexpr float kToastPadding = 40.0f;
constexpr float kToastBottom = 150.0f;
constexpr int kToastFontSize = 32;
constexpr glm::vec2 kCardSize{580.0f, 400.0f};
constexpr float kCardInner = 500.0f;
constexpr float kButtonHeight = 80.0f;
constexpr float kButtonGap = 20.0f;
// The theme's title colour, nearly opaque.
engine::Color toastPill() {
  return {panel::Theme().title.r, panel::Theme().title.g, panel::Theme().title.b, 0.92f};
}
const engine::Color kDimmer{0.0f, 0.0f, 0.0f, 0.45f};

bool drawWithoutWindow = false;
engine::Ref<DesktopOverlay> current;

bool WindowRunning() {
  if (!engine::Engine::HasCurrent()) return false;
  if (drawWithoutWindow) return true;
  const auto* render = engine::Engine::Current().GetModule<engine::RenderModule>();
  return render && render->backend();
}

DesktopOverlay& MakeOverlay() {
  engine::GameObject& root = panel::CanvasRoot(
      "DesktopOverlay", nullptr, engine::RenderMode::ScreenSpaceOverlay, DesktopOverlay::kSortingOrder);
  // Landscape windows scale by height, so the card keeps its size against the board.
  root.AddComponent<panel::ScreenFit>(1.0f);
  engine::DontDestroyOnLoad(root);
  // Dialog buttons need an event system; a scene without interface may have none.
  panel::EnsureEventSystem();
  auto& overlay = root.AddComponent<DesktopOverlay>();
  current = &overlay;
  return overlay;
}

DesktopOverlay* OverlayToDraw() {
  if (!WindowRunning()) return nullptr;
  if (DesktopOverlay* overlay = current.get()) return overlay;
  return &MakeOverlay();
}

}  // namespace

void DesktopOverlay::Attach(engine::DesktopBridge& bridge) {
  // The bridge has logged the tip already.
  bridge.toastShown().Add([](const engine::Toast& toast) {
    if (DesktopOverlay* overlay = OverlayToDraw()) overlay->Enqueue(toast);
  });
  bridge.SetDialogPresenter([](engine::NativeDialog dialog) {
    if (DesktopOverlay* overlay = OverlayToDraw()) {
      overlay->Present(std::move(dialog));
      return;
    }
    engine::Debug::Log(fmt::format("Dialog: {0}: {1} [{2}]", dialog.title, dialog.message,
                                   fmt::join(dialog.buttons, " | ")));
    if (dialog.onChoice) dialog.onChoice(-1);
  });
}

DesktopOverlay* DesktopOverlay::Current() {
  return current.get();
}

void DesktopOverlay::SetDrawWithoutWindow(bool on) {
  drawWithoutWindow = on;
}

void DesktopOverlay::Enqueue(engine::Toast toast) {
  toasts_.push_back(std::move(toast));
  if (!toastRoot_) ShowNextToast();
}

void DesktopOverlay::Present(engine::NativeDialog dialog) {
  dialogs_.push_back(std::move(dialog));
  if (!dialogRoot_) ShowNextDialog();
}

float DesktopOverlay::toastAlpha() const {
  return toastGroup_ ? toastGroup_->alpha : 0.0f;
}

void DesktopOverlay::Update() {
  if (!toastRoot_) return;
  // Real time: a paused game (time scale 0) still shows its tips.
  toastAge_ += engine::Time::unscaledDeltaTime();
  if (toastAge_ >= kToastSeconds) {
    HideToast();
    ShowNextToast();
    return;
  }
  const float in = std::min(toastAge_ / kFadeInSeconds, 1.0f);
  const float out = std::min((kToastSeconds - toastAge_) / kFadeOutSeconds, 1.0f);
  toastGroup_->alpha = std::clamp(std::min(in, out), 0.0f, 1.0f);
}

void DesktopOverlay::ShowNextToast() {
  if (toasts_.empty()) return;
  engine::Toast toast = std::move(toasts_.front());
  toasts_.pop_front();
  toastAge_ = 0.0f;

  engine::GameObject& root =
      panel::Node("Toast", &transform(), {kToastMaxWidth, kToastHeight}, {0.0f, kToastBottom}, {0.5f, 0.0f});
  auto* rect = root.GetComponent<engine::RectTransform>();
  auto& group = root.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0f;
  group.blocksRaycasts = false;
  group.interactable = false;
  panel::RoundedImage(root, toastPill(), kToastHeight * 0.5f).raycastTarget = false;

  engine::Text& text = panel::Label(&root.transform(), "Text", std::move(toast.text), kToastFontSize,
                                    engine::Colors::white, {kToastMaxWidth - 2 * kToastPadding, kToastHeight},
                                    {}, engine::TextAnchor::MiddleCenter, false);
  // A tip that fits stays on one line (the measure at the reference scale may be a pixel short of the
  // drawn one); a longer one wraps and shrinks to fit the widest pill instead of spilling out of it.
  const float inner = kToastMaxWidth - 2 * kToastPadding;
  const float measured = text.preferredWidth();
  if (measured <= inner) {
    text.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  } else {
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 16;
    text.resizeTextMaxSize = kToastFontSize;
  }
  const float width = std::clamp(measured + 2 * kToastPadding, 2 * kToastHeight, kToastMaxWidth);
  rect->SetSizeDelta({width, kToastHeight});
  text.rectTransform().SetSizeDelta({width - 2 * kToastPadding, kToastHeight});

  toastRoot_ = &root;
  toastGroup_ = &group;
  toastText_ = &text;
}

void DesktopOverlay::HideToast() {
  if (engine::GameObject* root = toastRoot_.get()) engine::Destroy(*root);
  toastRoot_ = nullptr;
  toastGroup_ = nullptr;
  toastText_ = nullptr;
}

void DesktopOverlay::ShowNextDialog() {
  if (dialogs_.empty()) return;
  shownDialog_ = std::move(dialogs_.front());
  dialogs_.pop_front();

  // A dimmer over the whole screen takes the touches meant for the game behind the card.
  engine::GameObject& root = panel::Stretched("Dialog", &transform());
  root.AddComponent<engine::Image>().color = kDimmer;

  engine::GameObject& card = panel::Card("Card", &root.transform(), kCardSize);

  dialogTitle_ = &panel::Label(&card.transform(), "Title", shownDialog_.title, 36, panel::Theme().title,
                               {kCardInner, 60.0f}, {0, 130}, engine::TextAnchor::MiddleCenter, true);
  engine::Text& message =
      panel::Label(&card.transform(), "Message", shownDialog_.message, 28, panel::Theme().body,
                   {kCardInner, 150.0f}, {0, 20}, engine::TextAnchor::MiddleCenter, false);
  message.resizeTextForBestFit = true;
  message.resizeTextMinSize = 18;
  message.resizeTextMaxSize = 28;
  dialogMessage_ = &message;

  dialogButtons_.clear();
  const int count = static_cast<int>(shownDialog_.buttons.size());
  const float width = count > 0 ? (kCardInner - kButtonGap * static_cast<float>(count - 1)) / count : 0.0f;
  for (int i = 0; i < count; ++i) {
    const float x = -kCardInner * 0.5f + width * 0.5f + static_cast<float>(i) * (width + kButtonGap);
    // The first button is the answer the dialog asks for.
    engine::Button& button = panel::MakeButton(
        &card.transform(), fmt::format("Button{0}", i), shownDialog_.buttons[static_cast<std::size_t>(i)],
        i == 0 ? panel::ButtonKind::Primary : panel::ButtonKind::Secondary, {width, kButtonHeight},
        {x, -130});
    // A card on its way out answers nothing, even when the next one is already up.
    button.onClick.AddListener([this, i, shown = &root] {
      if (dialogRoot_.get() == shown) Answer(i);
    });
    dialogButtons_.emplace_back(&button);
  }
  dialogRoot_ = &root;
  // Tips stay on top of the card.
  if (engine::GameObject* toast = toastRoot_.get()) toast->transform().SetAsLastSibling();
}

void DesktopOverlay::Answer(int choice) {
  if (!dialogRoot_) return;
  engine::Destroy(*dialogRoot_.get());
  dialogRoot_ = nullptr;
  dialogTitle_ = nullptr;
  dialogMessage_ = nullptr;
  dialogButtons_.clear();
  // Taken out first: the answer may open the next dialog.
  auto onChoice = std::move(shownDialog_.onChoice);
  shownDialog_ = {};
  if (onChoice) onChoice(choice);
  if (!dialogRoot_) ShowNextDialog();
}

}  // namespace VexoGames::Android
