#include "sdk/uiframework/UICtrlBase.h"

#include "engine/core/GameObject.h"

namespace vexo::uiframework {

void UICtrlBase::Awake() {
  engine::Canvas* canvas = GetComponent<engine::Canvas>();
  ctrlCanvas = canvas ? canvas : &gameObject().AddComponent<engine::Canvas>();
  BindControls();
}

void UICtrlBase::Update() {
  if (updateAction.empty()) return;
  // An action may add another; it runs from the next frame.
  const auto actions = updateAction;
  for (const auto& action : actions)
    if (action) action();
}

void UICtrlBase::AddUpdateAction(std::function<void()> action) {
  if (action) updateAction.push_back(std::move(action));
}

}  // namespace vexo::uiframework
