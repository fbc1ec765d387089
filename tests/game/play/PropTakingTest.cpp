#include <array>
#include <optional>
#include <ostream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "game/board/BoardKeeper.h"
#include "game/screens/GameWindow.h"
#include "game/screens/PropWindow.h"
#include "game/screens/UIManager.h"
#include "tests/game/play/PlayFixture.h"

namespace {

// Ten frames a second: a quick tap on the board lands inside the few frames in which a special ball is
// being made.
constexpr double kSlowFrame = 0.1;

class PropTaking : public PlayFixture {
 protected:
  void SetUp() override { StartUntilBallReady(); }

  GameWindow& hud() { return *GameWindow::Instance(); }

  void TakeFreeFromTheWindow(PropType type) {
    Tap(*hud().propButton(type), kSlowFrame);
    Frames(3, kSlowFrame);  // the window pops in
    ASSERT_TRUE(PropWindow::Instance()->gameObject().activeSelf());
    Tap(*PropWindow::Instance()->videoGetBtn, kSlowFrame);
  }

  // A quick tap: at this rate the finger goes down and up between two frames.
  void QuickTap(glm::vec2 p) {
    engine::Input::QueuePointerDown(p);
    engine::Input::QueuePointerUp(p);
    Frames(1, kSlowFrame);
  }
  void TapTheBoard() { QuickTap(kBoardPoint); }
};

// The tap after taking the prop lands while the ordinary ball is hidden (frame 0) or while the special
// ball rises into the hand (frame 1): it neither launches anything nor puts the tip away.
class PropTakingTapAfter : public PropTaking, public ::testing::WithParamInterface<int> {};

TEST_P(PropTakingTapAfter, ATapOnTheBoardWhileTheSpecialBallIsMadeDoesNothing) {
  engine::GameObject* ordinary = game().current.get();
  TakeFreeFromTheWindow(PropType::MAGNET);
  Frames(GetParam(), kSlowFrame);
  TapTheBoard();
  Frames(10, kSlowFrame);

  EXPECT_EQ(manager().liveCount(), 0u) << "nothing was launched";
  ASSERT_TRUE(game().current);
  EXPECT_EQ(game().current->GetComponent<Ball>()->state, BallState::MAGNET);
  EXPECT_EQ(game().lastBall.get(), ordinary) << "the ordinary ball waits hidden";
  EXPECT_TRUE(hud().tips->activeSelf()) << "the tip stays, so the magnet can be cancelled";
  EXPECT_TRUE(hud().clickBlocked);

  // Once in hand it launches as usual, and the display works again.
  TapTheBoard();
  EXPECT_EQ(manager().liveCount(), 1u);
  EXPECT_FALSE(hud().clickBlocked);
}

INSTANTIATE_TEST_SUITE_P(TapAfterTaking, PropTakingTapAfter, ::testing::Values(0, 1),
                         [](const auto& info) { return "Frame" + std::to_string(info.param); });

// A second button tapped in the frames the special ball takes to come does nothing either: the prop
// window would open on a prop it cannot grant (and a cancel would then refund that one), the settings
// could clear the board under the special ball.
enum class Second { BombAtZero, Settings, Collection };

class PropTakingSecondTap : public PropTaking, public ::testing::WithParamInterface<Second> {
 protected:
  engine::Button& button() {
    switch (GetParam()) {
      case Second::BombAtZero:
        return *hud().propButton(PropType::BOMB);
      case Second::Settings:
        return *hud().settingBtn;
      case Second::Collection:
        break;
    }
    return *hud().legoBtn;
  }
};

TEST_P(PropTakingSecondTap, TheDisplayWaitsFromTheTapThatTakesASpecialBall) {
  game().changePropNum(PropType::MAGNET, 1);
  Tap(*hud().propButton(PropType::MAGNET), kSlowFrame);
  Tap(button(), kSlowFrame);
  Frames(10, kSlowFrame);

  const UIManager& ui = *UIManager::Instance();
  for (const auto* panel : {&ui.propPanel, &ui.settingPanel, &ui.legoPanel})
    EXPECT_FALSE((*panel)->activeSelf()) << (*panel)->name();
  EXPECT_EQ(PropWindow::Instance()->currType, PropType::FREE);
  ASSERT_TRUE(game().current);
  EXPECT_EQ(game().current->GetComponent<Ball>()->state, BallState::MAGNET);
  EXPECT_TRUE(hud().clickBlocked);
}

std::string SecondName(const ::testing::TestParamInfo<Second>& info) {
  static const char* const kNames[] = {"BombAtZero", "Settings", "Collection"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(EachButton, PropTakingSecondTap,
                         ::testing::Values(Second::BombAtZero, Second::Settings, Second::Collection),
                         SecondName);

// A player who took the wrong prop cancels it at once, in the first frames of the tip, while the special
// ball still rises: the ordinary ball comes back alone and the display works again.
class PropTakingCancelAfter : public PropTaking, public ::testing::WithParamInterface<int> {};

TEST_P(PropTakingCancelAfter, ACancelWhileTheSpecialBallComesGivesTheOrdinaryBallBack) {
  // Where the cancel sits once its tip has popped in; the tap finds it there as the tip appears.
  hud().renderTips(nullptr, "");
  Frames(5, kSlowFrame);
  const glm::vec4 r = hud().tipsBtn->GetComponent<engine::RectTransform>()->ScreenRect();
  hud().hideTips();

  engine::GameObject* ordinary = game().current.get();
  game().changePropNum(PropType::FREE, 1);
  Tap(*hud().propButton(PropType::FREE), kSlowFrame);
  Frames(GetParam(), kSlowFrame);
  QuickTap({r.x + 0.5f * r.z, r.y + 0.5f * r.w});
  ASSERT_FALSE(hud().tips->activeSelf()) << "the cancel was tapped";
  Frames(10, kSlowFrame);

  EXPECT_EQ(game().current.get(), ordinary);
  EXPECT_TRUE(ordinary->activeSelf());
  EXPECT_FALSE(game().lastBall);
  EXPECT_EQ(game().freeNum, 1) << "refunded";
  EXPECT_FALSE(hud().clickBlocked);
  int specials = 0;
  for (const Ball* b : engine::Engine::Current().FindObjectsOfType<Ball>())
    specials += b->state == BallState::FREE;
  EXPECT_EQ(specials, 0) << "no universal ball was left behind";
}

INSTANTIATE_TEST_SUITE_P(CancelAfterTaking, PropTakingCancelAfter, ::testing::Values(0, 1),
                         [](const auto& info) { return "Frame" + std::to_string(info.param); });

// The prop window last showed the shake: the cancel of a special ball taken after it still sends that ball
// back (it used to refund a shake instead and leave the ball in hand, its tip gone, the buttons free).
TEST_F(PropTaking, ACancelAfterAShakeFromTheWindowStillSendsTheBallBack) {
  engine::GameObject* ordinary = game().current.get();
  TakeFreeFromTheWindow(PropType::VIBRATE);
  Frames(10, kSlowFrame);
  game().changePropNum(PropType::BOMB, 1);
  Tap(*hud().propButton(PropType::BOMB), kSlowFrame);
  Frames(10, kSlowFrame);
  Tap(*hud().tipsBtn, kSlowFrame);
  Frames(10, kSlowFrame);

  EXPECT_EQ(game().current.get(), ordinary);
  EXPECT_TRUE(ordinary->activeSelf());
  EXPECT_FALSE(game().lastBall);
  EXPECT_FALSE(hud().clickBlocked);
}

// The cancel gives back the prop whose ball it sends back, whatever the prop window showed last.
enum class Taken { ByItsButton, ThroughTheWindow, KeptOverARestart };

struct RefundCase {
  const char* name;
  Taken how;
  PropType prop;
  std::optional<PropType> windowShowedFirst;  // opened at zero and closed before the take
};

void PrintTo(const RefundCase& c, std::ostream* os) {
  *os << c.name;
}

class PropTakingRefund : public PropTaking, public ::testing::WithParamInterface<RefundCase> {
 protected:
  void SetUp() override {
    if (GetParam().how == Taken::KeptOverARestart) {
      BoardRecord record;
      record.hand = BoardRecord::Hand{1, 0, specialOf(GetParam().prop)};
      engine::PlayerPrefs::SetString(BoardKeeper::kKey, record.ToText());
    }
    PropTaking::SetUp();
  }

  static BallState specialOf(PropType prop) {
    return prop == PropType::MAGNET ? BallState::MAGNET
           : prop == PropType::BOMB ? BallState::BOMB
                                    : BallState::FREE;
  }

  std::array<int, 4> counts() {
    return {game().freeNum, game().magnetNum, game().vibrateNum, game().bombNum};
  }
};

TEST_P(PropTakingRefund, TheCancelRefundsThePropThatWasTaken) {
  const RefundCase& c = GetParam();
  if (c.windowShowedFirst) {
    Tap(*hud().propButton(*c.windowShowedFirst), kSlowFrame);
    Frames(3, kSlowFrame);
    Tap(*PropWindow::Instance()->closeBtn, kSlowFrame);
    ASSERT_EQ(PropWindow::Instance()->currType, *c.windowShowedFirst);
  }
  if (c.how == Taken::ByItsButton) {
    game().changePropNum(c.prop, 1);
    Tap(*hud().propButton(c.prop), kSlowFrame);
  } else if (c.how == Taken::ThroughTheWindow) {
    TakeFreeFromTheWindow(c.prop);
  }
  Frames(10, kSlowFrame);
  ASSERT_TRUE(game().current && game().lastBall);
  ASSERT_EQ(game().current->GetComponent<Ball>()->state, specialOf(c.prop));
  ASSERT_TRUE(hud().tips->activeSelf());

  std::array<int, 4> expected = counts();
  expected[static_cast<std::size_t>(c.prop)] += 1;
  Tap(*hud().tipsBtn, kSlowFrame);
  Frames(10, kSlowFrame);

  EXPECT_EQ(counts(), expected) << "universal, magnet, shake, bomb";
  EXPECT_FALSE(game().lastBall) << "the ordinary ball is back";
}

INSTANTIATE_TEST_SUITE_P(EachWayOfTaking, PropTakingRefund,
                         ::testing::Values(RefundCase{"MagnetByItsButtonAfterTheWindowShowedTheBomb",
                                                      Taken::ByItsButton, PropType::MAGNET, PropType::BOMB},
                                           RefundCase{"UniversalByItsButtonAfterTheWindowShowedTheMagnet",
                                                      Taken::ByItsButton, PropType::FREE, PropType::MAGNET},
                                           RefundCase{"BombByItsButtonAfterTheWindowShowedTheShake",
                                                      Taken::ByItsButton, PropType::BOMB, PropType::VIBRATE},
                                           RefundCase{"BombThroughTheWindowAfterItShowedTheMagnet",
                                                      Taken::ThroughTheWindow, PropType::BOMB,
                                                      PropType::MAGNET},
                                           RefundCase{"MagnetKeptOverARestart", Taken::KeptOverARestart,
                                                      PropType::MAGNET, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// A drag that starts on the tip and ends on the board launches the special ball: its tip goes with it rather
// than offer a cancel for the next ordinary ball.
TEST_F(PropTaking, TheTipGoesWithALaunchFromADragThatStartedOnIt) {
  TakeFreeFromTheWindow(PropType::MAGNET);
  Frames(10, kSlowFrame);
  const glm::vec4 r = hud().tipAnim->GetComponent<engine::RectTransform>()->ScreenRect();
  Press({r.x + 0.25f * r.z, r.y + 0.5f * r.w}, kSlowFrame);
  for (float y = r.y + r.w; y <= kBoardPoint.y; y += 60.0f) Move({kBoardPoint.x, y}, kSlowFrame);
  Release(kBoardPoint, kSlowFrame);

  EXPECT_EQ(manager().liveCount(), 1u) << "launched";
  EXPECT_FALSE(hud().tips->activeSelf());
}

}  // namespace
