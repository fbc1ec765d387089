/*
 * Feeds pointer presses, drags and releases to a board with a ball ready, and checks how they turn
 * the board, launch the ball and reset the combo. Where a press or release lands matters: over an
 * interface button it is kept from the board, so several tests lay a full-screen button down
 * before releasing to keep the ball in hand. Other tests follow the aiming guide, which must end
 * short of a settled ball, and the last one checks CollisionChecker without a scene.
 */
#include <array>
#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/LineRenderer.h"
#include "game/board/CollisionChecker.h"
#include "game/board/LineController.h"
#include "tests/game/play/PlayFixture.h"

namespace {

class AimingTest : public PlayFixture {
 protected:
  // A release launches only when a ball is in hand and may move, so every test of this fixture
  // starts from that state.
  void SetUp() override { StartUntilBallReady(); }
};

TEST_F(AimingTest, PressAndDragOnAHudButtonNeitherTurnsTheBoardNorClearsTheCombo) {
  engine::Button& button = ScreenButton({0.0f, 0.0f, 720.0f, 200.0f});
  int clicks = 0;
  button.onClick.AddListener([&clicks] { ++clicks; });
  // The combo is filled beforehand so that a wrongly handled press would show by clearing it.
  game().comboBalls.emplace_back(game().current);
  game().oldComboNum = 1;
  const float yaw = BoardYaw();

  // The button covers y from 0 to 200, so the whole drag at y = 100, from x = 100 to 500, stays on
  // it.
  Press({100.0f, 100.0f});
  for (int i = 1; i <= 10; ++i) Move({100.0f + 40.0f * static_cast<float>(i), 100.0f});
  Release({500.0f, 100.0f});

  EXPECT_FLOAT_EQ(BoardYaw(), yaw);
  EXPECT_EQ(game().comboBalls.size(), 1u);
  EXPECT_EQ(game().oldComboNum, 1);
  EXPECT_FALSE(move().normalClick);
  EXPECT_TRUE(game().current) << "a release over the interface does not launch";
  EXPECT_EQ(manager().liveCount(), 0u);
}

TEST_F(AimingTest, PressOnTheBoardStartsANewCombo) {
  game().comboBalls.emplace_back(game().current);
  game().oldComboNum = 3;
  Press(kBoardPoint);
  EXPECT_TRUE(move().normalClick);
  EXPECT_TRUE(game().comboBalls.empty());
  EXPECT_EQ(game().oldComboNum, 0);
}

// The press and the drag are on the board and only the release, at y = 100, is over the button:
// the end point alone is enough to hold back the launch.
TEST_F(AimingTest, ReleaseOverAnInterfaceElementKeepsTheBallInHand) {
  ScreenButton({0.0f, 0.0f, 720.0f, 200.0f});
  Press(kBoardPoint);
  Move({400.0f, 640.0f});
  Release({400.0f, 100.0f});
  EXPECT_TRUE(game().current);
  EXPECT_TRUE(game().canMove);
  EXPECT_EQ(manager().liveCount(), 0u);
}

TEST_F(AimingTest, SidewaysDragTurnsTheBoardOnlyFromItsSecondFrameAndOnlyWhenMostlySideways) {
  struct Case {
    glm::vec2 step;
    bool turns;
  };
  const std::array<Case, 4> cases{{
      {{10.0f, 0.0f}, true},
      {{10.0f, 12.0f}, false},  // mostly vertical
      {{0.5f, 0.0f}, false},    // not more than half a pixel
      {{-3.0f, 1.0f}, true},
  }};
  for (const Case& c : cases) {
    const float before = BoardYaw();
    glm::vec2 p = kBoardPoint;
    Press(p);  // the first held frame only records the position
    EXPECT_FLOAT_EQ(BoardYaw(), before);
    p += c.step;
    Move(p);
    // At a third of a degree per pixel, 10 pixels turn the board by about 3.33 degrees and -3
    // pixels by -1 degree.
    const float expected = c.turns ? c.step.x * MoveManager::kTurnFrame * MoveManager::kTurnRate : 0.0f;
    EXPECT_NEAR(BoardYaw() - before, expected, 1e-3f) << c.step.x << "," << c.step.y;
    // Off the board, so nothing is launched and the next case starts a fresh drag.
    engine::Button& blocker = ScreenButton({0.0f, 0.0f, 720.0f, 1280.0f});
    Release(p);
    // Removed immediately, because it covers the screen and would take the next case's press away
    // from the board.
    engine::DestroyImmediate(blocker.gameObject());
    move().isPressLeft = false;
  }
  EXPECT_TRUE(game().current);
}

TEST_F(AimingTest, OneDragTurnsTheBoardByTheSameAngleAtAnyFrameRate) {
  // 240 pixels to the right in half a second, then 90 back in a quarter, as one finger would at any rate;
  // 150 pixels net at a third of a degree each.
  auto drag = [this](double dt) {
    move().isPressLeft = false;
    glm::vec2 p = kBoardPoint;
    const float before = BoardYaw();
    engine::Input::QueuePointerDown(p);
    Frames(1, dt);
    for (auto [pixels, seconds] : {std::pair{240.0f, 0.5}, std::pair{-90.0f, 0.25}}) {
      // Each move is the distance divided by the rounded frame count, so the total stays the same
      // even where the time is no whole number of frames, as with 0.25 s at 10 frames a second.
      const int frames = static_cast<int>(std::lround(seconds / dt));
      for (int i = 0; i < frames; ++i) {
        p.x += pixels / static_cast<float>(frames);
        engine::Input::QueuePointerMove(p);
        Frames(1, dt);
      }
    }
    // Brings the difference into -180 to 180 in case the yaw wrapped: from 350 to 40 is -310,
    // which becomes 50.
    const float turned = std::remainder(BoardYaw() - before, 360.0f);
    // Ends over the interface, so the ball stays in hand for the next drag.
    engine::Button& blocker = ScreenButton({0.0f, 0.0f, 720.0f, 1280.0f});
    engine::Input::QueuePointerUp(p);
    Frames(1, dt);
    engine::DestroyImmediate(blocker.gameObject());
    return turned;
  };
  for (double dt : {1.0 / 144.0, 1.0 / 60.0, 1.0 / 30.0, 1.0 / 10.0}) {
    const float turned = drag(dt);
    EXPECT_NEAR(turned, 150.0f * MoveManager::kTurnFrame * MoveManager::kTurnRate, 0.01f) << "dt " << dt;
    std::cout << "drag of 150 pixels at " << 1.0 / dt << " fps turned " << turned << " degrees\n";
  }
}

// Each step is below the half pixel that a single move must exceed, so the board turns only if
// small moves add up over frames.
TEST_F(AimingTest, ASlowDragAtAHighFrameRateStillTurns) {
  // A third of a pixel a frame at 144 frames a second: 48 pixels in a second.
  glm::vec2 p = kBoardPoint;
  const float before = BoardYaw();
  engine::Input::QueuePointerDown(p);
  Frames(1, 1.0 / 144.0);
  for (int i = 0; i < 144; ++i) {
    p.x += 1.0f / 3.0f;
    engine::Input::QueuePointerMove(p);
    Frames(1, 1.0 / 144.0);
  }
  // 48 pixels make 16 degrees. The tolerance of 0.2 degrees is 0.6 pixels, enough for a last
  // remainder of up to half a pixel that has not been applied yet.
  EXPECT_NEAR(BoardYaw() - before, 48.0f * MoveManager::kTurnFrame * MoveManager::kTurnRate, 0.2f);
}

TEST_F(AimingTest, ReleaseOnTheBoardLaunchesAndTheNextBallComesHalfASecondLater) {
  auto& line = *LineController::Instance()->lineRenderer;
  EXPECT_TRUE(line.enabled()) << "the guide shows while a ball is ready";
  // Taken before the release, which empties the hand; it later shows that the registered ball is
  // the same object.
  engine::GameObject* ball = game().current.get();
  Press(kBoardPoint);
  Release(kBoardPoint);
  EXPECT_FALSE(game().current);
  EXPECT_FALSE(game().canMove);
  EXPECT_FALSE(line.enabled());
  ASSERT_EQ(manager().liveCount(), 1u);
  EXPECT_EQ(manager().balls.front()->gameObject().GetInstanceID(), ball->GetInstanceID());
  Frames(3);
  EXPECT_GT(ball->transform().position().z, -8.0f) << "pushed forward";
  // Together with the three frames above, this wait stops short of 0.5 s, and the next one goes
  // past it.
  Seconds(0.4);
  EXPECT_FALSE(game().current);
  Seconds(0.14);
  EXPECT_TRUE(game().current) << "spawned 0.5 s after the launch";
}

TEST_F(AimingTest, ReleaseWhileTheBallSpawnsDoesNothing) {
  Press(kBoardPoint);
  Release(kBoardPoint);
  // Long enough for the next ball to exist but not for it to be ready, which is the gap this test
  // needs.
  Seconds(0.6);
  ASSERT_TRUE(game().current);
  ASSERT_FALSE(game().canMove);
  Press(kBoardPoint);
  Release(kBoardPoint);
  EXPECT_TRUE(game().current);
  // Only the ball from the first release is on the board.
  EXPECT_EQ(manager().liveCount(), 1u);
}

TEST_F(AimingTest, GuideEndsShortOfTheFirstSettledBallOnThePath) {
  auto& line = *LineController::Instance()->lineRenderer;
  Ball& ball = PlaceBall(3, {0.0f, 0.6f, 0.0f});
  Frames(2);
  // Read after the frames have run, since the ball may have moved a little from where it was
  // placed.
  const float z = ball.transform().position().z;
  // The guide is shortened by the ball's scale, so for a ball at z = 0 it ends at 8.4 minus that
  // scale.
  EXPECT_NEAR(line.GetPosition(1).z, z + 8.4f - ball.transform().localScale().z, 0.05f);
}

// Turns the guide on from its Update, which runs after the guide's own, as the spawn's routine does.
class GuideSwitch : public engine::Component {
 public:
  bool armed = false;
  void Update() override {
    // The exchange disarms the switch as it fires, so the guide is turned on once and not again on
    // later frames.
    if (std::exchange(armed, false)) GameController::Instance()->guideChanged.Invoke(true, glm::vec4(1.0f));
  }
};

TEST_F(AimingTest, TheGuideComesBackOnEndingShortOfABallThatSettledWhileItWasOff) {
  auto& line = *LineController::Instance()->lineRenderer;
  const float emptyEnd = line.GetPosition(1).z;
  // The guide is off while the ball settles, so its last drawn end is still that of the empty
  // board.
  game().guideChanged.Invoke(false, glm::vec4(1.0f));
  Ball& ball = PlaceBall(3, {0.0f, 0.6f, 0.0f});
  Frames(2);
  engine::GameObject::Create("switch").AddComponent<GuideSwitch>().armed = true;
  // A single frame: the switch fires after the guide's own Update, so a guide that found its end
  // only there would still show the old one.
  Frames(1);
  ASSERT_TRUE(line.enabled());
  const float z = ball.transform().position().z;
  EXPECT_NEAR(line.GetPosition(1).z, z + 8.4f - ball.transform().localScale().z, 0.05f)
      << "drawn in the frame it came on (the empty board's end is " << emptyEnd << ")";
}

TEST(CollisionCheckerTest, PointsStrictlyInsideTheUnitBoxCollide) {
  std::vector<glm::vec3> points{{0.49f, 0.0f, 0.0f}, {0.0f, 0.0f, -0.49f}};
  EXPECT_TRUE(CollisionChecker::CheckCollision(points));
  points.push_back({0.5f, 0.0f, 0.0f});
  EXPECT_FALSE(CollisionChecker::CheckCollision(points));
  EXPECT_TRUE(
      CollisionChecker::CheckCollision(CollisionChecker::rightPlane, std::vector<glm::vec3>{{-0.5f, 0, 0}}));
  EXPECT_FALSE(
      CollisionChecker::CheckCollision(CollisionChecker::rightPlane, std::vector<glm::vec3>{{-0.49f, 0, 0}}));
}

}  // namespace
