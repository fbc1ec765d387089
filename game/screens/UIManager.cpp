#include "game/screens/UIManager.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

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
