#include "game/screens/UIManager.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/screens/GoalPanel.h"
#include "game/screens/LegoWindow.h"
#include "game/screens/PropWindow.h"
#include "game/screens/SettingWindow.h"
#include "game/screens/SuccessWindow.h"

namespace {

// The button a panel is left by, or none for what is not one of the game's panels.
engine::Button* wayOut(engine::GameObject& root) {
  if (auto* w = root.GetComponent<SettingWindow>()) return w->continueBtn;
  if (auto* w = root.GetComponent<PropWindow>()) return w->closeBtn;
  if (auto* w = root.GetComponent<LegoWindow>()) return w->closeBtn;
  if (auto* w = root.GetComponent<GoalPanel>()) return w->closeBtn;
  if (auto* w = root.GetComponent<SuccessWindow>()) return w->freeBtn;
  return nullptr;
}

}  // namespace

void UIManager::showSettingWindow() {
  if (settingPanel) settingPanel->SetActive(true);
  settingWindowShown.Invoke();
}

void UIManager::showPropWindow(PropType type) {
  if (propPanel) propPanel->SetActive(true);
  propWindowShown.Invoke(type);
}

void UIManager::showLegoWindow() {
  if (legoPanel) legoPanel->SetActive(true);
  legoWindowShown.Invoke();
}

engine::Routine UIManager::generateComboText(int n) {
  n = std::clamp(n, 0, 9);
  if (comboNum && n < static_cast<int>(Images.size()))
    if (auto* image = comboNum->GetComponent<engine::Image>()) image->sprite = Images[n];
  if (combo) {
    combo->SetActive(true);
    // The banner pops in; its timing is the routine's alone.
    engine::Transform& t = combo->transform();
    engine::Tweens::KillTarget(t);
    t.SetLocalScale(glm::vec3(0.6f));
    engine::Tweens::Scale(t, 1.0f, 0.2f)->SetEase(engine::Ease::OutBack);
  }
  co_await engine::WaitForSeconds{kComboSeconds};
  if (combo) combo->SetActive(false);
}

void UIManager::AwakeValidly() {
  // The banner's routine runs on the controller that played the combo, as the board's own effects do.
  comboPlayed_ = EffectController::comboPlayed.Subscribe(
      [this](EffectController& effects, int n) { effects.StartCoroutine(generateComboText(n)); });
}

void UIManager::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) closeTopmostPanel();
}

bool UIManager::closeTopmostPanel() {
  // Every panel is a child of the panel canvas; a later child is drawn over an earlier one.
  const engine::GameObject* canvas = engine::GameObject::Find("PanelCanvas");
  if (!canvas) return false;
  const engine::Transform& panels = canvas->transform();
  for (int i = panels.childCount() - 1; i >= 0; --i) {
    engine::GameObject& root = panels.GetChild(i)->gameObject();
    if (!root.activeSelf()) continue;
    engine::Button* button = wayOut(root);
    if (!button || !button->isActiveAndEnabled() || !button->IsInteractable()) return false;
    button->onClick.Invoke();
    return true;
  }
  return false;
}
