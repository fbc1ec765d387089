/*
 * Turns pointer events into a tint and clicks. The handlers record pressed_ and inside_, and
 * ApplyState picks the colour from them. It runs again each LateUpdate, because the button or a
 * group above it can change with no pointer event.
 */
#include "engine/ui/Button.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::Awake() {
  if (!target_) target_ = GetComponent<Graphic>();
}

bool Button::IsInteractable() const {
  if (!interactable_) return false;
  // Starts at the button's own object. A group that ignores its parents ends the climb, but only
  // after its own flag has been checked.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

void Button::ApplyState() {
  Graphic* g = target_.get();
  if (!g) return;
  if (!IsInteractable()) {
    g->SetTint(colors.disabledColor);
  } else if (pressed_ && inside_) {
    g->SetTint(colors.pressedColor);
  } else if (inside_ && !pressed_) {
    g->SetTint(colors.normalColor);  // a phone has no hover; the desktop mouse should not flicker either
  } else {
    g->SetTint(colors.normalColor);
  }
}

void Button::LateUpdate() {
  ApplyState();
}

Event<Button&>& Button::anyClicked() {
  static Event<Button&> event;
  return event;
}

void Button::OnDisable() {
  pressed_ = inside_ = false;
  ApplyState();
}

void Button::OnPointerDown(PointerEventData&) {
  pressed_ = IsInteractable();
  // Set here too, so a press shows even if no enter event came first.
  inside_ = true;
  ApplyState();
}

void Button::OnPointerUp(PointerEventData&) {
  pressed_ = false;
  ApplyState();
}

void Button::OnPointerClick(PointerEventData&) {
  // Checked again, since the button may have been turned off after the press.
  if (!IsInteractable() || !isActiveAndEnabled()) return;
  anyClicked().Invoke(*this);
  onClick.Invoke();
}

void Button::OnPointerEnter(PointerEventData&) {
  inside_ = true;
  ApplyState();
}

void Button::OnPointerExit(PointerEventData&) {
  inside_ = false;
  ApplyState();
}

}  // namespace engine
