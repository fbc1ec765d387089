/*
 * Runs a ball's life on the board: its look from its id, what its contacts set off, and its
 * removal. The collision callbacks keep the contact flags, merge equal balls and fire the special
 * states, while Update freezes or frees the body and drops balls that left the board. The Disapper
 * methods set vanishing_ at once, so callbacks and updates that still reach the ball do nothing
 * more with it. BallManager holds the balls in play, and GameController makes what a merge results
 * in.
 */
#include "game/board/Ball.h"

#include <cmath>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/render/Projector.h"
#include "engine/render/Registry.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/board/BallManager.h"
#include "game/board/EffectController.h"
#include "game/board/GameController.h"
#include "game/board/NumManager.h"

namespace {

constexpr const char* kFloorLayer = "platformAndFloor";

bool onFloorLayer(const engine::GameObject& o) {
  // Asked for every touching pair each step, so looked up again only when a layer has been named since.
  static unsigned revision = ~0u;
  static int layer = -1;
  if (engine::LayerMask::Revision() != revision) {
    revision = engine::LayerMask::Revision();
    layer = engine::LayerMask::NameToLayer(kFloorLayer);
  }
  return o.layer() == layer;
}

// The board's controller if there is one; a ball never creates it.
GameController* theGame() {
  return GameController::TryInstance();
}

void playMergeEffect(glm::vec3 pos) {
  if (auto* effects = EffectController::Instance()) effects->playMergeEffect(pos);
}

void playBoomEffect(glm::vec3 pos) {
  if (auto* effects = EffectController::Instance()) effects->playBoomEffect(pos);
}

}  // namespace

// Brings size, material and number in line with id, so it has to run after id changes; a negative
// id leaves the ball as it is. Size and material go by the last digit, the number by the whole id:
// 13 with an addScale of 0.5 gives size 1.5 and material 3.
void Ball::modifiedSelf() {
  if (id < 0) return;
  GameController* game = theGame();
  size = addScale * static_cast<float>(id % 10);
  if (game && game->colorMaterials.size() == 10) {
    material = game->colorMaterials[id % 10];
    if (auto* renderer = GetComponent<engine::MeshRenderer>()) renderer->SetSharedMaterial(material);
  }
  transform().SetLocalScale(calcSize());
  if (pro)
    if (auto* projector = pro->GetComponent<engine::Projector>())
      if (auto* nums = NumManager::Instance()) projector->SetMaterial(nums->getNumMaterialById(id));
}

// Also resizes the number's projector, to a third of the scale rounded to two decimals: a scale of
// 2 gives 0.67. It reads size, which must be up to date before the call.
glm::vec3 Ball::calcSize() {
  const float s = size + baseScale;
  if (pro)
    if (auto* projector = pro->GetComponent<engine::Projector>())
      projector->orthographicSize =
          static_cast<float>(std::nearbyint(static_cast<double>(s) / 3.0 * 100.0) / 100.0);
  const GameController* game = theGame();
  if (game && game->shapeId == 1) return {s, s - 0.2f, s};
  return {s, s, s};
}

// The flags change now but the object goes only at the end of the frame, so further contacts in
// this frame find a ball that can no longer merge.
void Ball::DisapperMerge() {
  haveCollision = false;
  canCompound = false;
  vanishing_ = true;
  playMergeEffect(transform().position());
  StartCoroutine(DestroySelf());
}

engine::Routine Ball::DestroySelf() {
  co_await engine::EndOfFrame();
  isDestroy = true;
  if (BallManager::IsInstantiated()) BallManager::Instance()->removeBall(*this);
  engine::Destroy(gameObject());
}

// Plays the merge effect as DisapperMerge does, but leaves BallManager and asks for destruction at
// once instead of at the end of the frame.
void Ball::DisapperNoEffect() {
  haveCollision = false;
  canCompound = false;
  vanishing_ = true;
  playMergeEffect(transform().position());
  if (BallManager::IsInstantiated()) BallManager::Instance()->removeBall(*this);
  engine::Destroy(gameObject());
}

// The silent way out, with no effect, for a ball that left the board.
void Ball::DisapperLost() {
  haveCollision = false;
  canCompound = false;
  vanishing_ = true;
  if (BallManager::IsInstantiated()) BallManager::Instance()->removeBall(*this);
  engine::Destroy(gameObject());
}

engine::Routine Ball::mergeCoin() {
  collected_ = true;
  engine::Transform& t = transform();
  auto seq = engine::Tweens::NewSequence();
  seq->Append(engine::Tweens::MoveY(t, t.position().y + 4.0f, 0.2f));
  // Inserted at time 0, the turn runs along with the rise instead of after it; the wait below
  // lasts the same 0.2 seconds, so the effect plays where the coin ends up.
  seq->Insert(0.0f, engine::Tweens::Rotate(t, {180.0f, 0.0f, 0.0f}, 0.2f));
  co_await engine::WaitForSeconds{0.2};
  playMergeEffect(t.position());
  if (BallManager::IsInstantiated()) BallManager::Instance()->removeBall(*this);
  engine::Destroy(gameObject());
}

// The board is a circle around the world's vertical axis, compared in squares to spare a root:
// with lostRadius 10, x 8 and z 7 give 113 > 100, so outside. Without a manager there are no
// limits and nothing is lost.
bool Ball::outsideBoard() const {
  const BallManager* manager = BallManager::TryInstance();
  if (!manager) return false;
  const glm::vec3 p = transform().position();
  return p.y < manager->lostBelowY || p.x * p.x + p.z * p.z > manager->lostRadius * manager->lostRadius;
}

bool Ball::inHand() const {
  const GameController* game = theGame();
  return game && game->current.get() == &gameObject();
}

void Ball::Awake() {
  engine::Registry<Ball>::Add(*this);
}

void Ball::Update() {
  if (vanishing_) return;
  GameController* game = theGame();
  if (state != BallState::BORN && game && !inHand()) {
    if (auto* body = rigidbody()) {
      // Launched balls stand still while a merge runs or needMagnet is off; the body is written to
      // only when that changes.
      const bool frozen = game->isMerging || !game->needMagnet;
      if (body->isKinematic() != frozen) body->SetIsKinematic(frozen);
    }
  }
  rot += 10.0f * engine::Time::deltaTime();
  if (state == BallState::COIN) engine::Tweens::LocalRotate(transform(), {90.0f, rot, 0.0f}, -1.0f);
  if (waitDel) {
    // Tweens stop first, so none goes on moving a switched-off ball. This branch only deactivates
    // the ball; it neither destroys it nor takes it out of BallManager.
    engine::Tweens::KillTarget(transform());
    merging = false;
    SetEnabled(false);
    gameObject().SetActive(false);
    return;
  }
  if (merging) transform().Rotate({0.0f, 1.0f, 0.0f}, 10.0f, engine::Space::Self);
  // The ball in hand sits at the launch point; anything else that fell off the board is gone for good.
  if (!inHand() && outsideBoard()) DisapperLost();
}

// Both balls need the same id, not negative and below kTopId, and both must still be free to
// merge. The other ball goes and this one's object is handed to generateMergeBall. When the same
// contact is reported to the other ball as well, its vanishing_ flag stops a second merge.
bool Ball::tryMerge(Ball& other) {
  if (other.id != id || !canCompound || !other.canCompound || other.id < 0) return false;
  if (id >= GameController::kTopId) return false;
  other.DisapperMerge();
  if (auto* game = theGame()) game->generateMergeBall(gameObject());
  return true;
}

// The impulse acts along z only, and its reach is a square: a ball 9 away in both x and z is
// pushed, though it is 12.7 away. Height plays no part.
void Ball::push(glm::vec3 p, float k) {
  if (!BallManager::IsInstantiated()) return;
  // A copy: a push never changes the registry, but stay safe against callbacks that do.
  const auto registered = BallManager::Instance()->balls;
  for (const auto& ref : registered) {
    Ball* b = ref.get();
    if (!b) continue;
    const glm::vec3 q = b->transform().position();
    if (std::abs(q.x - p.x) > 10.0f || std::abs(q.z - p.z) > 10.0f) continue;
    if (auto* body = b->rigidbody()) body->AddForce({0.0f, 0.0f, k}, engine::ForceMode::Impulse);
  }
}

void Ball::OnCollisionEnter(const engine::Collision& collision) {
  if (vanishing_ || !collision.gameObject) return;
  engine::GameObject& o = *collision.gameObject;
  if (o.IsDestroyPending()) return;
  Ball* ob = o.GetComponent<Ball>();
  const bool magnetic = o.CompareTag("Magnetic");
  if (!ob && !magnetic) return;
  if (magnetic && state == BallState::BORN) state = BallState::SHOOT;

  if (state == BallState::COIN && !onFloorLayer(o) && ob && ob->state != BallState::SHOOT) {
    StartCoroutine(mergeCoin());
    if (auto* game = theGame()) game->addGold(price);
  }

  // The tag of the collider touched decides; the object's own tag is used only when the collision
  // names no collider.
  const std::string& colliderTag = collision.collider ? collision.collider->tag() : o.tag();
  if (colliderTag == "Magnetic") {
    haveCollision = true;
    return;
  }
  if (colliderTag != "ball" || !ob) return;
  haveCollision = true;
  noteTouch(collision);
  if (state == BallState::BORN) state = BallState::SHOOT;

  tryMerge(*ob);
  // Beyond the merge test, two FREE balls, or a FREE and a BOOM one, leave each other alone.
  if (state == BallState::FREE && (ob->state == BallState::FREE || ob->state == BallState::BOOM)) return;
  GameController* game = theGame();
  // A special ball still in hand is only waiting to be launched: what rolls into it sets nothing off.
  const bool held = inHand();
  // A launched FREE ball is used up by the ball it touches, and that ball's object goes to
  // generateMergeBall.
  if (state == BallState::FREE && !held) {
    DisapperNoEffect();
    if (game) game->generateMergeBall(o);
  }
  if (state == BallState::BOOM && ob->state == BallState::BOOM) {
    // The position is copied before the balls go. Both leave BallManager before the push, so it
    // moves only the others, and the second ball's own callback stops at vanishing_, which keeps
    // this to one blast.
    const glm::vec3 p = transform().position();
    DisapperNoEffect();
    ob->DisapperNoEffect();
    playBoomEffect(p);
    push(p, 5.0f);
  }
  // Handled by the ball that touches the bomb, not by the bomb itself. The blast is centred on the
  // bomb and pushes four times as hard as the BOOM pair above.
  if (ob->state == BallState::BOMB && !ob->inHand()) {
    const glm::vec3 p = o.transform().position();
    ob->DisapperNoEffect();
    playBoomEffect(p);
    push(p, 20.0f);
  }
  if (state == BallState::MAGNET && !held) {
    DisapperNoEffect();
    if (game) game->magnetBalls();
  }
}

void Ball::OnCollisionStay(const engine::Collision& collision) {
  if (vanishing_ || !collision.gameObject) return;
  engine::GameObject& o = *collision.gameObject;
  // Asked for every touching pair each step: the collider touched is on the other object, so its tag is read
  // there, without a look at the collider; compared as views, lengths first.
  const std::string_view colliderTag = o.tag();
  const bool ball = colliderTag == std::string_view("ball");
  if (ball || colliderTag == std::string_view("Magnetic")) haveCollision = true;
  if (onFloorLayer(o)) isGround = true;
  // Equal balls that already touch (one merged up to its neighbour's number, or came to rest against its
  // twin) get no new contact; the same merge test runs while they stay in touch.
  if (ball && !o.IsDestroyPending())
    if (Ball* ob = o.GetComponent<Ball>(); ob && !ob->vanishing_) {
      // A ball merged away earlier in the frame has no destruction pending yet, which is why
      // vanishing_ is tested as well.
      noteTouch(collision);
      tryMerge(*ob);
    }
}

// The end of one contact clears the flag even if others last; the next OnCollisionStay for one of
// those sets it again.
void Ball::OnCollisionExit(const engine::Collision& collision) {
  if (!collision.gameObject) return;
  engine::GameObject& o = *collision.gameObject;
  const std::string& colliderTag = collision.collider ? collision.collider->tag() : o.tag();
  if (colliderTag == "ball" || colliderTag == "Magnetic") haveCollision = false;
  if (onFloorLayer(o)) isGround = false;
}

void Ball::noteTouch(const engine::Collision& collision) {
  glm::vec3 n{0.0f};
  for (const engine::ContactPoint& c : collision.contacts) n += c.normal;
  const glm::vec3 flat{n.x, 0.0f, n.z};
  // A ball lying mostly above or below this one does not stand in its way across the floor.
  const float length = glm::length(n);
  // Under half means the summed normal is steeper than 60 degrees: (0.4, 0.9, 0) has length 0.98
  // and a flat part of 0.4, so it is skipped, while (0.6, 0.8, 0) counts. Leaving on a zero sum,
  // as with no contacts, also keeps normalize from dividing by zero.
  if (length <= 0.0f || glm::length(flat) < 0.5f * length) return;
  const glm::vec3 normal = glm::normalize(flat);
  const float reach = glm::distance(transform().position(), collision.gameObject->transform().position());
  // This is the other object's instance id and hides the ball's own id for the rest of the method.
  const int id = collision.gameObject->GetInstanceID();
  // Each touched object has one entry, refreshed while contact lasts, so repeated calls do not
  // lengthen the list.
  for (Touch& t : touching)
    if (t.otherId == id) {
      t.normal = normal;
      t.reach = reach;
      return;
    }
  touching.push_back({collision.gameObject, id, normal, reach});
}
