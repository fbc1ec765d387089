#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"
#include "tests/game/board/BoardFixture.h"

namespace {

// Records, in LateUpdate of the frame in which the first merge happened, whether both partners still exist.
class LateProbe : public engine::Component {
 public:
  engine::Ref<Ball> a, b;
  int mergeFrameAlive = -1;  // how many of the two existed late in the merge frame
  void LateUpdate() override {
    if (mergeFrameAlive >= 0 || GameController::Instance()->merges == 0) return;
    mergeFrameAlive = static_cast<int>(static_cast<bool>(a)) + static_cast<int>(static_cast<bool>(b));
  }
};

class BallContact : public BoardFixture {
 protected:
  void SetUp() override { StartBoardWithoutDrift(); }
  // Two balls side by side on the floor, overlapping a little, so they touch on the next step.
  std::pair<Ball*, Ball*> Pair(int idA, int idB, BallState state = BallState::SHOOT) {
    const float ra = RestingHeight(idA), rb = RestingHeight(idB);
    Ball& a = PlaceBall(idA, {-ra + 0.02f, ra, 0.0f}, state);
    Ball& b = PlaceBall(idB, {rb - 0.02f, rb, 0.0f}, state);
    return {&a, &b};
  }
};

TEST_F(BallContact, TwoEightsLeaveOneSixteenWorthTenWithOneMergeEffect) {
  auto [a, b] = Pair(2, 2);
  auto& probe = engine::GameObject::Create("probe").AddComponent<LateProbe>();
  probe.a = a;
  probe.b = b;
  Frames(10);

  EXPECT_EQ(game().merges, 1);
  EXPECT_EQ(game().currScore, 10);
  EXPECT_EQ(effects().counts().merge, 1);
  EXPECT_EQ(probe.mergeFrameAlive, 2) << "the partner vanishes at the end of the merge frame, not before";
  ASSERT_EQ(LiveBalls(), 1);
  EXPECT_EQ(manager().balls.front()->id, 3);
  EXPECT_EQ(manager().balls.front()->material, game().colorMaterials[3]);
}

TEST_F(BallContact, ASixteenOnAnEightOnlyTouchesAndSettles) {
  auto [sixteen, eight] = Pair(3, 2, BallState::BORN);
  Frames(5);
  EXPECT_EQ(game().merges, 0);
  EXPECT_EQ(LiveBalls(), 2);
  EXPECT_EQ(sixteen->state, BallState::SHOOT);
  EXPECT_EQ(eight->state, BallState::SHOOT);
  EXPECT_TRUE(sixteen->haveCollision || eight->haveCollision);
}

TEST_F(BallContact, TheUniversalBallRaisesWhatItTouchesButNotAnotherUniversalBall) {
  struct Case {
    const char* touched;  // a template name, or nullptr for an ordinary 64
    int expectMerges;
    int expectLive;
  };
  for (const Case c : {Case{nullptr, 1, 1}, Case{"FreeBall", 0, 2}}) {
    SCOPED_TRACE(c.touched ? c.touched : "64");
    for (auto& ref : manager().balls)
      if (ref) engine::DestroyImmediate(ref->gameObject());
    manager().balls.clear();
    game().merges = 0;

    const float r = RestingHeight(5);
    Ball& other = c.touched ? PlaceTemplate(c.touched, {0.5f, 0.5f, 3.0f}) : PlaceBall(5, {0.5f, r, 3.0f});
    Ball& free = PlaceTemplate("FreeBall", {-0.45f, 0.5f, 3.0f});
    engine::Ref<Ball> otherRef(other), freeRef(free);
    Frames(5);

    EXPECT_EQ(game().merges, c.expectMerges);
    EXPECT_EQ(LiveBalls(), c.expectLive);
    if (!c.touched) {
      ASSERT_TRUE(otherRef);
      EXPECT_EQ(otherRef->id, 6) << "a 64 touched by the universal ball becomes 128";
      EXPECT_FALSE(freeRef);
    }
  }
}

TEST_F(BallContact, ABombPushesRegisteredBallsInsideItsSquareWhateverTheirHeight) {
  const glm::vec3 p{-4.0f, 0.5f, -4.0f};
  const float r = RestingHeight(0);
  struct Target {
    glm::vec3 at;
    bool pushed;
  };
  const Target targets[] = {
      {{p.x + 10.0f, r, p.z}, true},             // on the edge of the square
      {{p.x + 10.5f, r, p.z + 3.0f}, false},     // just outside
      {{p.x, 4.0f, p.z + 10.0f}, true},          // high in the air, on the far edge
      {{p.x + 3.0f, 4.0f, p.z + 10.5f}, false},  // outside in z
  };

  std::vector<engine::Ref<Ball>> balls;
  for (const Target& t : targets) balls.emplace_back(&PlaceBall(0, t.at));
  PlaceTemplate("BombBall", p);
  Frames(5);
  // A ball lowered onto the bomb from straight above: the contact moves nothing sideways.
  PlaceBall(1, {p.x, p.y + 1.04f, p.z});
  for (int i = 0; i < 5 && effects().counts().boom == 0; ++i) Frames(1);

  ASSERT_EQ(effects().counts().boom, 1);
  for (std::size_t i = 0; i < balls.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(balls[i]);
    const float vz = balls[i]->rigidbody()->velocity().z;
    if (targets[i].pushed)
      EXPECT_NEAR(vz, 20.0f / 4.0f, 1e-3f) << "an impulse of 20 on a ball of mass 4";
    else
      EXPECT_NEAR(vz, 0.0f, 1e-3f);
  }
}

TEST_F(BallContact, TwoBoomBallsVanishTogetherInOneExplosion) {
  auto [a, b] = Pair(4, 6, BallState::BOOM);
  engine::Ref<Ball> ra(a), rb(b);
  Frames(2);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
  EXPECT_EQ(effects().counts().boom, 1);
  EXPECT_EQ(LiveBalls(), 0);
}

TEST_F(BallContact, EqualBallsAlreadyInTouchMergeOnTheirStayingContact) {
  // A 4 rests against an 8; the 4 becomes an 8 while they touch, so no new contact ever begins.
  auto [four, eight] = Pair(1, 2);
  Frames(10);
  ASSERT_EQ(game().merges, 0);
  four->id = 2;
  four->modifiedSelf();
  Frames(3);
  EXPECT_EQ(game().merges, 1);
  ASSERT_EQ(LiveBalls(), 1);
  EXPECT_EQ(manager().balls.front()->id, 3);
}

TEST_F(BallContact, ABallThatLeavesTheBoardVanishesWithoutEffectAndLeavesTheRegistry) {
  Ball& lost = PlaceBall(2, {13.0f, 2.0f, 0.0f});
  engine::Ref<Ball> ref(lost);
  Seconds(2.0);
  EXPECT_FALSE(ref);
  EXPECT_EQ(LiveBalls(), 0);
  EXPECT_TRUE(manager().balls.empty());
  EXPECT_EQ(effects().counts().merge, 0);
}

TEST_F(BallContact, ABallKnowsTheFloorByTheLayerNamedSoAtTheMomentOfTheContact) {
  Ball& ball = PlaceBall(2, {0.0f, 3.0f, 0.0f});
  engine::GameObject& slab = engine::GameObject::Create("slab");
  engine::Collision touch;
  touch.gameObject = &slab;
  const int floor = engine::LayerMask::NameToLayer("platformAndFloor");
  constexpr int kSpare = 30;
  ASSERT_EQ(engine::LayerMask::LayerToName(kSpare), "");

  slab.SetLayer(floor);
  ball.OnCollisionStay(touch);
  EXPECT_TRUE(ball.isGround);
  ball.OnCollisionExit(touch);
  EXPECT_FALSE(ball.isGround);

  // The floor's name moves to another layer within the same frame.
  engine::LayerMask::SetLayerName(floor, "");
  engine::LayerMask::SetLayerName(kSpare, "platformAndFloor");
  slab.SetLayer(kSpare);
  ball.OnCollisionStay(touch);
  const bool onMovedFloor = ball.isGround;
  engine::LayerMask::SetLayerName(kSpare, "");
  engine::LayerMask::SetLayerName(floor, "platformAndFloor");
  EXPECT_TRUE(onMovedFloor);
}

}  // namespace
