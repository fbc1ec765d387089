/*
 * Drives the running game through its panels with simulated taps and merges, and asks for a
 * picture at each stop. Game time moves forward here through step_, so a tap, a wait or a pop-in
 * takes effect once frames have been stepped. The stops build on one another: the bomb taken in
 * the prop window leads to the tips, and the reward on the success panel leads to the goal panel,
 * so their order matters. Problems are gathered in failures_ and the tour mostly carries on past
 * them.
 */
#include "tools/panelshots/PanelTour.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/board/Ball.h"
#include "game/board/BallManager.h"
#include "game/board/GameController.h"
#include "game/board/MixManager.h"
#include "game/board/ShapeManager.h"
#include "game/screens/GameWindow.h"
#include "game/screens/GoalPanel.h"
#include "game/screens/LegoWindow.h"
#include "game/screens/PropWindow.h"
#include "game/screens/SettingWindow.h"
#include "game/screens/SuccessWindow.h"
#include "game/screens/UIManager.h"

namespace panelshots {
namespace {

// A window's pop-in is 0.25 s; the level-end models take a little longer to turn into view.
constexpr int kPopFrames = 24;
// At 1/60 s a frame this is about 0.67 s, against 0.4 s for the 24 pop-in frames.
constexpr int kModelFrames = 40;
// The floating "+" text lives 0.3 s and the combo banner 0.5 s: both show this long after a merge.
constexpr int kAfterMergeFrames = 10;

// A null pointer counts as not shown, so callers may pass a panel that is not set.
bool shown(const engine::GameObject* object) {
  return object && object->activeInHierarchy();
}

// IsInstantiated() is asked first, so Instance() is not called for a window that does not exist
// yet; such a window reads as not shown.
template <class T>
bool windowShown() {
  return T::IsInstantiated() && T::Instance()->gameObject().activeInHierarchy();
}

}  // namespace

const std::vector<Shot>& PanelTour::Shots() {
  // Built once, on the first call. The names are the keys that take() looks up, so a name used in
  // Run() has to match one here exactly.
  static const std::vector<Shot> shots = {
      {"settings", "The settings window (gear button): music, sound and vibration switches, the board reset"},
      {"collection", "The shape collection (brick button): the shapes, locked ones covered, and the unlock"},
      {"prop", "The prop window, opened by the bomb button at zero bombs: take it free or buy it for gold"},
      {"tips", "The tip over the props once the bomb is taken, with its cancel button"},
      {"combo", "Two merges in a row: the combo banner and the rising \"+10\" of the last merge"},
      {"success", "A merge that makes the level's goal: the success panel with the reward"},
      {"goal", "After the reward: the goal panel with the next goal's number"},
  };
  return shots;
}

std::vector<std::string> PanelTour::Run() {
  failures_.clear();
  // Stops here on failure, because the references below need a live controller, which a true
  // result has confirmed.
  if (!waitForBallInHand()) {
    failures_.push_back("the game did not put a ball in hand");
    return failures_;
  }
  GameController& game = *GameController::Instance();
  GameWindow& hud = *GameWindow::Instance();

  tap(hud.settingBtn.get());
  step_(kPopFrames);
  take("settings", windowShown<SettingWindow>());
  tap(SettingWindow::Instance()->closeBtn);
  step_(kPopFrames);
  expect(!windowShown<SettingWindow>(), "the settings window did not close");

  tap(hud.legoBtn.get());
  step_(kPopFrames);
  take("collection", windowShown<LegoWindow>());
  tap(LegoWindow::Instance()->closeBtn);
  step_(2);
  expect(!windowShown<LegoWindow>(), "the collection did not close");

  // With no bombs left the bomb button offers one in the prop window.
  expect(game.bombNum == 0, "the store holds bombs: the bomb button takes one instead of offering it");
  tap(hud.bombBtn.get());
  step_(kPopFrames);
  take("prop", windowShown<PropWindow>());
  tap(PropWindow::Instance()->videoGetBtn);
  step_(kPopFrames);
  take("tips", shown(hud.tips.get()));
  tap(hud.tipsBtn.get());
  expect(waitForBallInHand(), "the cancel did not give back the ball in hand");

  mergePairs({0, 1});
  take("combo", UIManager::IsInstantiated() && shown(UIManager::Instance()->combo.get()));
  step_(kModelFrames);

  // Two equal balls merge into the next id, so a goal id of 5 needs a pair of 4s.
  mergePairs({game.goalId() - 1});
  // mergePairs() has already stepped 10 frames after the merge, so 30 more make up the 40 the
  // model needs.
  step_(kModelFrames - kAfterMergeFrames);
  MixManager* mix = MixManager::Instance();
  take("success", shown(mix->successPanel));
  tap(SuccessWindow::Instance()->freeBtn);
  step_(kModelFrames);
  take("goal", shown(mix->goalPanel));
  if (auto* goal = mix->goalPanel ? mix->goalPanel->GetComponent<GoalPanel>() : nullptr) tap(goal->closeBtn);
  step_(2);
  expect(!shown(mix->goalPanel), "the goal panel did not close");
  return failures_;
}

// Checks before each step, so a ball already in hand costs no frames. It gives up after 600
// frames, which is 10 s of game time. TryInstance() may return null while the game is still
// starting.
bool PanelTour::waitForBallInHand() {
  for (int i = 0; i < 600; ++i) {
    const GameController* game = GameController::TryInstance();
    if (game && game->canMove && game->current && !GameWindow::Instance()->clickBlocked) return true;
    step_(1);
  }
  return false;
}

void PanelTour::tap(const engine::Button* button) {
  if (!button) {
    failures_.push_back("a button to tap is missing");
    return;
  }
  // Brings the layout up to date before the rectangle is read, so the tap lands where the button
  // is now.
  engine::Canvas::ForceUpdateCanvases();
  const glm::vec4 r = button->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
  // x and y are a corner, z and w the size: a button at (100, 40) sized 60 by 20 is tapped at
  // (130, 50).
  const glm::vec2 centre(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
  engine::Input::QueuePointerDown(centre);
  // The press and the release fall in separate frames, as they do for a real pointer.
  step_(1);
  engine::Input::QueuePointerUp(centre);
  step_(1);
}

void PanelTour::mergePairs(const std::vector<int>& ids) {
  GameController& game = *GameController::Instance();
  const engine::Template& prb = ShapeManager::Instance()->ballPrbs.at(static_cast<std::size_t>(game.shapeId));
  const int before = game.merges;
  for (std::size_t k = 0; k < ids.size(); ++k) {
    // Spreads the pairs 3 units apart around x = 0: two pairs sit at -1.5 and 1.5, a single pair
    // at 0. The balls of a pair are 0.9 apart.
    const float x = (static_cast<float>(k) - 0.5f * static_cast<float>(ids.size() - 1)) * 3.0f;
    // Touching as they land: the contact merges them.
    for (const float dx : {-0.45f, 0.45f}) {
      engine::GameObject& o = engine::Instantiate(prb, game.ballArea);
      o.transform().SetPosition({x + dx, 1.0f, -1.0f});
      Ball& ball = *o.GetComponent<Ball>();
      ball.id = ids[k];
      ball.state = BallState::SHOOT;
      ball.modifiedSelf();
      ball.rigidbody()->SetConstraints(engine::kFreezeRotation);
      BallManager::Instance()->addBalls(ball);
    }
  }
  const int wanted = before + static_cast<int>(ids.size());
  // Waits up to 120 frames, or 2 s, and leaves as soon as the count is reached. Counting from the
  // value before the drop keeps earlier merges out, and further merges in a chain still pass.
  for (int i = 0; i < 120 && game.merges < wanted; ++i) step_(1);
  expect(game.merges >= wanted, fmt::format("{0} of {1} merges happened", game.merges - before, ids.size()));
  // About 0.17 s, which is inside the 0.3 s life of the floating text.
  step_(kAfterMergeFrames);
}

void PanelTour::take(const char* name, bool opened) {
  if (!opened) {
    failures_.push_back(fmt::format("{0}: the panel is not shown", name));
    return;
  }
  for (const Shot& shot : Shots())
    if (shot.name == name && !capture_(shot)) failures_.push_back(fmt::format("{0}: not written", name));
}

void PanelTour::expect(bool ok, const std::string& failure) {
  if (!ok) failures_.push_back(failure);
}

}  // namespace panelshots
