/*
 * Runs the settings pop-up and its switches. A tap on a switch button goes through the window to
 * the SwitchState on that same button, which swaps its pictures, stores the new state and then
 * tells listeners. The window keeps no switch state itself. Closing is a coroutine, so that the
 * shrinking can be seen before the object is disabled.
 */
#include "game/screens/SettingWindow.h"

#include "engine/storage/PlayerPrefs.h"
#include "game/board/GameController.h"
#include "game/screens/PanelKit.h"

void SwitchState::Start() {
  showStored();
}

void SwitchState::OnEnable() {
  // If the component is enabled before its two pictures are set, this waits; Start shows the
  // stored state later.
  if (onObj && offObj) showStored();
}

void SwitchState::showStored() {
  if (engine::PlayerPrefs::GetInt(name, 0) != 0) {
    if (offObj) offObj->SetActive(true);
    isOn = false;
  } else {
    if (onObj) onObj->SetActive(true);
    isOn = true;
  }
}

void SwitchState::clickHandle() {
  if (isOn) {
    if (onObj) onObj->SetActive(false);
    if (offObj) offObj->SetActive(true);
    // The stored number means "off", the reverse of isOn, so a key never written reads as 0 and
    // counts as on.
    engine::PlayerPrefs::SetInt(name, 1);
  } else {
    if (onObj) onObj->SetActive(true);
    if (offObj) offObj->SetActive(false);
    engine::PlayerPrefs::SetInt(name, 0);
  }
  isOn = !isOn;
  // Raised last, so a listener that reads the stored value or isOn finds the new state.
  changed().Invoke(name, isOn);
}

engine::Event<const std::string&, bool>& SwitchState::changed() {
  static engine::Event<const std::string&, bool> event;
  return event;
}

void SettingWindow::Start() {
  if (bound_) return;
  bound_ = true;
  auto bind = [](engine::Button* button, std::function<void()> handler) {
    // Buttons are optional: a null one is skipped.
    if (button) button->onClick.AddListener(std::move(handler));
  };
  bind(bgmBtn, [this] { switchBgmState(); });
  bind(soundBtn, [this] { switchSoundState(); });
  bind(vibrateBtn, [this] { switchVibrateState(); });
  bind(resetBtn, [this] { resetGame(); });
  bind(continueBtn, [this] { continueGame(); });
  bind(homeBtn, [this] { goToHome(); });
  bind(closeBtn, [this] { continueGame(); });
}

void SettingWindow::OnEnable() {
  PanelKit::CountOpened();
}

void SettingWindow::showAnim() {
  if (mAnim) PanelKit::PopIn(mAnim->transform());
}

void SettingWindow::continueGame() {
  StartCoroutine(hideAnim());
}

engine::Routine SettingWindow::hideAnim() {
  if (mAnim) PanelKit::PopOut(mAnim->transform());
  PanelKit::CountClosing();
  // Waits exactly as long as the shrink tween lasts; disabling sooner would cut it off.
  co_await engine::WaitForSeconds{PanelKit::kPopSeconds};
  gameObject().SetActive(false);
}

void SettingWindow::toggle(engine::Button* button) {
  if (!button) return;
  // A button without a SwitchState on its own object ignores the tap.
  if (auto* state = button->gameObject().GetComponent<SwitchState>()) state->clickHandle();
}

void SettingWindow::switchBgmState() {
  toggle(bgmBtn);
}

void SettingWindow::switchSoundState() {
  toggle(soundBtn);
}

void SettingWindow::switchVibrateState() {
  toggle(vibrateBtn);
}

void SettingWindow::resetGame() {
  if (GameController* game = GameController::Instance()) game->resetGame();
}
