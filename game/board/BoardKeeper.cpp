/*
 * Turns the running game into a BoardRecord and builds the board again from one. Capture reads the
 * controller, the ball registry and the coins in the world; Store puts a record's text under the
 * key. On the way back, Load parses that text and Restore instantiates the balls from the
 * controller's and ShapeManager's templates, registers them and hands the score and next ball to
 * the controller. Restore checks shapes before it touches anything, so a refused record leaves the
 * game as it was.
 */
#include "game/board/BoardKeeper.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/GameController.h"
#include "game/board/ShapeManager.h"

namespace BoardKeeper {
namespace {

bool ordinary(BallState s) {
  return s == BallState::BORN || s == BallState::SHOOT;
}

// An ordinary ball not built by the game itself (a tool's, a test's) is taken to be of the selected shape.
int shapeOf(const Ball& b, const GameController& game) {
  return ordinary(b.state) && b.shape < 0 ? game.shapeId : b.shape;
}

BoardRecord::BoardBall recordOf(const Ball& b, const GameController& game) {
  BoardRecord::BoardBall r;
  r.id = b.id;
  r.state = b.state;
  r.shape = shapeOf(b, game);
  r.price = b.price;
  r.position = b.transform().position();
  if (const engine::Rigidbody* body = b.rigidbody()) r.velocity = body->velocity();
  return r;
}

const Ball* liveBall(const engine::Ref<engine::GameObject>& o) {
  const Ball* b = o ? o->GetComponent<Ball>() : nullptr;
  // A ball already vanishing still exists until the frame ends, so it is treated as absent here to
  // keep it out of the record.
  return b && !b->vanishing() ? b : nullptr;
}

// Props and coins have a template of their own on the controller; other states take the template
// of their shape. The result is empty when there is no ShapeManager.
engine::Template templateOf(const GameController& game, const BoardRecord::BoardBall& b) {
  switch (b.state) {
    case BallState::FREE:
      return game.freeBall;
    case BallState::MAGNET:
      return game.magnetBall;
    case BallState::BOMB:
      return game.BombBall;
    case BallState::COIN:
      return game.coinPrb;
    default:
      break;
  }
  const ShapeManager* shapes = ShapeManager::Instance();
  return shapes ? shapes->getBallPrbByShapeId(b.shape) : engine::Template{};
}

bool shapeKnown(int shape) {
  const ShapeManager* shapes = ShapeManager::Instance();
  return shapes && shape >= 0 && shape < static_cast<int>(shapes->ballPrbs.size());
}

}  // namespace

BoardRecord Capture(const GameController& game) {
  BoardRecord r;
  r.score = game.currScore;
  const Ball* held = liveBall(game.current);
  const Ball* hidden = liveBall(game.lastBall);
  // Two different live balls mean a special one has taken the place of an ordinary one: the
  // ordinary ball's number and shape are kept with the special ball's state. With no live ball
  // held, a next ball still waiting from an earlier Restore is passed on, so capturing again
  // before it is taken up does not lose it.
  if (held && hidden && held != hidden)
    r.hand = BoardRecord::Hand{hidden->id, shapeOf(*hidden, game), held->state};
  else if (held && ordinary(held->state))
    r.hand = BoardRecord::Hand{held->id, shapeOf(*held, game), game.keptSpecial};
  else if (!held && game.nextBall)
    r.hand = game.nextBall;
  if (BallManager::IsInstantiated())
    for (const auto& ref : BallManager::Instance()->balls)
      if (const Ball* b = ref.get(); b && !b->vanishing()) r.balls.push_back(recordOf(*b, game));
  // Coins are not in the registry, so they are searched for in the world. One being collected is
  // left out because its gold is already paid and would be paid twice after a restore.
  for (const Ball* b : engine::Engine::Current().FindObjectsOfType<Ball>())
    if (b->state == BallState::COIN && !b->vanishing() && !b->collected())
      r.balls.push_back(recordOf(*b, game));
  return r;
}

std::optional<BoardRecord> Load() {
  const std::string text = engine::PlayerPrefs::GetString(kKey, "");
  // No stored text is the ordinary case of no kept game and gives no warning, unlike text that
  // fails to parse.
  if (text.empty()) return std::nullopt;
  std::string error;
  auto record = BoardRecord::Parse(text, &error);
  if (!record)
    engine::Debug::LogWarning(
        fmt::format("GameController: kept board unreadable ({0}), a fresh board", error));
  return record;
}

bool Restore(GameController& game, const BoardRecord& record) {
  const bool shapesKnown = std::all_of(record.balls.begin(), record.balls.end(),
                                       [](const BoardRecord::BoardBall& b) {
                                         // Special balls and coins carry shape -1 and do not use a
                                         // shape template, so only ordinary balls are checked.
                                         return !ordinary(b.state) || shapeKnown(b.shape);
                                       }) &&
                           (!record.hand || shapeKnown(record.hand->shape));
  if (!shapesKnown) {
    engine::Debug::LogWarning(
        "GameController: kept board unreadable (a ball of an unknown shape), a fresh board");
    return false;
  }
  BallManager* manager = BallManager::Instance();
  for (const BoardRecord::BoardBall& rb : record.balls) {
    const engine::Template prb = templateOf(game, rb);
    // A ball whose template is empty is left out, and the rest of the board is still built.
    if (!prb) continue;
    engine::GameObject& obj = engine::Instantiate(prb, game.ballArea);
    engine::Transform& t = obj.transform();
    t.SetPosition(rb.position);
    // The record holds no rotation, so balls start unrotated.
    t.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    Ball* b = obj.GetComponent<Ball>();
    if (!b) continue;
    b->id = rb.id;
    b->state = rb.state;
    b->shape = rb.shape;
    b->price = rb.price;
    // Needs the id set above, since number, colour and size follow from it, and must precede the
    // scaling below.
    b->modifiedSelf();
    // Special balls are doubled when taken into the hand; a coin's size is its price in tens.
    if (rb.state == BallState::COIN)
      t.SetLocalScale(glm::vec3(static_cast<float>(rb.price) / 10.0f));
    else if (!ordinary(rb.state))
      t.SetLocalScale(t.localScale() * 2.0f);
    if (engine::Rigidbody* body = b->rigidbody()) {
      if (rb.state != BallState::COIN) body->SetConstraints(engine::kFreezeRotation);
      body->SetVelocity(rb.velocity);
    }
    // Adding in record order keeps the registry's launch order. A coin must stay out: Capture
    // would otherwise write it twice, once from the registry and once from its search of the
    // world.
    if (rb.state != BallState::COIN && manager) manager->addBalls(*b);
  }
  game.currScore = record.score;
  // The best score is only ever raised: a best of 300 with a kept score of 500 becomes 500.
  game.bestScore = std::max(game.bestScore, game.currScore);
  // The ball in hand is not built here, only left for the controller as its next ball.
  game.nextBall = record.hand;
  return true;
}

void Store(const std::string& text) {
  engine::PlayerPrefs::SetString(kKey, text);
}

bool IsKept() {
  return engine::PlayerPrefs::HasKey(kKey);
}

}  // namespace BoardKeeper
