#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Subscription.h"
#include "engine/render/Texture.h"
#include "engine/routines/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/board/BallState.h"
#include "sdk/config/core/SingletonComponent.h"

// The heads-up display over the board: best and current score, gold, the four prop buttons with their count
// badges, the settings and collection buttons, and the tip panel shown while a special ball is in hand.
class GameWindow : public VexoGames::Singleton::SingletonComponent<GameWindow> {
 public:
  // Scene references (assigned by the scene).
  engine::Ref<engine::Button> settingBtn;
  engine::Ref<engine::Button> legoBtn;
  engine::Ref<engine::Button> freeBtn;
  engine::Ref<engine::Button> magnetBtn;
  engine::Ref<engine::Button> vibrateBtn;
  engine::Ref<engine::Button> bombBtn;
  // While true the six buttons above do nothing: a special ball is in hand.
  bool clickBlocked = false;
  engine::Ref<engine::Image> freeNum;  // count badges, each with a child text label
  engine::Ref<engine::Image> magnetNum;
  engine::Ref<engine::Image> vibrateNum;
  engine::Ref<engine::Image> bombNum;
  engine::Ref<engine::Text> bestScore;
  engine::Ref<engine::Text> currScore;
  engine::Ref<engine::Text> gold;
  engine::Ref<engine::GameObject> tips;
  engine::Ref<engine::GameObject> tipAnim;
  engine::Ref<engine::Button> tipsBtn;
  engine::Ref<engine::Text> tipsText;
  engine::Ref<engine::Image> tipsIcon;

  // Look only: shown in place of a hidden badge (a count of 0, where the button offers more), and the coin
  // icon that pops when gold comes in. Either may be absent.
  std::array<engine::Ref<engine::GameObject>, 4> getMoreMarks;
  engine::Ref<engine::GameObject> goldIcon;

  // The board's prop operations, which live with the props: they fill these in when they start. use[type]
  // is generateFreeBall, generateMagnetBall, shakeAllBalls or generateBombBall and answers whether the prop
  // was taken; reduceBall is GameController.reduceBall; currType and reducePropNum are the prop window's.
  // An action that is not set does nothing (a use that is not set is not taken).
  struct PropActions {
    std::array<std::function<bool()>, 4> use;
    std::function<engine::Routine()> reduceBall;
    std::function<PropType()> currType;
    std::function<void()> reducePropNum;
  };
  PropActions props;

  // Redraw: badges by prop count (hidden at 0 or below), then scores and gold.
  void refreshData();
  void refreshScore();
  void refreshGold();
  // Shows the tip panel with the prop's icon and text; it pops in over 0.25 s.
  void renderTips(engine::SpritePtr icon, std::string text);
  // Hides the tip panel (a press on the board does this).
  void hideTips();

  // Button handlers, bound when the component starts.
  void openSettingWindow();
  void openLegoWindow();
  void freeBtnClick();
  void magentBtnClick();
  void vibrateBtnClick();
  void bombBtnClick();
  void reducePropBall();
  void reduceShake();

  // The prop button of a type, and the icon it shows.
  engine::Button* propButton(PropType type) const;
  engine::SpritePtr propIcon(PropType type) const;

  static constexpr float kTipPopSeconds = 0.25f;

  void Start() override;

 private:
  void propBtnClick(PropType type, const char* tip);
  void showBadge(engine::Image* badge, int index, int count);
  std::vector<engine::Subscription> gameSubscriptions_;
  int shownGold_ = 0;
  bool goldShown_ = false;
};
