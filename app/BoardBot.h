#pragma once
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class Button;
}
class GameController;

namespace app {

// --bot: a player on the same input path a person uses. It drags the board sideways to bring the best merge
// it can find in front of the launcher (an equal ball with nothing in the way, else a random turn), lets go
// on the board, takes a prop now and then (and sometimes cancels the special ball from the tip), visits the
// collection window now and then, presses the buttons of every panel that opens, and clears the board from
// the settings window when it holds more balls than a person would let it. Its own generator, seeded from
// --seed, so the game's random numbers are the same with or without it.
class BoardBot : public engine::Component {
 public:
  explicit BoardBot(std::uint64_t seed) : random_(seed ^ 0x9e3779b97f4a7c15ull) {}
  void Update() override;

  int launches() const { return launches_; }
  int propsTaken() const { return propsTaken_; }
  int resets() const { return resets_; }
  int cancels() const { return cancels_; }
  int collectionVisits() const { return collectionVisits_; }

  // More balls than this on the board and the bot clears it; a benchmark that keeps the board full raises it.
  static constexpr std::size_t kMaxBalls = 55;
  std::size_t maxBalls = kMaxBalls;

 private:
  enum class Phase { Idle, Dragging };
  // What the bot does in the collection window, one tap each, then it closes the window.
  enum class CollectionStep { TakeGold, Unlock, Pick, Close };
  // Queues a tap on a button: the press now, the release in the next frame.
  bool tap(const engine::Button* button);
  bool handlePanels();
  bool handleFullBoard(GameController& game);
  bool maybeUseProp(GameController& game);
  bool maybeCancelProp(GameController& game);
  bool maybeVisitCollection();
  bool handleCollection();
  void startAim(GameController& game);
  void drag(GameController& game);
  // The turn (degrees) that brings the chosen target in front of the launcher, from where it is now.
  std::optional<float> remainingTurn() const;
  glm::vec2 screen() const;

  std::mt19937_64 random_;
  Phase phase_ = Phase::Idle;
  int cooldown_ = 0;                         // frames to let queued input and panels settle
  std::optional<glm::vec2> pendingRelease_;  // the second half of a tap
  glm::vec2 pointer_{0.0f};
  int targetId_ = 0;  // instance id of the aimed-at ball; 0: a fixed turn
  float fixedTurnLeft_ = 0.0f;
  float aimAngle_ = 180.0f;  // where the target should end up: in front of (180) or behind the centre
  int dragFrames_ = 0;
  int launchesSinceProp_ = 0;
  int launchesSinceCollection_ = 0;
  bool cancelNextProp_ = false;  // drawn when a prop is taken: cancel the special ball once it is in hand
  int cancelWait_ = 0;
  std::vector<CollectionStep> collectionPlan_;
  int collectionWait_ = 0;
  int resetStep_ = 0;
  int launches_ = 0;
  int propsTaken_ = 0;
  int resets_ = 0;
  int cancels_ = 0;
  int collectionVisits_ = 0;
};

}  // namespace app
