/*
 * Works the game window through its buttons, the controller's events and the stored counts, and
 * checks what it draws and which actions it asks for. The fixture's recording actions turn a press
 * into an entry in used or propWindowOpened, or a step of a counter. Tests arrange the store
 * first, call Build, and only then touch the window or the controller, since both are created
 * there.
 */
#include <cmath>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/storage/PlayerPrefs.h"
#include "game/scene/GameArt.h"
#include "tests/game/screens/HudFixture.h"
#include "tests/support/ScopedLanguage.h"

namespace {

using engine::PlayerPrefs;

class GameWindowTest : public HudFixture {
 protected:
  engine::Button* button(PropType type) { return window().propButton(type); }
  // The switch has no default, so a compiler that warns about unhandled enumerators points here
  // when PropType grows; until then such a type gets nullptr, which the callers do not check.
  engine::Image* badge(PropType type) {
    switch (type) {
      case PropType::FREE:
        return window().freeNum.get();
      case PropType::MAGNET:
        return window().magnetNum.get();
      case PropType::VIBRATE:
        return window().vibrateNum.get();
      case PropType::BOMB:
        return window().bombNum.get();
    }
    return nullptr;
  }
  static std::string label(engine::Component* c) {
    return c->gameObject().GetComponentInChildren<engine::Text>(true)->text;
  }
};

TEST_F(GameWindowTest, TheStoredProgressIsDrawnWhenTheGameStarts) {
  PlayerPrefs::SetInt("goldNum", 77);
  PlayerPrefs::SetInt("bestScore", 5120);
  PlayerPrefs::SetInt("currScore", 40);
  PlayerPrefs::SetInt("bombNum", 2);
  Build();
  EXPECT_EQ(window().gold->text, "77");
  EXPECT_EQ(window().bestScore->text, "5120");
  EXPECT_EQ(window().currScore->text, "40");
  EXPECT_TRUE(badge(PropType::BOMB)->gameObject().activeSelf());
  EXPECT_EQ(label(badge(PropType::BOMB)), "2");
  EXPECT_FALSE(badge(PropType::FREE)->gameObject().activeSelf());
}

TEST_F(GameWindowTest, BadgesShowPositiveCountsAndGiveWayToTheGetMoreMarkOtherwise) {
  Build();
  struct Case {
    int count;
    bool badge;
  };
  // One window goes through all the counts in turn, so the step from 1 to 0 also checks that a
  // badge already showing is taken away again.
  for (const Case c : {Case{3, true}, Case{1, true}, Case{0, false}, Case{-2, false}}) {
    game().freeNum = game().magnetNum = game().vibrateNum = game().bombNum = c.count;
    game().refreshData.Invoke();
    // Relies on the four props having the values 0 to 3 and on getMoreMarks being in that same
    // order.
    for (int t = 0; t < 4; ++t) {
      engine::Image* b = badge(static_cast<PropType>(t));
      EXPECT_EQ(b->gameObject().activeSelf(), c.badge) << "count " << c.count << ", prop " << t;
      EXPECT_EQ(window().getMoreMarks[t]->activeSelf(), !c.badge) << "count " << c.count << ", prop " << t;
      if (c.badge) {
        EXPECT_EQ(label(b), std::to_string(c.count));
      }
    }
  }
}

TEST_F(GameWindowTest, ScoresAndGoldAreRedrawnWhenTheGameAsks) {
  Build();
  game().currScore = 120;
  game().bestScore = 300;
  game().refreshScore.Invoke();
  EXPECT_EQ(window().currScore->text, "120");
  EXPECT_EQ(window().bestScore->text, "300");
  game().goldNum = 45;
  EXPECT_EQ(window().gold->text, "0") << "gold waits for its own redraw";
  game().refreshGold.Invoke();
  EXPECT_EQ(window().gold->text, "45");
}

TEST_F(GameWindowTest, APropAtZeroOpensThePropWindowOnItAndOneInStockIsTakenWithItsTip) {
  Build();
  struct Case {
    const char* language;
    PropType type;
    const char* tip;  // none for the shake
  };
  for (const Case c :
       {Case{"Chinese", PropType::FREE, "万能"}, Case{"Chinese", PropType::MAGNET, "吸铁石"},
        Case{"Chinese", PropType::VIBRATE, nullptr}, Case{"Chinese", PropType::BOMB, "炸弹"},
        Case{"English", PropType::MAGNET, "Magnet"}, Case{"English", PropType::BOMB, "Bomb"}}) {
    SCOPED_TRACE(fmt::format("{0} {1}", c.language, static_cast<int>(c.type)));
    testing_support::ScopedLanguage language(c.language);
    // The window and the records carry over from case to case. Without this the sizes below would
    // count earlier presses too, and a tip left by the last case would still be showing at the
    // check after the first press.
    used.clear();
    propWindowOpened.clear();
    window().hideTips();
    game().freeNum = game().magnetNum = game().vibrateNum = game().bombNum = 0;
    button(c.type)->onClick.Invoke();
    ASSERT_EQ(propWindowOpened.size(), 1u);
    EXPECT_EQ(propWindowOpened[0], c.type);
    EXPECT_TRUE(used.empty());
    EXPECT_FALSE(window().tips->activeSelf());

    game().freeNum = game().magnetNum = game().vibrateNum = game().bombNum = 1;
    button(c.type)->onClick.Invoke();
    ASSERT_EQ(used.size(), 1u);
    EXPECT_EQ(used[0], c.type);
    // Still the one entry from the press at zero: the first press gave one opening and no use, the
    // second one use and no further opening.
    EXPECT_EQ(propWindowOpened.size(), 1u);
    EXPECT_EQ(window().tips->activeSelf(), c.tip != nullptr);
    if (c.tip) {
      EXPECT_EQ(window().tipsText->text, c.tip);
      EXPECT_EQ(window().tipsIcon->sprite, window().propIcon(c.type)) << "the button's own icon";
    }
  }
}

TEST_F(GameWindowTest, ANegativeCountCountsAsInStockAndARefusedPropShowsNoTip) {
  Build();
  game().bombNum = -1;
  // The fixture's action records the call before it answers, so a refused prop still leaves one
  // entry in used.
  takeProps = false;
  button(PropType::BOMB)->onClick.Invoke();
  ASSERT_EQ(used.size(), 1u) << "only exactly 0 sends the player to the prop window";
  EXPECT_TRUE(propWindowOpened.empty());
  EXPECT_FALSE(window().tips->activeSelf()) << "no ball in hand: the prop was not taken";
}

TEST_F(GameWindowTest, WhileASpecialBallIsInHandEveryButtonDoesNothing) {
  Build();
  window().clickBlocked = true;
  // Both ways a press can go are covered: unblocked, the free prop would land in used and the
  // other three in propWindowOpened.
  game().freeNum = 1;  // one prop in stock, the others at zero
  for (int t = 0; t < 4; ++t) button(static_cast<PropType>(t))->onClick.Invoke();
  window().settingBtn->onClick.Invoke();
  window().legoBtn->onClick.Invoke();
  EXPECT_TRUE(used.empty());
  EXPECT_TRUE(propWindowOpened.empty());
  // Both counters only go up, so a sum of 0 means that neither window was opened.
  EXPECT_EQ(settingsOpened + collectionOpened, 0);

  game().launched.Invoke();  // the special ball is away
  EXPECT_FALSE(window().clickBlocked);
  window().settingBtn->onClick.Invoke();
  window().legoBtn->onClick.Invoke();
  EXPECT_EQ(settingsOpened, 1);
  EXPECT_EQ(collectionOpened, 1);
}

TEST_F(GameWindowTest, TheTipPopsInOverAQuarterSecondAndAPressOnTheBoardPutsItAway) {
  Build();
  const auto icon = GameArt::IconSprite("bomb");
  window().renderTips(icon, "炸弹");
  EXPECT_TRUE(window().tips->activeSelf());
  EXPECT_EQ(window().tipsIcon->sprite, icon);
  EXPECT_EQ(window().tipsText->text, "炸弹");
  engine::Transform& anim = window().tipAnim->transform();
  StepFrames(6);  // 0.1 s: on its way, past 1 with the back-out
  // The scale may be under or over 1 on its way, so only the distance from 1 is checked.
  EXPECT_GT(std::abs(anim.localScale().x - 1.0f), 0.01f);
  // 0.3 s in all, just past the quarter second, so the scale has settled.
  StepSeconds(0.2);
  EXPECT_NEAR(anim.localScale().x, 1.0f, 1e-4f);

  game().pressedOnBoard.Invoke();
  EXPECT_FALSE(window().tips->activeSelf());
  window().renderTips(icon, "炸弹");
  // Two frames are about 0.03 s. If the animation did not start over, the scale would still be the
  // 1 it settled at before.
  StepFrames(2);
  EXPECT_LT(anim.localScale().x, 0.99f) << "the next tip pops in again";
}

TEST_F(GameWindowTest, TheCancelRefundsAShakeAndOtherwiseRunsTheGamesCancelOfTheBall) {
  Build();
  bool reduced = false;
  // The co_return makes this a coroutine, which sets the flag and ends. The flag is captured by
  // reference and set back to false for the second half.
  window().props.reduceBall = [&reduced]() -> engine::Routine {
    reduced = true;
    co_return;
  };
  window().clickBlocked = true;
  window().renderTips(nullptr, "万能");
  window().tipsBtn->onClick.Invoke();
  EXPECT_TRUE(reduced);
  EXPECT_EQ(refunds, 0) << "the board's cancel refunds the ball itself";
  EXPECT_FALSE(window().tips->activeSelf());
  EXPECT_TRUE(window().clickBlocked) << "until the hidden ball is back";

  reduced = false;
  // The window asks for the current type through currType, which reads this field at the time of
  // the call, so changing it here turns the next cancel into that of a shake. The block is still
  // on from the first half, which gives the check that it is lifted its meaning.
  propWindowType = PropType::VIBRATE;
  window().renderTips(nullptr, "");
  window().tipsBtn->onClick.Invoke();
  EXPECT_FALSE(reduced);
  EXPECT_EQ(refunds, 1);
  EXPECT_FALSE(window().clickBlocked);
  EXPECT_FALSE(window().tips->activeSelf());
}

TEST_F(GameWindowTest, TheCoinJumpsWhenGoldComesInButNotWhenItIsSpent) {
  Build();
  engine::Transform& coin = window().goldIcon->transform();
  game().addGold(20);
  StepFrames(1);
  EXPECT_GT(coin.localScale().x, 1.05f);
  // Lets the jump run out, so that a scale above 1 after the spending could only come from a new
  // one.
  StepSeconds(0.5);
  EXPECT_NEAR(coin.localScale().x, 1.0f, 1e-3f);
  game().costGold(10);
  StepFrames(1);
  EXPECT_NEAR(coin.localScale().x, 1.0f, 1e-3f);
  // 20 came in and 10 went out, so the spending is redrawn even though the coin keeps still.
  EXPECT_EQ(window().gold->text, "10");
}

}  // namespace
