/*
 * Steps small scenes at a fixed 0.02 s and checks motion, contact callbacks, layers, queries and
 * collider shapes. Scenes are built from game objects with colliders, and a collider without a
 * Rigidbody acts as static ground. Callbacks append text to one shared log, so the order between
 * objects can be compared as well as the content. Three tests with seeded random scenes compare
 * the queries with Bullet's own, or two forms of the same query with each other. Expected heights
 * follow from sizes: the floor's top is at 0 and a ball of radius 0.5 rests at 0.5.
 */
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "tests/support/EngineFixture.h"

namespace {

using namespace engine;

// Records contact and trigger callbacks as "name.kind(other)".
class ContactLog : public Component {
 public:
  ContactLog(std::string name, std::vector<std::string>& out) : name_(std::move(name)), out_(out) {}
  // Runs after the entry is logged, so a hook that destroys objects or adds components does not
  // disturb the order of the log.
  std::function<void(const Collision&)> onEnter;
  void OnCollisionEnter(const Collision& c) override {
    out_.push_back(name_ + ".enter(" + c.gameObject->name() + ")");
    if (onEnter) onEnter(c);
  }
  void OnCollisionStay(const Collision& c) override {
    // Stays repeat while a contact is awake and would flood the log, so they are written on
    // request; lastStay is updated either way.
    if (logStays) out_.push_back(name_ + ".stay(" + c.gameObject->name() + ")");
    lastStay = c;
  }
  void OnCollisionExit(const Collision& c) override {
    out_.push_back(name_ + ".exit(" + c.gameObject->name() + ")");
  }
  void OnTriggerEnter(Collider& c) override {
    out_.push_back(name_ + ".triggerEnter(" + c.gameObject().name() + ")");
  }
  void OnTriggerExit(Collider& c) override {
    out_.push_back(name_ + ".triggerExit(" + c.gameObject().name() + ")");
  }
  bool logStays = false;
  Collision lastStay;

 private:
  std::string name_;
  // Shared by reference: several components write to one list, which must outlive them.
  std::vector<std::string>& out_;
};

// Hears one kind of callback only: contacts reach a component whose type overrides any one of them.
class ExitCounter : public Component {
 public:
  void OnTriggerExit(Collider&) override { ++exits; }
  int exits = 0;
};

class PhysicsTest : public testing_support::EngineFixture {
 protected:
  // A static 20 x 1 x 20 box whose top is at y = 0.
  GameObject& Floor(int layer = 0) {
    GameObject& floor = GameObject::Create("floor");
    floor.SetLayer(layer);
    // The centre lies half the height of 1 below zero, which puts the top face at y = 0.
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<BoxCollider>().SetSize({20, 1, 20});
    return floor;
  }
  GameObject& Ball(const std::string& name, const glm::vec3& at, int layer = 0) {
    GameObject& ball = GameObject::Create(name);
    ball.SetLayer(layer);
    ball.transform().SetPosition(at);
    ball.AddComponent<Rigidbody>();
    ball.AddComponent<SphereCollider>();  // radius 0.5
    return ball;
  }
  void Steps(int n) { StepFrames(n, 0.02); }  // one fixed step per frame
  std::vector<std::string> log;
};

TEST_F(PhysicsTest, AFallingSphereLandsOnAStaticBoxAndSleepsWithVelocityExactlyZero) {
  Floor();
  GameObject& ball = Ball("ball", {0, 3, 0});
  auto& rb = *ball.GetComponent<Rigidbody>();
  // After 0.2 s gravity has built up about 9.81 * 0.2 = 1.96 m/s downwards.
  Steps(10);
  EXPECT_LT(rb.velocity().y, -1.0f);
  EXPECT_LT(ball.transform().position().y, 3.0f);
  // The drop of 2.5 m takes about 0.7 s; the rest of these 4 s lets the ball settle and fall
  // asleep.
  Steps(200);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
  EXPECT_TRUE(rb.IsSleeping());
  // Compared exactly: a sleeping body must not keep a tiny leftover speed.
  EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
  EXPECT_EQ(rb.angularVelocity(), glm::vec3(0.0f));
  // A velocity written to a sleeping body wakes it; the transform follows after the next step.
  rb.SetVelocity({1, 0, 0});
  EXPECT_FALSE(rb.IsSleeping());
  Steps(1);
  EXPECT_GT(ball.transform().position().x, 0.0f);
}

TEST_F(PhysicsTest, BothCallbacksOfANewContactRunBackToBackTheOlderBodyFirst) {
  // Both rounds expect the same order, which shows that age decides who is told first and not
  // which body moves.
  for (const bool olderMoves : {false, true}) {
    log.clear();
    GameObject& older = Ball("older", {0, 0, 0});
    GameObject& newer = Ball("newer", {3, 0, 0});
    older.AddComponent<ContactLog>("Older", log);
    newer.AddComponent<ContactLog>("Newer", log);
    for (GameObject* o : {&older, &newer}) o->GetComponent<Rigidbody>()->SetUseGravity(false);
    if (olderMoves)
      older.GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
    else
      newer.GetComponent<Rigidbody>()->SetVelocity({-5, 0, 0});
    // The surfaces start 2 m apart and close by 5 * 0.02 = 0.1 m a step, so they meet after about
    // 20 steps; 40 is the limit.
    for (int i = 0; i < 40 && log.empty(); ++i) Steps(1);
    const std::vector<std::string> expected{"Older.enter(newer)", "Newer.enter(older)"};
    EXPECT_EQ(log, expected) << "older moves: " << olderMoves;
    // Both balls go, so the next round starts with two new ones and no leftover contact.
    DestroyImmediate(older);
    DestroyImmediate(newer);
  }
}

TEST_F(PhysicsTest, AContactStaysWhileAwakeFallsQuietAsleepAndExitsWhenSeparated) {
  GameObject& floor = Floor();
  // The ball starts 0.1 m above the floor, so it arrives with some speed and the relative velocity
  // can be checked.
  GameObject& ball = Ball("ball", {0, 0.6f, 0});
  auto& floorLog = floor.AddComponent<ContactLog>("Floor", log);
  auto& ballLog = ball.AddComponent<ContactLog>("Ball", log);
  floorLog.logStays = ballLog.logStays = true;
  // A copy, because the collision is inspected long after the callback has returned.
  Collision entered;
  ballLog.onEnter = [&](const Collision& c) { entered = c; };

  // The loop ends with the step that logged both enters. Two more steps add a pair of stays each,
  // which makes 2 + 4 = 6 entries.
  for (int i = 0; i < 20 && log.empty(); ++i) Steps(1);
  Steps(2);
  const std::vector<std::string> expected{"Floor.enter(ball)", "Ball.enter(floor)", "Floor.stay(ball)",
                                          "Ball.stay(floor)",  "Floor.stay(ball)",  "Ball.stay(floor)"};
  EXPECT_EQ(log, expected);
  ASSERT_FALSE(entered.contacts.empty());
  EXPECT_EQ(entered.collider, floor.GetComponent<BoxCollider>());
  // The floor has no Rigidbody, so the ball is told of a collider without a body.
  EXPECT_EQ(entered.rigidbody, nullptr);
  EXPECT_GT(entered.contacts[0].normal.y, 0.99f) << "from the other collider towards this one";
  EXPECT_NEAR(entered.contacts[0].point.y, 0.0f, 0.05f);
  // Relative velocity is the other body's minus one's own: a still floor and a ball falling at v
  // give 0 - (-v), which is positive.
  EXPECT_GT(entered.relativeVelocity.y, 0.5f) << "the floor rises towards the falling ball";
  EXPECT_GT(ballLog.lastStay.contacts.at(0).normal.y, 0.99f);
  // The floor sees the same contact from its side, so its normal points down.
  EXPECT_LT(floorLog.lastStay.contacts.at(0).normal.y, -0.99f);

  Steps(100);
  // Sleep is a precondition of the next check: an awake pair would go on logging stays.
  ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
  log.clear();
  Steps(10);
  EXPECT_TRUE(log.empty()) << "no stays while the pair sleeps";

  // Lifts the ball 2.5 m clear of the floor, so the next step finds the pair apart.
  ball.transform().SetPosition({0, 3, 0});
  Steps(1);
  const std::vector<std::string> exits{"Floor.exit(ball)", "Ball.exit(floor)"};
  EXPECT_EQ(log, exits);
}

TEST_F(PhysicsTest, IgnoredLayersPassThroughEachOtherAndOthersStillCollide) {
  struct Case {
    int ballLayer, floorLayer;
    bool ignore;
    bool landed;
  };
  // The pair 8 and 9 is ignored and then allowed again, a layer is made to ignore itself, and 8 on
  // 10 is left colliding.
  for (const Case& c : {Case{8, 9, true, false}, Case{8, 9, false, true}, Case{8, 8, true, false},
                        Case{8, 10, false, true}}) {
    Physics::IgnoreLayerCollision(c.ballLayer, c.floorLayer, c.ignore);
    // Asked with the layers swapped, because the setting must hold in both directions.
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(c.floorLayer, c.ballLayer), c.ignore);
    GameObject& floor = Floor(c.floorLayer);
    GameObject& ball = Ball("ball", {0, 1, 0}, c.ballLayer);
    // In one second a free ball falls about 5 m, from 1 to well below 0, while a stopped one rests
    // at 0.5. The sign of y is enough to tell them apart.
    Steps(50);
    EXPECT_EQ(ball.transform().position().y > 0.0f, c.landed) << c.ballLayer << " on " << c.floorLayer;
    DestroyImmediate(floor);
    DestroyImmediate(ball);
    // Lets the pair collide again so that the setting does not leak into the next case.
    Physics::IgnoreLayerCollision(c.ballLayer, c.floorLayer, false);
  }
}

TEST_F(PhysicsTest, ChangingAnObjectsLayerAppliesTheMatrixFromTheNextStep) {
  Physics::IgnoreLayerCollision(8, 9);
  Floor(9);
  // Starts on layer 0, which collides with the floor's layer 9; only the later change to 8 brings
  // the ignored pair into play.
  GameObject& ball = Ball("ball", {0, 0.5f, 0}, 0);
  Steps(20);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
  ball.SetLayer(8);
  // Free fall for 0.4 s covers about 0.8 m, enough to take the centre from 0.5 to below 0.
  Steps(20);
  EXPECT_LT(ball.transform().position().y, 0.0f);
}

TEST_F(PhysicsTest, ATriggerReportsEnterAndExitAndNeverStopsTheBody) {
  GameObject& zone = GameObject::Create("zone");
  zone.transform().SetPosition({0, 0, 0});
  auto& box = zone.AddComponent<BoxCollider>();
  box.SetSize({4, 1, 4});
  box.SetIsTrigger(true);
  zone.AddComponent<ContactLog>("Zone", log);
  GameObject& ball = Ball("ball", {0, 3, 0});
  ball.AddComponent<ContactLog>("Ball", log);
  const auto& exitOnly = ball.AddComponent<ExitCounter>();

  Steps(80);  // falls about 12 m: through the zone and out below
  const std::vector<std::string> expected{"Zone.triggerEnter(ball)", "Ball.triggerEnter(zone)",
                                          "Zone.triggerExit(ball)", "Ball.triggerExit(zone)"};
  // The zone was created first, so it is told first on leaving as well as on entering.
  EXPECT_EQ(log, expected);
  // ExitCounter overrides a single callback and must still be told.
  EXPECT_EQ(exitOnly.exits, 1);
  EXPECT_LT(ball.transform().position().y, -5.0f);
}

TEST_F(PhysicsTest, SwitchingToKinematicMidFlightFreezesTheBodyAndBackToDynamicFallsFromRest) {
  Floor();
  GameObject& ball = Ball("ball", {0, 10, 0});
  auto& rb = *ball.GetComponent<Rigidbody>();
  Steps(20);
  ASSERT_LT(rb.velocity().y, -2.0f);

  rb.SetIsKinematic(true);
  // The speed is dropped at the switch itself, before any step.
  EXPECT_EQ(rb.velocity(), glm::vec3(0.0f));
  const float heldAt = ball.transform().position().y;
  Steps(20);
  // Exact equality is fair here, since nothing may move a kinematic body except its transform.
  EXPECT_EQ(ball.transform().position().y, heldAt);
  // A kinematic body follows its transform, and still pushes dynamic bodies.
  ball.transform().SetPosition({0, 5, 0});
  RaycastHit hit;
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({0, 20, 0}, {0, -1, 0}, hit));
  // The ball's top is at 5 + 0.5, which shows that the step carried the new transform into the
  // physics world.
  EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
  EXPECT_EQ(hit.rigidbody, &rb);

  rb.SetIsKinematic(false);
  Steps(1);
  // One step of gravity from rest gives -0.1962 m/s. Had the speed from before the switch
  // survived, it would be near -4.
  EXPECT_NEAR(rb.velocity().y, -9.81f * 0.02f, 1e-3f) << "starts from rest";
  Steps(150);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
}

TEST_F(PhysicsTest, SwitchingToDynamicAndPushingInTheSameFrameKeepsThePush) {
  GameObject& ball = Ball("ball", {0, 0, 0});
  auto& rb = *ball.GetComponent<Rigidbody>();
  rb.SetUseGravity(false);
  rb.SetIsKinematic(true);
  Steps(2);
  rb.SetIsKinematic(false);
  // Comes before any step has seen the switch, so applying the switch must not wipe the new
  // velocity.
  rb.AddForce({0, 0, 3}, ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(rb.velocity().z, 3.0f, 1e-4f);
  // One step at 3 m/s covers 3 * 0.02 = 0.06 m.
  EXPECT_NEAR(ball.transform().position().z, 0.06f, 1e-4f);
}

TEST_F(PhysicsTest, EachForceModeChangesTheVelocityByItsOwnRule) {
  struct Case {
    ForceMode mode;
    float beforeStep;  // z velocity right after AddForce (0, 0, 10) on a 2 kg body
    float afterStep;   // after one 0.02 s step
  };
  // For a push of 10 on 2 kg: Force gives 10 / 2 * 0.02 = 0.1, Acceleration ignores the mass and
  // gives 10 * 0.02 = 0.2, Impulse gives 10 / 2 = 5 at once, and VelocityChange gives 10 at once.
  for (const Case& c :
       {Case{ForceMode::Force, 0.0f, 0.1f}, Case{ForceMode::Acceleration, 0.0f, 0.2f},
        Case{ForceMode::Impulse, 5.0f, 5.0f}, Case{ForceMode::VelocityChange, 10.0f, 10.0f}}) {
    GameObject& ball = Ball("ball", {0, 0, 0});
    auto& rb = *ball.GetComponent<Rigidbody>();
    rb.SetMass(2.0f);
    rb.SetUseGravity(false);
    Steps(1);
    // Put to sleep on purpose, so that the push has something to wake.
    rb.Sleep();
    ASSERT_TRUE(rb.IsSleeping());
    rb.AddForce({0, 0, 10}, c.mode);
    EXPECT_FALSE(rb.IsSleeping()) << "a push wakes the body";
    EXPECT_NEAR(rb.velocity().z, c.beforeStep, 1e-4f) << static_cast<int>(c.mode);
    Steps(1);
    EXPECT_NEAR(rb.velocity().z, c.afterStep, 1e-4f) << static_cast<int>(c.mode);
    // A force that was not cleared after its step would add another 0.1 here.
    Steps(1);
    EXPECT_NEAR(rb.velocity().z, c.afterStep, 1e-4f) << "a force acts over one step only";
    DestroyImmediate(ball);
  }
}

TEST_F(PhysicsTest, FrozenAxesIgnoreGravityAndPushes) {
  GameObject& ball = Ball("ball", {0, 1, 0});
  auto& rb = *ball.GetComponent<Rigidbody>();
  rb.SetConstraints(kFreezePositionY | kFreezeRotation);
  rb.AddForce({1, 1, 0}, ForceMode::VelocityChange);
  rb.SetAngularVelocity({0, 3, 0});
  Steps(10);
  // Exact, because a frozen axis must neither drift under gravity nor take the upward part of the
  // push.
  EXPECT_EQ(ball.transform().position().y, 1.0f);
  EXPECT_GT(ball.transform().position().x, 0.1f);
  EXPECT_EQ(rb.angularVelocity(), glm::vec3(0.0f));
}

TEST_F(PhysicsTest, RaycastAndOverlapSphereHonourLayerMasksAndTriggers) {
  Floor(9);
  GameObject& near = Ball("near", {0, 0.5f, 0}, 8);
  GameObject& far = Ball("far", {3, 0.5f, 0}, 10);
  GameObject& zone = GameObject::Create("zone");
  zone.SetLayer(8);
  zone.transform().SetPosition({0, 5, 0});
  zone.AddComponent<BoxCollider>().SetIsTrigger(true);
  Steps(1);

  RaycastHit hit;
  // The direction has length 2 on purpose; distances must still come out in world units.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -2, 0}, hit));
  EXPECT_EQ(&hit.collider->gameObject(), &zone);
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -2, 0}, hit));
  EXPECT_EQ(&hit.collider->gameObject(), &near);
  // From y = 10 down to the ball's top at 1 is 9. Measured in lengths of the direction vector it
  // would be 4.5.
  EXPECT_NEAR(hit.distance, 9.0f, 0.02f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  // The mask lets through layer 9 alone, so the ray passes the ball and reaches the floor below
  // it.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100.0f, 1 << 9));
  EXPECT_EQ(hit.collider->gameObject().name(), "floor");
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 5.0f, 1 << 9)) << "beyond maxDistance";
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, 1, 0}, hit));
  // Triggers must count again, because the last overlap below expects to find the zone.
  Physics::SetQueriesHitTriggers(true);

  auto names = [](const std::vector<Collider*>& found) {
    std::vector<std::string> n;
    for (Collider* c : found) n.push_back(c->gameObject().name());
    // Sorted because these checks are about which colliders are found; the next test compares the
    // order.
    std::sort(n.begin(), n.end());
    return n;
  };
  using Names = std::vector<std::string>;
  // Both balls have their centres 1.5 away and their surfaces 1.0 away, so a radius of 1.1 reaches
  // them and 0.9 further down does not. The floor is 0.5 below the centre and drops out through
  // the mask.
  EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0.5f, 0}, 1.1f)), (Names{"far", "floor", "near"}));
  EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0.5f, 0}, 1.1f, (1 << 8) | (1 << 10))),
            (Names{"far", "near"}));
  EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0.5f, 0}, 0.9f, (1 << 8) | (1 << 10))), Names{});
  EXPECT_EQ(names(Physics::OverlapSphere({0, 5, 0}, 0.1f)), Names{"zone"});
  (void)far;
}

TEST_F(PhysicsTest, OverlapSphereFindsWhatBulletsContactTestFindsInItsOrder) {
  // Spheres, some just touching the query's rim, a box and a two-collider body, against Bullet's own
  // narrowphase query through the same module.
  Floor();
  // A fixed seed makes the scene repeat from run to run, so a mismatch can be reproduced.
  std::mt19937 random(3);
  std::uniform_real_distribution<float> spread(-4.0f, 4.0f), size(0.2f, 0.8f);
  for (int i = 0; i < 60; ++i) {
    GameObject& o = GameObject::Create("s" + std::to_string(i));
    o.transform().SetPosition({spread(random), size(random), spread(random)});
    o.AddComponent<SphereCollider>().SetRadius(size(random));
  }
  for (int i = 0; i < 8; ++i) {  // centres exactly 2.5 from the query centre, radius 0.5
    GameObject& o = GameObject::Create("rim" + std::to_string(i));
    // The first four lie at x = 2, 2.25, 2.5 and 2.75, so their near sides are at 1.5, 1.75, 2 and
    // 2.25; the query radii 1.5 and 2 just touch some of them.
    o.transform().SetPosition({i < 4 ? 2.0f + 0.25f * i : 0.0f, 0.0f, i < 4 ? 0.0f : 2.0f});
    o.AddComponent<SphereCollider>().SetRadius(0.5f);
  }
  // One body with two colliders, so the query must name the right collider and not just the body.
  GameObject& pair = GameObject::Create("pair");
  pair.AddComponent<SphereCollider>().SetCenter({1, 0.5f, 1});
  pair.AddComponent<BoxCollider>().SetCenter({-1, 0.5f, -1});
  pair.AddComponent<Rigidbody>().SetIsKinematic(true);
  Steps(1);

  struct Narrow : btCollisionWorld::ContactResultCallback {
    std::vector<Collider*> found;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                             const btCollisionObjectWrapper* w1, int, int i1) override {
      // The query object has no user pointer, so the side that has one is the scene's body. Bullet
      // may pass the two in either order.
      const bool otherIs0 = w0->getCollisionObject()->getUserPointer() != nullptr;
      const auto* body =
          static_cast<Rigidbody::Body*>((otherIs0 ? w0 : w1)->getCollisionObject()->getUserPointer());
      // The index names a child shape only when the body is a compound; otherwise the body's
      // single shape is meant.
      int child = body->compound ? (otherIs0 ? i0 : i1) : 0;
      // Bullet also reports points that are close but not touching, with a positive distance;
      // these do not count as overlap.
      if (cp.getDistance() > 0.0f || body->shapes.empty()) return 0;
      // Clamping keeps an index outside the list, such as -1, on an existing shape.
      Collider* c =
          body->shapes[std::clamp(child, 0, static_cast<int>(body->shapes.size()) - 1)]->collider.get();
      // A collider can yield several contact points but is listed once, at its first appearance.
      if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
      return 0;
    }
  };
  btSphereShape sphere(1.0f);
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  std::vector<Collider*> fast;
  for (float radius : {0.5f, 1.5f, 2.0f, 2.5f, 3.0f, 6.0f}) {
    sphere.setUnscaledRadius(radius);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0, 0)));
    Narrow narrow;
    PhysicsModule::Of(engine()).world().contactTest(&query, narrow);
    Physics::OverlapSphere({0, 0, 0}, radius, fast);
    // Compared without sorting, so the fast query must also reproduce Bullet's order.
    EXPECT_EQ(fast, narrow.found) << "radius " << radius;
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, radius), narrow.found);
  }
  // Holds the result for the last radius, 6, and rules out that the comparison passed on nearly
  // empty lists.
  EXPECT_GT(fast.size(), 20u);
}

TEST_F(PhysicsTest, ASphereOverlapAsksBodyByBodyWhatTheSearchFinds) {
  // Every collider kind, turned and sized at random, on two layers, some of them triggers, one with two
  // colliders, one switched off and one moved since the step; many of them cut by the spheres' edges.
  Floor();
  const std::vector<glm::vec3> cube{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                    {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                    {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
  std::mt19937 random(5);
  std::uniform_real_distribution<float> spread(-5.0f, 5.0f), size(0.3f, 1.5f), turn(0.0f, 360.0f);
  std::vector<Rigidbody*> bodies;
  for (int i = 0; i < 120; ++i) {
    GameObject& o = GameObject::Create("b" + std::to_string(i));
    o.SetLayer(i % 3 == 0 ? 1 : 0);
    o.transform().SetPosition({spread(random), size(random), spread(random)});
    o.transform().SetEulerAngles({turn(random), turn(random), turn(random)});
    o.transform().SetLocalScale({size(random), size(random), size(random)});
    Collider* c = nullptr;
    switch (i % 4) {
      case 0:
        c = &o.AddComponent<SphereCollider>();
        break;
      case 1:
        c = &o.AddComponent<BoxCollider>();
        break;
      case 2:
        c = &o.AddComponent<CapsuleCollider>();
        break;
      default: {
        auto& mesh = o.AddComponent<MeshCollider>();
        mesh.SetConvex(true);
        // A convex hull needs only its corner points, so the index list stays empty.
        mesh.SetMesh(cube, {});
        c = &mesh;
      }
    }
    c->SetIsTrigger(i % 7 == 0);
    // Kinematic bodies stay where they were placed, although many of them overlap.
    o.AddComponent<Rigidbody>().SetIsKinematic(true);
    bodies.push_back(o.GetComponent<Rigidbody>());
  }
  // With i = 5 this is a box, as 5 % 4 = 1; the added sphere makes it a body with two colliders.
  GameObject& pair = *GameObject::Find("b5");
  pair.AddComponent<SphereCollider>().SetCenter({0, 0, 1.5f});
  GameObject::Find("b6")->SetActive(false);
  Steps(1);
  // Moved after the step and not stepped again, so both forms of the query must treat a pending
  // move alike.
  GameObject::Find("b7")->transform().SetPosition({0, 0.5f, 0});

  // The search returns colliders while the other form answers per body, so a body counts as found
  // when at least one of its colliders is listed.
  auto foundIn = [](const std::vector<Collider*>& found, const Rigidbody& rb) {
    return std::any_of(found.begin(), found.end(),
                       [&rb](Collider* c) { return &c->gameObject() == &rb.gameObject(); });
  };
  std::vector<Collider*> found;
  int reported = 0, checked = 0;
  for (bool triggers : {true, false}) {
    Physics::SetQueriesHitTriggers(triggers);
    // Two trigger settings, two centres, six radii and two masks make 48 searches; with 120 bodies
    // that is 5760 comparisons.
    for (const glm::vec3 centre : {glm::vec3(0.0f), glm::vec3(2.0f, 0.5f, -1.0f)})
      for (float radius : {0.0f, 1.0f, 2.5f, 4.0f, 6.0f, 20.0f})
        for (int mask : {kAllLayers, 1 << 1}) {
          Physics::OverlapSphere(centre, radius, found, mask);
          const SphereOverlap search(engine(), centre, radius, mask);
          for (const Rigidbody* rb : bodies) {
            const bool reports = search.Reports(*rb);
            EXPECT_EQ(reports, foundIn(found, *rb)) << rb->gameObject().name() << " radius " << radius
                                                    << " mask " << mask << " triggers " << triggers;
            reported += reports;
            ++checked;
          }
        }
  }
  Physics::SetQueriesHitTriggers(true);
  // Between a fifth and four fifths of the answers must be yes, here 1152 to 4608, so that neither
  // a constant yes nor a constant no could pass.
  EXPECT_GT(reported, checked / 5);
  EXPECT_LT(reported, checked * 4 / 5);
}

TEST_F(PhysicsTest, RaycastHitsWhatBulletsRayTestHits) {
  // A heap of moving spheres (their bounds lag a step behind), boxes and a two-collider body, cast through
  // from many directions: the same object and the same point as Bullet's own closest-hit query.
  Floor();
  std::mt19937 random(5);
  std::uniform_real_distribution<float> spread(-3.0f, 3.0f), size(0.3f, 0.7f), unit(-1.0f, 1.0f);
  for (int i = 0; i < 50; ++i) {
    GameObject& o =
        Ball("b" + std::to_string(i), {spread(random), 0.5f + 2.0f * size(random), spread(random)});
    o.GetComponent<SphereCollider>()->SetRadius(size(random));
  }
  for (int i = 0; i < 6; ++i) {
    GameObject& o = GameObject::Create("box" + std::to_string(i));
    o.transform().SetPosition({spread(random), 1.0f, spread(random)});
    o.transform().SetEulerAngles({0, 30.0f * i, 0});
    o.AddComponent<BoxCollider>().SetSize({0.8f, 2.0f, 0.4f});
  }
  GameObject& pair = GameObject::Create("pair");
  pair.AddComponent<SphereCollider>().SetCenter({1, 3, 1});
  pair.AddComponent<BoxCollider>().SetCenter({-1, 3, -1});
  // A few steps set the spheres moving, so the poses and the broadphase bounds are those of a
  // running scene.
  Steps(3);

  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    const glm::vec3 origin(6.0f * unit(random), 1.0f + 3.0f * std::abs(unit(random)), 6.0f * unit(random));
    const glm::vec3 target(spread(random), 1.0f + unit(random), spread(random));
    const glm::vec3 dir = glm::normalize(target - origin);
    const float reach = 20.0f;
    // Hit points are compared exactly below, so the end point must be computed with the same
    // operations and the same rounding. The division by a length close to 1 is therefore not
    // redundant.
    const glm::vec3 end = origin + dir / glm::length(dir) * reach;  // as Raycast makes it
    const btVector3 from(origin.x, origin.y, origin.z), to(end.x, end.y, end.z);
    btCollisionWorld::ClosestRayResultCallback bullet(from, to);
    PhysicsModule::Of(engine()).world().rayTest(from, to, bullet);
    RaycastHit hit;
    const bool ours = Physics::Raycast(origin, dir, hit, reach);
    // Stops on a disagreement, since the lines below read from both results and need a hit in
    // each.
    ASSERT_EQ(ours, bullet.hasHit()) << "ray " << i;
    if (!ours) continue;
    ++hits;
    // The user pointer of a collision object leads back to the engine's body, and from there to
    // the game object.
    const auto* body = static_cast<const Rigidbody::Body*>(bullet.m_collisionObject->getUserPointer());
    EXPECT_EQ(&hit.collider->gameObject(), body->gameObject) << "ray " << i;
    EXPECT_EQ(hit.point,
              glm::vec3(bullet.m_hitPointWorld.x(), bullet.m_hitPointWorld.y(), bullet.m_hitPointWorld.z()))
        << "ray " << i;
  }
  // Two thirds of the rays must hit something, or the comparison would say little.
  EXPECT_GT(hits, 200);
}

TEST_F(PhysicsTest, ChangingTheScaleResizesTheCollider) {
  Floor();
  GameObject& ball = Ball("ball", {0, 0.5f, 0});
  Steps(10);
  // Doubling the scale makes the radius 1, so the ball comes to rest at 1 with its top at 2.
  ball.transform().SetLocalScale(glm::vec3(2.0f));
  Steps(100);
  EXPECT_NEAR(ball.transform().position().y, 1.0f, 0.03f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 2.0f, 0.03f);

  // The same through a parent, on a box with an offset centre.
  GameObject& parent = GameObject::Create("parent");
  GameObject& crate = GameObject::Create("crate");
  crate.transform().SetParent(&parent.transform());
  crate.transform().SetPosition({5, 0, 0});
  auto& box = crate.AddComponent<BoxCollider>();
  box.SetCenter({0, 1, 0});
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({5, 10, 0}, {0, -1, 0}, hit));
  // The unit box is centred 1 above its object, so its top is at 1 + 0.5 = 1.5.
  EXPECT_NEAR(hit.point.y, 1.5f, 1e-3f);
  // The parent sits at the origin, so the factor 3 also moves the crate from x = 5 to 15 and its
  // top from 1.5 to 4.5. The next ray is cast at the new place.
  parent.transform().SetLocalScale(glm::vec3(3.0f));
  Steps(1);
  ASSERT_TRUE(Physics::Raycast({15, 10, 0}, {0, -1, 0}, hit));
  EXPECT_NEAR(hit.point.y, 4.5f, 1e-3f);
  EXPECT_EQ(hit.collider, &box);
}

TEST_F(PhysicsTest, EveryColliderKindRestsOnTheFloorAtItsScaledSize) {
  Floor();
  struct Case {
    const char* name;
    std::function<void(GameObject&)> add;
    glm::vec3 scale;
    float restingY;  // of the object's origin
    float tolerance;
  };
  const std::vector<glm::vec3> cube{{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f},
                                    {-0.5f, 0.5f, -0.5f},  {-0.5f, -0.5f, 0.5f}, {0.5f, -0.5f, 0.5f},
                                    {0.5f, 0.5f, 0.5f},    {-0.5f, 0.5f, 0.5f}};
  // The height is half the scaled size. A sphere takes the largest axis of its scale, so {1, 3, 1}
  // gives a radius of 0.5 * 3 = 1.5. The upright capsule rests on its half height of 1, the lying
  // one on its radius of 0.5.
  const std::vector<Case> cases{
      {"sphere", [](GameObject& o) { o.AddComponent<SphereCollider>(); }, {1, 3, 1}, 1.5f, 0.03f},
      {"box", [](GameObject& o) { o.AddComponent<BoxCollider>(); }, {1, 2, 1}, 1.0f, 0.03f},
      {"upright capsule", [](GameObject& o) { o.AddComponent<CapsuleCollider>(); }, {1, 1, 1}, 1.0f, 0.03f},
      {"lying capsule",
       [](GameObject& o) { o.AddComponent<CapsuleCollider>().SetDirection(0); },
       {1, 1, 1},
       0.5f,
       0.03f},
      // Bullet keeps a 0.04 margin around a hull.
      {"convex hull",
       [&](GameObject& o) {
         auto& mesh = o.AddComponent<MeshCollider>();
         mesh.SetConvex(true);
         mesh.SetMesh(cube, {});
       },
       {2, 2, 2},
       1.0f,
       0.06f},
  };
  float x = -8.0f;
  for (const Case& c : cases) {
    GameObject& o = GameObject::Create(c.name);
    // The objects stand at x = -5, -2, 1, 4 and 7, clear of each other and within the floor's 10 m
    // to either side.
    o.transform().SetPosition({x += 3.0f, 3.0f, 0});
    o.transform().SetLocalScale(c.scale);
    // Without this the upright capsule could topple and rest at another height.
    o.AddComponent<Rigidbody>().SetConstraints(kFreezeRotation);
    c.add(o);
  }
  Steps(150);
  for (const Case& c : cases)
    EXPECT_NEAR(GameObject::Find(c.name)->transform().position().y, c.restingY, c.tolerance) << c.name;
}

TEST_F(PhysicsTest, MovingAStaticColliderWakesTheBodiesSleepingOnIt) {
  GameObject& floor = Floor();
  GameObject& ball = Ball("ball", {0, 0.5f, 0});
  Steps(100);
  ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
  // Puts the floor's top at -1, so the ball must wake and settle at -0.5. A ball left asleep would
  // hang in the air at 0.5.
  floor.transform().SetPosition({0, -1.5f, 0});
  Steps(60);
  EXPECT_NEAR(ball.transform().position().y, -0.5f, 0.03f);
}

TEST_F(PhysicsTest, BodiesThatStoodStillFollowAMoveOfATransformAboveThem) {
  // A static box two levels down and a sleeping ball under the same root; the move comes after both have
  // stood still for a while, and once with the pose read between the move and the step.
  for (const bool readBetween : {false, true}) {
    GameObject& root = GameObject::Create("root");
    GameObject& middle = GameObject::Create("middle");
    // Nothing but the root is moved later, so the box has to notice a change two levels above it.
    middle.transform().SetParent(&root.transform(), false);
    GameObject& box = GameObject::Create("box");
    box.transform().SetParent(&middle.transform(), false);
    box.transform().SetLocalPosition({0, -0.5f, 0});
    box.AddComponent<BoxCollider>().SetSize({4, 1, 4});
    GameObject& ball = Ball("ball", {0, 0.5f, 0});
    ball.transform().SetParent(&root.transform(), true);
    Steps(100);
    ASSERT_TRUE(ball.GetComponent<Rigidbody>()->IsSleeping());
    root.transform().SetPosition({10, 0, 0});
    // Reading the poses first must not make the step overlook the move.
    if (readBetween) (void)box.transform().rotation(), (void)ball.transform().rotation();
    Steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({10, 5, 0}, {0, -1, 0}, hit)) << "read between: " << readBetween;
    EXPECT_EQ(hit.collider->gameObject().name(), "ball");
    EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
    // The moved box spans x = 8 to 12 and the ball ends at 10.5, so this ray misses the ball and
    // meets the box.
    ASSERT_TRUE(Physics::Raycast({11.5f, 5, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "box");
    DestroyImmediate(root);
  }
}

TEST_F(PhysicsTest, DestroyingObjectsInsideAContactCallbackIsSafe) {
  // The middle ball overlaps each neighbour by 0.1, while the outer two are 1.8 apart and do not
  // touch. Both contacts begin in the first step.
  GameObject& a = Ball("a", {0, 0, 0});
  GameObject& b = Ball("b", {0.9f, 0, 0});
  GameObject& c = Ball("c", {-0.9f, 0, 0});
  for (GameObject* o : {&a, &b, &c}) o->GetComponent<Rigidbody>()->SetUseGravity(false);
  auto& logA = a.AddComponent<ContactLog>("A", log);
  b.AddComponent<ContactLog>("B", log);
  c.AddComponent<ContactLog>("C", log);
  // A destroys b at once and c at the end of the frame: b hears nothing, c still gets its callback.
  logA.onEnter = [&](const Collision& hit) {
    // The name is copied because the object it belongs to may be destroyed on the next line and
    // the comparison after that still needs it.
    const std::string name = hit.gameObject->name();
    if (name == "b") DestroyImmediate(*hit.gameObject);
    if (name == "c") Destroy(*hit.gameObject);
  };
  Steps(1);
  const std::vector<std::string> expected{"A.enter(b)", "A.enter(c)", "C.enter(a)"};
  EXPECT_EQ(log, expected);
  Steps(5);
  // Only the first ball is left, so both ways of destroying took effect.
  EXPECT_EQ(engine().objects().size(), 1u);
}

TEST_F(PhysicsTest, AListenerAddedInsideAContactCallbackHearsTheSameContact) {
  GameObject& floor = Floor();
  GameObject& ball = Ball("ball", {0, 0.6f, 0});
  // The floor is the older body, so its callback runs first and the ball's list has changed by its turn.
  floor.AddComponent<ContactLog>("Floor", log).onEnter = [&](const Collision&) {
    // The listener joins between the two callbacks of one contact, so the ball's listeners must be
    // looked up when its turn comes and not before.
    ball.AddComponent<ContactLog>("Late", log).logStays = true;
  };
  for (int i = 0; i < 20 && log.empty(); ++i) Steps(1);
  // One step more gives the new listener its stay; the floor's log leaves stays out.
  Steps(1);
  const std::vector<std::string> expected{"Floor.enter(ball)", "Late.enter(floor)", "Late.stay(floor)"};
  EXPECT_EQ(log, expected);
}

TEST_F(PhysicsTest, DisablingAnObjectTakesItsBodyOutOfTheWorldAndEnablingPutsItBack) {
  Floor();
  GameObject& ball = Ball("ball", {0, 0.5f, 0});
  ball.AddComponent<ContactLog>("Ball", log);
  Steps(5);
  EXPECT_EQ(log, std::vector<std::string>{"Ball.enter(floor)"});
  RaycastHit hit;
  ball.SetActive(false);
  // No step lies between disabling and the ray, so the change must reach the queries at once.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "floor");
  ball.SetActive(true);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "ball");
  Steps(5);
  // Putting the body back begins the contact anew, so there is a second enter, and being disabled
  // logged no exit.
  const std::vector<std::string> expected{"Ball.enter(floor)", "Ball.enter(floor)"};
  EXPECT_EQ(log, expected);

  // Without its collider the ball keeps its Rigidbody and falls through the floor.
  ball.GetComponent<SphereCollider>()->SetEnabled(false);
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider->gameObject().name(), "floor");
  // In 0.6 s the ball falls about 1.8 m, well past the floor.
  Steps(30);
  EXPECT_LT(ball.transform().position().y, -0.5f);
}

TEST_F(PhysicsTest, ASphereRollsOnAStaticTriangleMesh) {
  GameObject& ground = GameObject::Create("ground");
  auto& mesh = ground.AddComponent<MeshCollider>();
  // Two triangles share the diagonal from corner 0 to corner 2 and form a 20 by 20 square; with
  // this winding both normals point up.
  mesh.SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}}, {0, 2, 1, 0, 3, 2});
  GameObject& ball = Ball("ball", {0, 2, 0});
  Steps(100);
  EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
  RaycastHit hit;
  // Cast at x = 3, z = 3, away from the ball, so the ray meets the mesh itself.
  ASSERT_TRUE(Physics::Raycast({3, 5, 3}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, &mesh);
  EXPECT_EQ(hit.rigidbody, nullptr);
}

}  // namespace
