#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/routines/Routine.h"
#include "engine/ui/Button.h"
#include "sdk/config/core/SingletonComponent.h"

// An on/off switch that remembers its state under its key: 1 is off, 0 or nothing stored is on.
class SwitchState : public engine::Component {
 public:
  engine::GameObject* onObj = nullptr;
  engine::GameObject* offObj = nullptr;
  bool isOn = true;
  std::string name;

  void clickHandle();
  void Start() override;
  // The window shows the switch in the frame it opens, before Start: the stored state is shown at once.
  void OnEnable() override;
  // Raised by every switch after a tap has stored its new state: (key, on).
  static engine::Event<const std::string&, bool>& changed();

 private:
  void showStored();
};

// The settings pop-up: music, sound and vibration switches (game/sound/GameSounds follows them), clearing
// the board, and closing.
class SettingWindow : public VexoGames::Singleton::SingletonComponent<SettingWindow> {
 public:
  engine::Button* bgmBtn = nullptr;
  engine::Button* soundBtn = nullptr;
  engine::Button* resetBtn = nullptr;
  engine::Button* continueBtn = nullptr;
  engine::Button* vibrateBtn = nullptr;
  engine::Button* homeBtn = nullptr;
  engine::Button* closeBtn = nullptr;
  engine::GameObject* mAnim = nullptr;

  void showAnim();
  void continueGame();
  void switchBgmState();
  void switchSoundState();
  void switchVibrateState();
  void resetGame();
  void goToHome() {}

  void Start() override;
  void OnEnable() override;

 private:
  engine::Routine hideAnim();
  static void toggle(engine::Button* button);
  bool bound_ = false;
};
