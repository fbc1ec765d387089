#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/routines/Routine.h"
#include "game/board/BallState.h"
#include "game/board/EffectController.h"
#include "sdk/config/core/SingletonComponent.h"

// Opens the game's three pop-up windows, closes the topmost panel on Escape and flashes the combo banner.
class UIManager : public VexoGames::Singleton::SingletonComponent<UIManager> {
 public:
  std::vector<engine::SpritePtr> Images;  // combo number pictures, index = shown number (0 … 9)
  engine::Ref<engine::GameObject> combo;
  engine::Ref<engine::GameObject> comboNum;  // carries the Image that shows the number
  engine::Ref<engine::GameObject> settingPanel;
  engine::Ref<engine::GameObject> propPanel;
  engine::Ref<engine::GameObject> legoPanel;

  // Each shows its panel, then raises its event: the window on the panel fills itself in and pops in there
  // (SettingWindow.showAnim; PropWindow.renderProps and showAnim; LegoWindow.showAnim). A window that is
  // woken by the panel being shown hears the event of that very call.
  void showSettingWindow();
  void showPropWindow(PropType type);
  void showLegoWindow();
  engine::Event<> settingWindowShown;
  engine::Event<PropType> propWindowShown;
  engine::Event<> legoWindowShown;

  // Shows the banner with the picture of min(n, 9) for half a second. An older call may hide a newer
  // banner early: there is one banner.
  engine::Routine generateComboText(int n);

  static constexpr double kComboSeconds = 0.5;

  // Escape: the topmost open panel goes the way its own button takes it (settings, props and collection
  // close, the goal panel closes, the success panel takes the plain reward). Nothing else when none is open.
  // True when a panel was found.
  bool closeTopmostPanel();
  void Update() override;

 protected:
  void AwakeValidly() override;

 private:
  engine::Subscription comboPlayed_;
};
