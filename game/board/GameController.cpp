/*
 * Runs one game from its start to its stored record. StartGame loads the stored figures and any
 * kept board, then a chain of coroutines shows the board, spawns a ball and ends by setting
 * canMove, which opens the hand for aiming. Merges feed the score, the level and comboBalls;
 * Update replaces a lost ball in hand, stores the board at rest and plays combo effects. A special
 * ball borrows the hand: current holds it while lastBall keeps the hidden ordinary one.
 * generatingProp_, reducingProp_, isMerging and needMagnet hold off saving while such a change
 * runs, and the first two also hold off a respawn.
 */
#include "game/board/GameController.h"

#include <algorithm>
#include <string>
#include <utility>
#include "engine/core/CharConv.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/tween/Tween.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/BoardKeeper.h"
#include "game/board/BoardRandom.h"
#include "game/board/EffectController.h"
#include "game/board/Magnetic.h"
#include "game/board/NumManager.h"
#include "game/board/ShakeCamera.h"
#include "game/board/ShapeManager.h"

using engine::PlayerPrefs;

namespace {

// The spawn sequence carries this id; the launch kills it.
constexpr int kSpawnTweenId = 1;

// These keys must match the ones initNumData reads, or a changed count would be lost at the next
// start.
const char* propKey(PropType type) {
  switch (type) {
    case PropType::FREE:
      return "freeNum";
    case PropType::MAGNET:
      return "magnetNum";
    case PropType::VIBRATE:
      return "vibrateNum";
    case PropType::BOMB:
      return "bombNum";
  }
  return nullptr;
}

// Reads the text storeShapeIDs writes. A piece counts only when the whole of it is a number, so
// "0|3|x" gives 0 and 3, and the empty piece after a trailing bar is dropped. Empty text gives an
// empty list. Duplicates are kept.
std::vector<int> parseIds(const std::string& text) {
  std::vector<int> ids;
  std::size_t start = 0;
  while (start <= text.size() && !text.empty()) {
    // Without a further bar, find returns npos; the cap turns that into the end of the text, so
    // the last piece is read and the next start passes the end of the loop.
    const std::size_t bar = std::min(text.find('|', start), text.size());
    int value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + bar;
    if (auto [ptr, ec] = std::from_chars(first, last, value); ec == std::errc() && ptr == last)
      ids.push_back(value);
    start = bar + 1;
  }
  return ids;
}

}  // namespace

void GameController::Start() {
  // Must come before StartGame, whose spawns draw their ids from BoardRandom.
  BoardRandom::Seed(engine::Random::generator()());
  StartGame();
}

void GameController::StartGame() {
  initNumData();
  restoreBoard();
  // Set only after the restore has been tried: until then saveBoard leaves an existing record
  // alone.
  boardRead_ = true;
  StartCoroutine(_playAppearAnim());
}

void GameController::restoreBoard() {
  const std::optional<BoardRecord> record = BoardKeeper::Load();
  if (!record || !BoardKeeper::Restore(*this, *record)) return;
  refreshData.Invoke();
}

void GameController::initNumData() {
  nums.clear();
  goalNums.clear();
  // Id n stands for 2 to the power n + 1: id 0 is 2, id 6 is 128, id 11 is 4096. The loop stops on
  // the id, not on the number.
  for (int n = 2, id = 0; id <= kTopId; n *= 2, ++id) nums.push_back(n);
  // The first goal, 256, has id 7 and each later goal is one id higher. goalId relies on this when
  // it adds 7 to the level.
  for (int goal : {256, 512, 1024, 2048, 4096}) goalNums.push_back(goal);
  shapeId = PlayerPrefs::GetInt("shapeId", 0);
  shapeIDs = parseIds(PlayerPrefs::GetString("shapeIDs", ""));
  // A first run, or a stored text without a readable id, starts with shape 0 owned and writes it
  // back.
  if (shapeIDs.empty()) {
    shapeIDs.push_back(0);
    storeShapeIDs();
  }
  level = PlayerPrefs::GetInt("level", 0);
  freeNum = PlayerPrefs::GetInt("freeNum", 0);
  magnetNum = PlayerPrefs::GetInt("magnetNum", 0);
  vibrateNum = PlayerPrefs::GetInt("vibrateNum", 0);
  bombNum = PlayerPrefs::GetInt("bombNum", 0);
  bestScore = PlayerPrefs::GetInt("bestScore", 0);
  currScore = PlayerPrefs::GetInt("currScore", 0);
  goldNum = PlayerPrefs::GetInt("goldNum", 0);
  refreshData.Invoke();
}

void GameController::storeShapeIDs() {
  if (shapeIDs.empty()) return;
  std::string text;
  for (std::size_t i = 0; i < shapeIDs.size(); ++i) {
    if (i) text += '|';
    text += std::to_string(shapeIDs[i]);
  }
  PlayerPrefs::SetString("shapeIDs", text);
}

// The wait is as long as the pole's move, so the map appears and the first spawn starts only when
// the pole has arrived.
engine::Routine GameController::_playAppearAnim() {
  if (pole) engine::Tweens::LocalMove(*pole, {0.0f, 3.0f, 0.0f}, 1.0f);
  co_await engine::WaitForSeconds{1.0};
  if (map) map->SetActive(true);
  init();
}

void GameController::init() {
  modifiyGoalNum();
  // Also lets keepBoard start working: before this the board is not stored from Update.
  canMagnet = true;
  StartCoroutine(generateBirth(0.0f));
}

int GameController::getNumIndex() {
  return BoardRandom::Range(0, 4);
}

// Takes one ball into the hand. The ball is set up in full before its animation starts, and
// canMove turns true only when that animation ends.
engine::Routine GameController::generateBirth(float delay) {
  co_await engine::WaitForSeconds{delay};
  const ShapeManager* shapes = ShapeManager::Instance();
  const engine::Template prb = shapes ? shapes->getBallPrbByShapeId(shapeId) : engine::Template{};
  // Leaving here does not touch nextBall, which is taken further down, so the kept ball still
  // waits for a later spawn.
  if (!prb || !birth || !firstPos) co_return;
  // The kept board's ball in hand comes first, in its own shape.
  const std::optional<BoardRecord::Hand> kept = std::exchange(nextBall, std::nullopt);
  // Handed over to the end of the spawn animation, since the special ball can only replace an
  // ordinary ball that is already in hand.
  if (kept) keptSpecial = kept->special;
  // If the kept shape has no template, the ball is built in the current shape and records that
  // shape instead, but keeps its id.
  const engine::Template keptPrb = kept ? shapes->getBallPrbByShapeId(kept->shape) : engine::Template{};
  engine::GameObject& obj = engine::Instantiate(keptPrb ? keptPrb : prb, birth);
  current = &obj;
  obj.transform().SetPosition(firstPos->position());
  if (Ball* b = obj.GetComponent<Ball>()) {
    // BORN marks the ball in hand: magnetBalls skips it, and changeBall puts its replacement into
    // current instead of the ball manager.
    b->state = BallState::BORN;
    b->id = kept ? kept->id : getNumIndex();
    b->shape = keptPrb ? kept->shape : shapeId;
    b->canCompound = true;
    b->modifiedSelf();
  }
  StartCoroutine(_playBirthBallAnim(&obj));
}

// Takes one second in all: 0.4 s up, 0.2 s down to birth, then 0.2 s to squash and 0.2 s to
// stretch back. The ball is checked after each wait because it can be destroyed meanwhile. Those
// exits still set canMove, because replaceLostBallInHand does nothing until it is true.
engine::Routine GameController::_playBirthBallAnim(engine::Ref<engine::GameObject> ball) {
  constexpr float downSpeed = 0.2f;
  constexpr float scSpeed = 0.2f;
  if (!ball) co_return;
  // Below, a ball lost on its way down leaves the hand to whatever is there now (a rebuilt ball) or to a
  // new spawn (see replaceLostBallInHand).
  engine::Transform* t = &ball->transform();
  // Kinematic while the tweens move it, so that physics does not pull against them; it is released
  // once the ball has its shape back.
  if (auto* body = ball->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
  auto rise = engine::Tweens::NewSequence();
  rise->SetId(kSpawnTweenId);
  rise->Append(engine::Tweens::MoveY(*t, firstPos->position().y + 15.0f, 0.4f));
  rise->Insert(0.0f,
               engine::Tweens::Rotate(*t, {360.0f, 0.0f, 0.0f}, 0.4f, engine::RotateMode::FastBeyond360));
  co_await engine::WaitForSeconds{0.4};
  if (!ball) {
    canMove = true;
    co_return;
  }

  auto down = engine::Tweens::NewSequence();
  down->Append(engine::Tweens::Move(*t, birth->position(), downSpeed));
  co_await engine::WaitForSeconds{downSpeed};
  if (!ball) {
    canMove = true;
    co_return;
  }

  t->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Read before the squash, so the second tween returns to the exact height: a scale of 1 goes to
  // 0.5 and back to 1.
  const float s = t->localScale().y;
  engine::Tweens::ScaleY(*t, s * 0.5f, scSpeed);
  co_await engine::WaitForSeconds{scSpeed};
  if (!ball) {
    canMove = true;
    co_return;
  }
  engine::Tweens::ScaleY(*t, s, scSpeed);
  co_await engine::WaitForSeconds{scSpeed};
  if (!ball) {
    canMove = true;
    co_return;
  }

  if (auto* body = ball->GetComponent<engine::Rigidbody>()) {
    body->SetIsKinematic(false);
    body->SetConstraints(engine::kFreezeRotation);
  }
  glm::vec4 colour(1.0f);
  // White stays the guide colour when there is no ball in hand or it has no material.
  if (current)
    if (const Ball* b = current->GetComponent<Ball>(); b && b->material) colour = b->material->color();
  guideChanged.Invoke(true, colour);
  t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  canMove = true;
  // The exchange empties keptSpecial, so the special ball comes back once and not with each later
  // spawn.
  if (const std::optional<BallState> special = std::exchange(keptSpecial, std::nullopt))
    takeKeptSpecial(*special);
}

// Bypasses usePropBall on purpose of the count: the prop was paid for before the board was kept,
// so neither the count nor propsUsed changes. A state other than MAGNET or BOMB gives the free
// ball. propInHand_ is set so that a cancel refunds the right prop.
void GameController::takeKeptSpecial(BallState special) {
  const PropType type = special == BallState::MAGNET ? PropType::MAGNET
                        : special == BallState::BOMB ? PropType::BOMB
                                                     : PropType::FREE;
  const engine::Template& prb = type == PropType::MAGNET ? magnetBall
                                : type == PropType::BOMB ? BombBall
                                                         : freeBall;
  propInHand_ = type;
  StartCoroutine(_generatePropBall(prb));
  keptSpecialBack.Invoke(type);
}

// Raises the surviving ball of a merge by one id and pays for it. Two 128 balls at level 0 leave
// one with id 7; nums[7] is 256, which equals goalNums[0], so the level becomes 1. A ball already
// at the top id keeps its number but still scores and counts towards the combo.
void GameController::generateMergeBall(engine::GameObject& obj) {
  Ball* b = obj.GetComponent<Ball>();
  // Prop and coin balls have no place on the ladder; a 4096 stays the top ball.
  if (!b || b->id < 0) return;
  if (b->id < kTopId) b->id += 1;
  b->modifiedSelf();
  ++merges;
  // Update reads this list's length as the combo number, and getCoinSize turns it into the coin's
  // size.
  comboBalls.emplace_back(&obj);
  addScore(10, obj.transform().position());
  StartCoroutine(_playMergeBallAnim(&obj));
  // hasGoal comes first because it guards the index into goalNums: after the fifth goal, level is
  // 5 and there is no goal left to test.
  if (hasGoal() && b->id < static_cast<int>(nums.size()) && nums[b->id] == goalNums[level]) {
    level += 1;
    PlayerPrefs::SetInt("level", level);
    // Must follow the raise of level, from which it works out the new goal's colour and number.
    modifiyGoalNum();
    ++levelUps;
    levelUp.Invoke(level);
  }
}

void GameController::generateMergeBallAnother(engine::GameObject& obj) {
  generateMergeBall(obj);
}

// Lifts the merged ball by 0.5 while turning it, then lets it down again. isMerging keeps
// keepBoard from storing the board during the lift.
engine::Routine GameController::_playMergeBallAnim(engine::Ref<engine::GameObject> obj) {
  isMerging = true;
  if (obj) {
    if (auto* body = obj->GetComponent<engine::Rigidbody>()) {
      // Stops the motion left over from before the merge, which would otherwise go on during the
      // lift.
      body->SetVelocity(glm::vec3(0.0f));
      body->SetAngularVelocity(glm::vec3(0.0f));
    }
    engine::Transform& t = obj->transform();
    const float y = t.position().y;
    auto seq = engine::Tweens::NewSequence();
    seq->Append(engine::Tweens::MoveY(t, y + 0.5f, 0.2f));
    seq->Insert(0.0f, engine::Tweens::Rotate(t, {180.0f, 0.0f, 0.0f}, 0.2f));
    // The callback holds a reference, not a pointer, since the ball may merge again and be gone
    // before the callback runs.
    seq->InsertCallback(0.2f, [obj] {
      if (!obj) return;
      engine::Transform& tr = obj->transform();
      tr.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      engine::Tweens::MoveY(tr, tr.position().y - 0.5f, 0.1f);
    });
  }
  co_await engine::WaitForSeconds{0.2};
  isMerging = false;
}

// Only a new best is written to the settings here; the current score just changes in memory.
void GameController::addScore(int points, glm::vec3 pos) {
  currScore += points;
  StartCoroutine(I_flutter(points, pos));
  if (currScore > bestScore) {
    bestScore = currScore;
    PlayerPrefs::SetInt("bestScore", bestScore);
  }
  refreshScore.Invoke();
}

engine::Routine GameController::I_flutter(int points, glm::vec3 pos) {
  if (!textPrb) co_return;
  // textPrb is one scene object that is moved and shown again for each score, not copied. The
  // reference tells after the wait whether it still exists.
  engine::Ref<engine::GameObject> text = textPrb;
  text->transform().SetLocalPosition(pos + glm::vec3(0.0f, 3.0f, 0.0f));
  text->SetActive(true);
  if (auto* label = text->GetComponent<engine::TextMesh>()) label->SetText(fmt::format("+{0}", points));
  co_await engine::WaitForSeconds{0.3};
  if (text) text->SetActive(false);
}

// Zero stands for the goal of the current level. Results wrap at ten: level 0 gives 7, level 3
// gives 0, and a value of 12 gives 2.
int GameController::getNumIndexByGoals(int value) {
  return (value != 0 ? value : level + 7) % 10;
}

// Level 0 gives 7 and level 4 gives 11. Level 5, with every goal made, is clamped back to 11, and
// a negative level counts as 0. Before the goals are filled in, the answer is 7.
int GameController::goalId() const {
  if (goalNums.empty()) return 7;
  return std::clamp(level, 0, static_cast<int>(goalNums.size()) - 1) + 7;
}

// Repaints the map and the bottom for the current goal; it does nothing unless there are exactly
// ten colours. The colour index wraps, so goal id 11 uses colour 1, while the projected number is
// looked up with the full id.
void GameController::modifiyGoalNum() {
  if (colorMaterials.size() != 10) return;
  const int g = goalId();
  const engine::MaterialPtr& c = colorMaterials[g % 10];
  if (map) {
    if (auto* renderer = map->GetComponent<engine::MeshRenderer>()) renderer->SetSharedMaterial(c);
    if (auto* projector = map->GetComponentInChildren<engine::Projector>(true))
      if (auto* numbers = NumManager::Instance()) projector->SetMaterial(numbers->getNumMaterialById(g));
  }
  if (bottom)
    if (auto* renderer = bottom->GetComponent<engine::MeshRenderer>()) renderer->SetSharedMaterial(c);
}

void GameController::addGold(int amount) {
  goldNum += amount;
  PlayerPrefs::SetInt("goldNum", goldNum);
  refreshGold.Invoke();
}

void GameController::costGold(int amount, std::function<void()> success) {
  if (goldNum < amount) return;
  // Runs before the deduction, so the callback still sees the old goldNum. With too little gold it
  // is not called at all.
  if (success) success();
  goldNum = goldNum - amount;
  PlayerPrefs::SetInt("goldNum", goldNum);
  refreshGold.Invoke();
}

bool GameController::checkCoinNum(int amount) {
  return goldNum >= amount;
}

int GameController::propCount(PropType type) const {
  switch (type) {
    case PropType::FREE:
      return freeNum;
    case PropType::MAGNET:
      return magnetNum;
    case PropType::VIBRATE:
      return vibrateNum;
    case PropType::BOMB:
      return bombNum;
  }
  return 0;
}

// Applies delta without a lower limit, so a caller that spends must check the count first, as
// usePropBall does. It raises no refreshData either; the caller does that.
void GameController::changePropNum(PropType type, int delta) {
  int* count = nullptr;
  switch (type) {
    case PropType::FREE:
      count = &freeNum;
      break;
    case PropType::MAGNET:
      count = &magnetNum;
      break;
    case PropType::VIBRATE:
      count = &vibrateNum;
      break;
    case PropType::BOMB:
      count = &bombNum;
      break;
  }
  if (!count) return;
  *count += delta;
  PlayerPrefs::SetInt(propKey(type), *count);
}

// Any length other than 4 or 5 gives the largest size, shorter combos included, so the caller
// decides whether a coin is due.
float GameController::getCoinSize() {
  switch (comboBalls.size()) {
    case 4:
      return 1.0f;
    case 5:
      return 1.5f;
    default:
      return 2.0f;
  }
}

void GameController::generateCoinBall() {
  if (!coinPrb) return;
  engine::GameObject& coin = engine::Instantiate(coinPrb, ballArea);
  coin.transform().SetPosition({5.0f, 10.0f, 0.0f});
  // Must be read before comboBalls is cleared below. A combo of 5 gives size 1.5 and a price of
  // 15.
  const float coinSize = getCoinSize();
  coin.transform().SetLocalScale(glm::vec3(1.0f) * coinSize);
  if (Ball* b = coin.GetComponent<Ball>()) b->price = static_cast<int>(coinSize * 10.0f);
  comboBalls.clear();
  ++coinsPaid;
}

// The lost ball is dealt with before keepBoard, so a hidden ball that comes back is already in
// hand when the state is compared.
void GameController::Update() {
  replaceLostBallInHand();
  keepBoard();
  const int n = static_cast<int>(comboBalls.size());
  // Plays once for each new greatest length: two merges in one frame go from 0 straight to 2 and
  // give a single effect. A lone merge is no combo.
  if (n >= 2 && n > oldComboNum) {
    oldComboNum = n;
    if (const auto& last = comboBalls.back())
      if (auto* effects = EffectController::Instance())
        effects->playComboEffect(last->transform().position(), n);
  }
}

// The ball in hand can vanish while it waits: a pile grown to the launch point merges with it, or a shape
// change rebuilds it beside an equal ball. Nothing would ever spawn again, so a lost ordinary ball counts as
// launched (the next one comes 0.5 s later) and a lost special ball gives the hidden one back, with no
// refund: the prop has acted.
void GameController::replaceLostBallInHand() {
  // canMove stays false through a spawn, so the empty hand at that time is not taken for a loss.
  // The two prop flags cover the moments when a special ball is on its way in or out.
  if (!canMove || current || generatingProp_ || reducingProp_) return;
  if (lastBall) {
    lastBall->SetActive(true);
    current = lastBall;
    lastBall.reset();
    clickBlockChanged.Invoke(false);
    return;
  }
  // Cleared before the spawn starts, or the next frame would find the hand still empty and start a
  // second one.
  canMove = false;
  guideChanged.Invoke(false, glm::vec4(1.0f));
  StartCoroutine(generateBirth(0.5f));
}

void GameController::changeAllBalls() {
  engine::Time::SetTimeScale(0.0f);
  BallManager* manager = BallManager::Instance();
  std::vector<engine::Ref<Ball>> copy;
  // The list is emptied first because changeBall adds the new balls to the manager: they go into a
  // fresh list while the loop walks the old one.
  if (manager) copy = std::exchange(manager->balls, {});
  for (const auto& ref : copy) {
    Ball* b = ref.get();
    // A ball already vanishing is left out, or a merge in progress would bring it back as a new
    // ball.
    if (!b || b->vanishing()) continue;
    const glm::vec3 p = b->transform().position();
    b->DisapperNoEffect();
    changeBall(p, *b, ballArea);
  }
  // The ball in hand is handled apart from the list and rebuilt at birth, whatever point it had
  // reached.
  if (current)
    if (Ball* b = current->GetComponent<Ball>(); b && !b->vanishing()) {
      b->DisapperNoEffect();
      changeBall(birth ? birth->position() : glm::vec3(0.0f), *b, birth);
    }
  engine::Time::SetTimeScale(1.0f);
}

// Builds a ball of the current shape that takes over the old one's number, price, state and
// constraints. It reads old after the caller has told it to vanish, so old must still be readable
// then.
void GameController::changeBall(glm::vec3 p, Ball& old, engine::Transform* parent) {
  const ShapeManager* shapes = ShapeManager::Instance();
  const engine::Template prb = shapes ? shapes->getBallPrbByShapeId(shapeId) : engine::Template{};
  if (!prb) return;
  engine::GameObject& obj = engine::Instantiate(prb, parent);
  obj.transform().SetPosition(p);
  obj.transform().SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  Ball* b = obj.GetComponent<Ball>();
  if (!b) return;
  if (auto* from = old.rigidbody())
    if (auto* to = b->rigidbody()) to->SetConstraints(from->constraints());
  b->id = old.id;
  b->price = old.price;
  b->state = old.state;
  // A negative shape is not replaced by the current one; the new ball then keeps the value its
  // template gave it.
  if (old.shape >= 0) b->shape = shapeId;
  b->modifiedSelf();
  // The manager's list and current stay apart: a BORN ball goes into the hand, any other into the
  // list.
  if (old.state != BallState::BORN) {
    if (BallManager* manager = BallManager::Instance()) manager->addBalls(*b);
  } else {
    current = &obj;
  }
}

// Only the balls are removed here; score, gold, level and prop counts are not touched.
void GameController::resetGame() {
  if (BallManager* manager = BallManager::Instance()) manager->removeAllBalls();
  // The kept board is emptied at once: a kill right after the reset must not bring the balls back.
  saveBoard();
}

// A short summary to compare with the last stored one. The hand is known by its instance id as
// well as its number, so a new ball with the same number still counts as a change.
GameController::KeptState GameController::keptState() const {
  KeptState k;
  k.score = currScore;
  k.gold = goldNum;
  k.coins = coinsPaid;
  k.balls = BallManager::IsInstantiated() ? static_cast<int>(BallManager::Instance()->liveCount()) : 0;
  if (const Ball* b = current ? current->GetComponent<Ball>() : nullptr) {
    k.hand = b->GetInstanceID();
    k.handId = b->id;
  }
  if (lastBall) k.hidden = lastBall->GetInstanceID();
  return k;
}

// Saves on the first rest after a movement, or when the summary differs though nothing moved, as
// when gold is spent. kept_ starts with a score of -1, so the first rest is stored too.
void GameController::keepBoard() {
  // Nothing is kept before the board has started, nor while a special ball comes or goes or a merge or the
  // magnet holds the board.
  if (!canMagnet || generatingProp_ || reducingProp_ || isMerging || !needMagnet) return;
  BallManager* manager = BallManager::TryInstance();
  // A board without a manager or without live balls counts as at rest, so an emptied board can be
  // stored.
  const bool atRest = !manager || manager->liveCount() == 0 || manager->detectAllBalls();
  if (!atRest) {
    movedSinceKept_ = true;
    return;
  }
  const KeptState now = keptState();
  if (!movedSinceKept_ && now == kept_) return;
  movedSinceKept_ = false;
  kept_ = now;
  saveBoard();
}

void GameController::saveBoard() {
  // Before the start has read the kept board, that record is still the game in progress: it stays.
  if (!boardRead_ && BoardKeeper::IsKept()) return;
  const std::string text = BoardKeeper::Capture(*this).ToText();
  boardKept.Invoke(text);
  BoardKeeper::Store(text);
}

void GameController::stopGame() {
  engine::Time::SetTimeScale(0.0f);
}

void GameController::continueGame() {
  engine::Time::SetTimeScale(1.0f);
}

// Pairs each ball with the next unpaired one of equal id. Ids 3, 5, 3, 3 pair the first and third
// balls; the 5 and the last 3 stay where they are. Partners stand next to each other in the list,
// which the animation relies on. needMagnet stays false until it ends.
void GameController::magnetBalls() {
  needMagnet = false;
  std::vector<engine::Ref<Ball>> list;
  auto listed = [&list](const Ball* b) {
    return std::any_of(list.begin(), list.end(), [b](const engine::Ref<Ball>& r) { return r.get() == b; });
  };
  if (BallManager* manager = BallManager::Instance()) {
    const auto& balls = manager->balls;
    for (std::size_t i = 0; i < balls.size(); ++i) {
      Ball* a = balls[i].get();
      if (!a || a->state == BallState::BORN || listed(a)) continue;
      for (std::size_t j = i + 1; j < balls.size(); ++j) {
        Ball* b = balls[j].get();
        if (!b || b->id != a->id || b->state == BallState::BORN || listed(b)) continue;
        list.emplace_back(a);
        list.emplace_back(b);
        break;
      }
    }
  }
  engine::Debug::Log(std::to_string(list.size()));
  StartCoroutine(_playMagnetBallAnim(std::move(list)));
}

// Lifts all listed balls for 0.5 s, then moves the second of each pair to where the first is at
// that moment. A ball may vanish during the wait, so a pair with one ball missing is skipped.
engine::Routine GameController::_playMagnetBallAnim(std::vector<engine::Ref<Ball>> list) {
  for (const auto& ref : list)
    if (Ball* b = ref.get()) engine::Tweens::MoveY(b->transform(), b->transform().position().y + 2.0f, 0.5f);
  co_await engine::WaitForSeconds{0.5};
  for (std::size_t k = 0; k + 1 < list.size(); k += 2) {
    Ball* to = list[k].get();
    Ball* from = list[k + 1].get();
    if (to && from) engine::Tweens::Move(from->transform(), to->transform().position(), 0.5f);
  }
  co_await engine::WaitForSeconds{0.5};
  needMagnet = true;
}

bool GameController::canUseBallProp() const {
  return current && !generatingProp_ && !lastBall;
}

// A count of zero does not refuse the prop; there is just nothing to subtract. Only the state of
// the hand can refuse it, and then nothing is spent.
bool GameController::usePropBall(PropType type, const engine::Template& prb) {
  if (!canUseBallProp()) {
    engine::Debug::Log("道具需要手中有球");
    return false;
  }
  if (propCount(type) > 0) {
    changePropNum(type, -1);
    refreshData.Invoke();
  }
  ++propsUsed;
  propInHand_ = type;
  StartCoroutine(_generatePropBall(prb));
  return true;
}

bool GameController::generateFreeBall() {
  return usePropBall(PropType::FREE, freeBall);
}

bool GameController::generateBombBall() {
  return usePropBall(PropType::BOMB, BombBall);
}

bool GameController::generateMagnetBall() {
  return usePropBall(PropType::MAGNET, magnetBall);
}

engine::Routine GameController::_generatePropBall(engine::Template prb) {
  // Set before the first wait, so canUseBallProp refuses a second prop from this moment on.
  generatingProp_ = true;
  // The display waits from the tap on: a second tap while the special ball comes would open a panel over it.
  clickBlockChanged.Invoke(true);
  // The ordinary ball is hidden, not destroyed, so that a cancel can put the same ball back.
  lastBall = current;
  if (lastBall) lastBall->SetActive(false);
  co_await engine::WaitForSeconds{0.1};
  if (!prb || !birth) {
    generatingProp_ = false;
    clickBlockChanged.Invoke(false);
    co_return;
  }
  engine::GameObject& obj = engine::Instantiate(prb, birth);
  obj.transform().SetLocalScale(obj.transform().localScale() * 2.0f);
  // Held like the ordinary ball in hand: it settles where it lands and does not roll away.
  if (auto* body = obj.GetComponent<engine::Rigidbody>()) body->SetConstraints(engine::kFreezeRotation);
  current = &obj;
  // Awaited, so generatingProp_ stays true until the rise is over and ballReadyInHand stays false
  // until then.
  co_await _playPropBall();
  generatingProp_ = false;
}

engine::Routine GameController::_playPropBall() {
  if (!current) co_return;
  // Its own reference, since current may point to another ball by the time the callback runs.
  engine::Ref<engine::GameObject> ball = current;
  engine::Transform& t = ball->transform();
  auto seq = engine::Tweens::NewSequence();
  seq->Append(engine::Tweens::MoveY(t, t.position().y + 3.0f, 0.2f));
  seq->Insert(0.0f, engine::Tweens::Rotate(t, {180.0f, 0.0f, 0.0f}, 0.2f));
  seq->InsertCallback(0.2f, [ball] {
    if (ball) engine::Tweens::Rotate(ball->transform(), {0.0f, 0.0f, 0.0f}, 0.1f);
  });
  co_await engine::WaitForSeconds{0.2};
}

// Swaps the hidden ball back in after 0.1 s. Without a hidden ball there is nothing to cancel and
// no refund.
engine::Routine GameController::reduceBall() {
  if (!lastBall) co_return;
  // Just after a prop is taken, current is still the hidden ball itself; the comparison keeps that
  // one from being removed.
  if (current && current.get() != lastBall.get())
    if (Ball* b = current->GetComponent<Ball>()) b->DisapperMerge();
  // The hand may be empty during the wait; this flag stops replaceLostBallInHand from restoring
  // the ball first, which would skip the refund.
  reducingProp_ = true;
  co_await engine::WaitForSeconds{0.1};
  reducingProp_ = false;
  if (!lastBall) co_return;
  lastBall->SetActive(true);
  current = lastBall;
  lastBall.reset();
  // Comes before refreshData, so the display redraws with the count the listener has given back.
  propRefund.Invoke(propInHand_);
  refreshData.Invoke();
  clickBlockChanged.Invoke(false);
}

// Unlike the special balls, this prop needs no ball in hand. A count of zero still shakes, with
// nothing subtracted.
void GameController::shakeAllBalls() {
  if (vibrateNum > 0) {
    vibrateNum -= 1;
    PlayerPrefs::SetInt("vibrateNum", vibrateNum);
    refreshData.Invoke();
  }
  ++propsUsed;
  if (Magnetic* drift = Magnetic::Instance()) drift->repulseBall();
  if (ShakeCamera* shake = ShakeCamera::Instance()) shake->shakeScreen();
}
