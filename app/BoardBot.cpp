#include "app/BoardBot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/GameController.h"
#include "game/board/MixManager.h"
#include "game/board/MoveManager.h"
#include "game/screens/GameWindow.h"
#include "game/screens/GoalPanel.h"
#include "game/screens/LegoWindow.h"
#include "game/screens/PropWindow.h"
#include "game/screens/SettingWindow.h"
#include "game/screens/SuccessWindow.h"

namespace app {
namespace {

float wrapDegrees(float a) {
  a = std::fmod(a + 180.0f, 360.0f);
  if (a < 0.0f) a += 360.0f;
  return a - 180.0f;
}

// Angle of a point about the board's axis, from +z towards +x; turning the board by d adds d to it.
float bearing(glm::vec3 p) {
  return glm::degrees(std::atan2(p.x, p.z));
}

bool active(const engine::GameObject* o) {
  return o && o->activeInHierarchy();
}

Ball* findBall(int id) {
  if (!BallManager::IsInstantiated()) return nullptr;
  for (const auto& ref : BallManager::Instance()->balls)
    if (Ball* b = ref.get(); b && b->GetInstanceID() == id && !b->vanishing()) return b;
  return nullptr;
}

}  // namespace

glm::vec2 BoardBot::screen() const {
  const int w = engine::Screen::width(), h = engine::Screen::height();
  return {w > 0 ? static_cast<float>(w) : 720.0f, h > 0 ? static_cast<float>(h) : 1280.0f};
}

bool BoardBot::tap(const engine::Button* button) {
  if (!button || !button->isActiveAndEnabled()) return false;
  engine::Canvas::ForceUpdateCanvases();
  const auto* rect = button->gameObject().GetComponent<engine::RectTransform>();
  if (!rect) return false;
  const glm::vec4 r = rect->ScreenRect();
  if (r.z <= 1.0f || r.w <= 1.0f) return false;  // still popping in
  const glm::vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
  const glm::vec2 s = screen();
  if (centre.x < 0.0f || centre.y < 0.0f || centre.x >= s.x || centre.y >= s.y) return false;
  engine::Input::QueuePointerDown(centre);
  pendingRelease_ = centre;
  cooldown_ = 3;
  return true;
}

void BoardBot::Update() {
  if (!GameController::IsInstantiated()) return;
  GameController& game = *GameController::Instance();
  if (pendingRelease_) {
    engine::Input::QueuePointerUp(*pendingRelease_);
    pendingRelease_.reset();
    return;
  }
  if (phase_ == Phase::Dragging) {
    drag(game);
    return;
  }
  if (cooldown_ > 0) {
    --cooldown_;
    return;
  }
  if (handlePanels()) return;
  if (handleFullBoard(game)) return;
  if (maybeCancelProp(game)) return;
  if (!game.ballReadyInHand()) return;
  if (maybeVisitCollection()) return;
  if (maybeUseProp(game)) return;
  startAim(game);
}

bool BoardBot::handlePanels() {
  if (LegoWindow::IsInstantiated() && active(&LegoWindow::Instance()->gameObject()))
    return handleCollection();
  if (SettingWindow::IsInstantiated() && active(&SettingWindow::Instance()->gameObject())) {
    SettingWindow& settings = *SettingWindow::Instance();
    // Opened to clear the board: reset first, then close.
    if (resetStep_ == 1 && tap(settings.resetBtn)) {
      resetStep_ = 2;
      ++resets_;
      return true;
    }
    if (tap(settings.continueBtn)) resetStep_ = 0;
    cooldown_ = 20;  // the window pops out
    return true;
  }
  if (PropWindow::IsInstantiated() && active(&PropWindow::Instance()->gameObject())) {
    PropWindow& props = *PropWindow::Instance();
    GameController* game = GameController::Instance();
    const bool buy = game && game->checkCoinNum(PropWindow::kPrice) && random_() % 2 == 0;
    tap(buy ? props.coinGetBtn : props.videoGetBtn);
    // A refused prop leaves the window open; close it rather than wait.
    if (!game || (props.currType != PropType::VIBRATE && !game->canUseBallProp())) tap(props.closeBtn);
    return true;
  }
  if (MixManager::IsInstantiated()) {
    MixManager& mix = *MixManager::Instance();
    if (active(mix.successPanel)) {
      SuccessWindow& success = *SuccessWindow::Instance();
      return tap(random_() % 2 == 0 ? success.videoBtn : success.freeBtn) || true;
    }
    if (active(mix.goalPanel)) {
      if (auto* panel = mix.goalPanel->GetComponent<GoalPanel>()) tap(panel->closeBtn);
      return true;
    }
  }
  return false;
}

bool BoardBot::handleFullBoard(GameController&) {
  if (!BallManager::IsInstantiated() || BallManager::Instance()->liveCount() <= maxBalls) return false;
  if (!GameWindow::IsInstantiated()) return false;
  GameWindow& hud = *GameWindow::Instance();
  if (hud.clickBlocked) return false;
  if (tap(hud.settingBtn.get())) resetStep_ = 1;
  cooldown_ = 20;
  return true;
}

bool BoardBot::maybeUseProp(GameController& game) {
  if (launchesSinceProp_ < 20 || !GameWindow::IsInstantiated() || !game.canUseBallProp()) return false;
  GameWindow& hud = *GameWindow::Instance();
  if (hud.clickBlocked) return false;
  launchesSinceProp_ = 0;
  const auto type = static_cast<PropType>(random_() % 4);
  if (!tap(hud.propButton(type))) return false;
  ++propsTaken_;
  // Now and then a player takes a special ball back from the tip and gets the prop refunded.
  cancelNextProp_ = type != PropType::VIBRATE && random_() % 3 == 0;
  cancelWait_ = 0;
  cooldown_ = 40;  // the special ball rises into the hand
  return true;
}

bool BoardBot::maybeCancelProp(GameController& game) {
  if (!cancelNextProp_ || !GameWindow::IsInstantiated()) return false;
  GameWindow& hud = *GameWindow::Instance();
  if (!active(hud.tips.get())) {
    cancelNextProp_ = false;  // the prop was refused or the tip put away
    return false;
  }
  const Ball* inHand = game.current ? game.current->GetComponent<Ball>() : nullptr;
  const bool special = inHand && (inHand->state == BallState::FREE || inHand->state == BallState::BOMB ||
                                  inHand->state == BallState::MAGNET);
  // The tip shows at once; the special ball rises into the hand a moment later.
  if (!special || !hud.clickBlocked || !game.lastBall) {
    if (++cancelWait_ > 90) cancelNextProp_ = false;
    return cancelNextProp_;
  }
  if (!tap(hud.tipsBtn.get())) {
    if (++cancelWait_ > 90) cancelNextProp_ = false;
    return cancelNextProp_;
  }
  cancelNextProp_ = false;
  ++cancels_;
  cooldown_ = 20;  // the special ball vanishes and the hidden ball comes back
  return true;
}

bool BoardBot::maybeVisitCollection() {
  if (launchesSinceCollection_ < 30 || !GameWindow::IsInstantiated()) return false;
  GameWindow& hud = *GameWindow::Instance();
  if (hud.clickBlocked) return false;
  launchesSinceCollection_ = 0;
  if (random_() % 2 != 0) return false;
  // A look at the shapes: now and then free gold, an unlock when it can pay, another unlocked shape.
  collectionPlan_.clear();
  if (random_() % 3 == 0) collectionPlan_.push_back(CollectionStep::TakeGold);
  if (random_() % 2 == 0) collectionPlan_.push_back(CollectionStep::Unlock);
  if (random_() % 2 == 0) collectionPlan_.push_back(CollectionStep::Pick);
  collectionPlan_.push_back(CollectionStep::Close);
  if (!tap(hud.legoBtn.get())) return false;
  ++collectionVisits_;
  cooldown_ = 20;  // the window pops in
  return true;
}

bool BoardBot::handleCollection() {
  LegoWindow& window = *LegoWindow::Instance();
  if (collectionPlan_.empty()) collectionPlan_.push_back(CollectionStep::Close);
  const CollectionStep step = collectionPlan_.front();
  bool tapped = false;
  switch (step) {
    case CollectionStep::TakeGold:
      tapped = tap(window.addGoldBtn);
      break;
    case CollectionStep::Unlock:
      tapped = tap(window.unlockBtn);
      break;
    case CollectionStep::Pick: {
      std::vector<const Lego*> choices;
      const GameController* game = GameController::Instance();
      for (const Lego* lego : window.legos)
        if (lego && !lego->isLocked && lego->id != game->shapeId) choices.push_back(lego);
      if (choices.empty()) {
        tapped = true;  // nothing else to pick
        break;
      }
      tapped = tap(choices[random_() % choices.size()]->prop);
      break;
    }
    case CollectionStep::Close:
      tapped = tap(window.closeBtn);
      break;
  }
  // A button still popping in is tried again next frame; one that never becomes tappable is given up.
  if (tapped || (step != CollectionStep::Close && ++collectionWait_ > 60)) {
    collectionPlan_.erase(collectionPlan_.begin());
    collectionWait_ = 0;
  }
  cooldown_ = tapped ? 10 : 0;
  return true;
}

void BoardBot::startAim(GameController& game) {
  const Ball* inHand = game.current ? game.current->GetComponent<Ball>() : nullptr;
  targetId_ = 0;
  fixedTurnLeft_ = 0.0f;
  // The best merge: an equal ball (for the universal ball, any numbered one) with nothing in the way once it
  // stands in front of the launcher, the biggest number first, then the shortest turn.
  if (inHand && BallManager::IsInstantiated()) {
    const bool any = inHand->state == BallState::FREE;
    std::vector<const Ball*> board;
    for (const auto& ref : BallManager::Instance()->balls)
      if (const Ball* b = ref.get(); b && !b->vanishing() && b->state == BallState::SHOOT) board.push_back(b);
    float bestScore = -1e9f;
    for (const Ball* target : board) {
      if (!any && target->id != inHand->id) continue;
      if (target->id >= GameController::kTopId) continue;
      const glm::vec3 p = target->transform().position();
      for (float aim : {180.0f, 0.0f}) {
        const float turn = wrapDegrees(aim - bearing(p));
        const float r = std::hypot(p.x, p.z);
        const float targetZ = aim > 90.0f ? -r : r;
        bool blocked = false;
        for (const Ball* other : board) {
          if (other == target) continue;
          const glm::vec3 q = other->transform().position();
          const float a = glm::radians(bearing(q) + turn), rq = std::hypot(q.x, q.z);
          const float qx = rq * std::sin(a), qz = rq * std::cos(a);
          const float clearance =
              0.5f * (target->transform().localScale().x + other->transform().localScale().x);
          if (std::abs(qx) < clearance && qz < targetZ) {
            blocked = true;
            break;
          }
        }
        if (blocked) continue;
        const float score =
            10.0f * static_cast<float>(target->id) - std::abs(turn) / 36.0f - (aim < 90.0f ? 3.0f : 0.0f);
        if (score > bestScore) {
          bestScore = score;
          targetId_ = target->GetInstanceID();
          aimAngle_ = aim;
        }
      }
    }
  }
  if (!targetId_) fixedTurnLeft_ = std::uniform_real_distribution<float>(-180.0f, 180.0f)(random_);
  const float turn = remainingTurn().value_or(0.0f);
  const glm::vec2 s = screen();
  // Start at the side the drag moves away from, in the middle band where the display has no buttons.
  pointer_ = {turn >= 0.0f ? 0.1f * s.x : 0.9f * s.x, 0.5f * s.y};
  engine::Input::QueuePointerDown(pointer_);
  phase_ = Phase::Dragging;
  dragFrames_ = 0;
}

std::optional<float> BoardBot::remainingTurn() const {
  if (!targetId_) return fixedTurnLeft_;
  const Ball* target = findBall(targetId_);
  if (!target) return std::nullopt;
  return wrapDegrees(aimAngle_ - bearing(target->transform().position()));
}

void BoardBot::drag(GameController& game) {
  ++dragFrames_;
  const std::optional<float> left = remainingTurn();
  const glm::vec2 s = screen();
  // The first held frame only records the pointer; after that each pixel turns the board a fixed angle.
  if (left && std::abs(*left) > 0.3f && dragFrames_ < 90 && game.current) {
    float dx = *left / (MoveManager::kTurnFrame * MoveManager::kTurnRate);
    dx = std::clamp(dx, -0.03f * s.x, 0.03f * s.x);
    const float next = std::clamp(pointer_.x + dx, 0.02f * s.x, 0.98f * s.x);
    if (std::abs(next - pointer_.x) > 0.6f) {
      const float moved = next - pointer_.x;
      if (!targetId_) fixedTurnLeft_ -= moved * MoveManager::kTurnFrame * MoveManager::kTurnRate;
      pointer_.x = next;
      engine::Input::QueuePointerMove(pointer_);
      return;
    }
  }
  engine::Input::QueuePointerUp(pointer_);
  phase_ = Phase::Idle;
  cooldown_ = 2;
  ++launches_;
  ++launchesSinceProp_;
  ++launchesSinceCollection_;
  cancelNextProp_ = false;
}

}  // namespace app
