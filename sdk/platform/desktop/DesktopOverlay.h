#pragma once
#include <deque>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/native/DesktopBridge.h"

namespace engine {
class Button;
class CanvasGroup;
class GameObject;
class Text;
}  // namespace engine

namespace VexoGames::Android {

// Draws the bridge's tips and dialogs in the game window: a tip as a pill near the bottom centre that fades
// in, stays and fades out (later tips wait their turn), a dialog as a modal card whose buttons answer it.
// It lives on a canvas of its own above every other, made on the first tip or dialog and kept across scene
// loads. Without a window the tips are only logged (by the bridge) and dialogs are logged and dismissed.
class DesktopOverlay : public engine::Component {
 public:
  static constexpr float kFadeInSeconds = 0.2f;
  static constexpr float kToastSeconds = 2.0f;  // fades included
  static constexpr float kFadeOutSeconds = 0.3f;
  static constexpr int kSortingOrder = 32000;

  // Routes the bridge's tips and dialogs here.
  static void Attach(engine::DesktopBridge& bridge);
  // The overlay of the current engine, null before its first tip or dialog.
  static DesktopOverlay* Current();
  // Tests without a window draw too.
  static void SetDrawWithoutWindow(bool on);

  void Enqueue(engine::Toast toast);
  void Present(engine::NativeDialog dialog);

  void Update() override;

  // What is on screen.
  engine::Text* toastText() const { return toastText_.get(); }
  float toastAlpha() const;
  std::size_t waitingToasts() const { return toasts_.size(); }
  bool dialogOpen() const { return static_cast<bool>(dialogRoot_); }
  engine::Text* dialogTitle() const { return dialogTitle_.get(); }
  engine::Text* dialogMessage() const { return dialogMessage_.get(); }
  const std::vector<engine::Ref<engine::Button>>& dialogButtons() const { return dialogButtons_; }
  std::size_t waitingDialogs() const { return dialogs_.size(); }

 private:
  void ShowNextToast();
  void HideToast();
  void ShowNextDialog();
  void Answer(int choice);

  std::deque<engine::Toast> toasts_;
  engine::Ref<engine::GameObject> toastRoot_;
  engine::Ref<engine::CanvasGroup> toastGroup_;
  engine::Ref<engine::Text> toastText_;
  float toastAge_ = 0.0f;

  std::deque<engine::NativeDialog> dialogs_;
  engine::NativeDialog shownDialog_;
  engine::Ref<engine::GameObject> dialogRoot_;
  engine::Ref<engine::Text> dialogTitle_;
  engine::Ref<engine::Text> dialogMessage_;
  std::vector<engine::Ref<engine::Button>> dialogButtons_;
};

}  // namespace VexoGames::Android
