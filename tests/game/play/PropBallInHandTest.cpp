/*
 * Takes a special ball in one of two ways, leaves it in hand for ten seconds, then launches it.
 * The test copies the board, the merge count and the prop count before the wait and compares them
 * after it, so anything the waiting ball does to the pile shows up as a difference. Only then does
 * a tap on the board let it act.
 */
#include <string>
#include <tuple>
#include <vector>

#include "engine/storage/PlayerPrefs.h"
#include "game/screens/GameWindow.h"
#include "game/screens/PropWindow.h"
#include "tests/game/play/PlayFixture.h"

namespace {

// Stock starts with one prop owned, so the button's tap spends it; with PropWindow none is owned,
// and the same tap opens the window that grants one.
enum class Source { Stock, PropWindow };

struct BoardBall {
  int id;
  glm::vec3 position;
};

// A special ball waits at the launch point like the ordinary ball in hand, whatever lies on the board, until
// it is launched.
class PropBallInHand : public PlayFixture,
                       public ::testing::WithParamInterface<std::tuple<PropType, Source>> {
 protected:
  void SetUp() override {
    StartUntilBallReady();
    PlaceBall(2, {0.0f, 0.6f, 0.0f});
    PlaceBall(3, {1.5f, 0.7f, 0.5f});
    Seconds(3.0);  // the two settle in the middle
  }

  // Copies ids and positions by value, since the live balls go on moving; registry entries whose
  // ball is gone are skipped.
  std::vector<BoardBall> Board() {
    std::vector<BoardBall> board;
    for (const auto& ref : manager().balls)
      if (const Ball* b = ref.get()) board.push_back({b->id, b->transform().position()});
    return board;
  }

  void TakeProp(PropType type, Source source) {
    GameWindow& hud = *GameWindow::Instance();
    if (source == Source::Stock) game().changePropNum(type, 1);
    Tap(*hud.propButton(type));
    if (source == Source::PropWindow) {
      Seconds(0.3);  // the window pops in
      ASSERT_TRUE(PropWindow::Instance()->gameObject().activeSelf());
      Tap(*PropWindow::Instance()->videoGetBtn);
    }
    Seconds(1.0);  // the special ball rises into the hand and lands
  }
};

TEST_P(PropBallInHand, WaitsAtTheLaunchPointUntilLaunchedAndThenActs) {
  const auto [type, source] = GetParam();
  const std::vector<BoardBall> before = Board();
  const int merges = game().merges;
  TakeProp(type, source);
  ASSERT_TRUE(game().current);
  engine::GameObject* special = game().current.get();
  ASSERT_NE(special->GetComponent<Ball>()->state, BallState::BORN);
  const glm::vec3 held = special->transform().position();
  EXPECT_NEAR(held.x, game().birth->position().x, 0.05f);
  EXPECT_NEAR(held.z, game().birth->position().z, 0.05f);
  // Read after the take has been paid for, so the later comparison covers the wait alone.
  const int count = game().propCount(type);

  Seconds(10.0);
  ASSERT_EQ(game().current.get(), special) << "still in hand";
  EXPECT_LT(glm::distance(special->transform().position(), held), 0.02f)
      << held.y << " -> " << special->transform().position().y;
  EXPECT_EQ(game().merges, merges);
  EXPECT_EQ(game().propCount(type), count);
  EXPECT_TRUE(GameWindow::Instance()->clickBlocked);
  const std::vector<BoardBall> after = Board();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].id, before[i].id);
    EXPECT_LT(glm::distance(after[i].position, before[i].position), 0.1f) << i;
  }

  // The raw pointer would dangle once the ball is destroyed; the Ref turns false instead, which is
  // what the check after the launch relies on.
  const engine::Ref<engine::GameObject> launched = special;
  Press(kBoardPoint);
  Release(kBoardPoint);
  EXPECT_NE(game().current.get(), special);
  Seconds(3.0);
  EXPECT_FALSE(launched) << "it reached the pile and acted";
  EXPECT_FALSE(GameWindow::Instance()->clickBlocked);
  EXPECT_TRUE(game().canMove && game().current) << "the next ball is ready";
  if (type == PropType::FREE) {
    EXPECT_GT(game().merges, merges) << "the universal ball raised a ball";
  }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<PropType, Source>>& info) {
  // Indexed by the enum's value, so the shake keeps its place although no case uses it: BOMB is 3,
  // and from stock gives "BombFromStock".
  static const char* const kNames[] = {"Universal", "Magnet", "Shake", "Bomb"};
  const auto [type, source] = info.param;
  return std::string(kNames[static_cast<int>(type)]) +
         (source == Source::Stock ? "FromStock" : "FromPropWindow");
}

INSTANTIATE_TEST_SUITE_P(EachSpecialBallFromEachSource, PropBallInHand,
                         ::testing::Combine(::testing::Values(PropType::FREE, PropType::MAGNET,
                                                              PropType::BOMB),
                                            ::testing::Values(Source::Stock, Source::PropWindow)),
                         CaseName);

}  // namespace
