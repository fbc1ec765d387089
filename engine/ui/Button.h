#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Color.h"
#include "engine/ui/EventSystem.h"

namespace engine {

class Graphic;

// A list of listeners called in the order they were added (a button's onClick).
class UIEvent {
 public:
  void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  void Invoke() const {
    const auto snapshot = listeners_;
    for (const auto& l : snapshot) l();
  }

 private:
  std::vector<std::function<void()>> listeners_;
};

struct ColorBlock {
  Color normalColor = Colors::white;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

// A press and release over it clicks it. While pressed its target graphic is tinted (pressedColor) and the
// button draws a little smaller (pressedScale, drawing only: its Transform is left alone); when not
// interactable it is tinted disabledColor and takes no clicks.
class Button final : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IPointerEnterHandler,
                     public IPointerExitHandler {
 public:
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

  UIEvent onClick;
  // Raised before every button's own listeners, for what answers any tap (its sound).
  static Event<Button&>& anyClicked();
  ColorBlock colors;
  float pressedScale = 0.94f;  // 1: no shrink

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Interactable, and no CanvasGroup above it says otherwise.
  bool IsInteractable() const;
  Graphic* targetGraphic() const { return target_.get(); }
  void SetTargetGraphic(Graphic* g) { target_ = g; }
  bool isPressed() const { return pressed_ && inside_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;

 private:
  void ApplyState();
  Ref<Graphic> target_;
  bool interactable_ = true;
  bool pressed_ = false, inside_ = false;
};

}  // namespace engine
