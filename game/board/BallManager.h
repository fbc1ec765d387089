#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "sdk/config/core/SingletonComponent.h"

class Ball;

// The balls launched onto the board, in launch order; notices when the board has come to rest after a
// combo and asks for the coin.
class BallManager : public VexoGames::Singleton::SingletonComponent<BallManager> {
 public:
  std::vector<engine::Ref<Ball>> balls;
  std::vector<engine::Ref<Ball>> waitForDel;

  // Where a ball has left the board (scene values): below this height, or farther than this from the
  // board's vertical axis.
  float lostBelowY = -5.0f;
  float lostRadius = 14.0f;

  // A ball rests when its body sleeps (its velocity reads exactly 0). The drift rewrites the velocity of
  // every grounded ball each step and the solver answers with a shimmer, so a pile held together by it never
  // sleeps: a ball also rests once it has stayed within restDistance of one point for restSeconds. A frozen
  // ball (merge pop, magnet) reads 0 too, but it is paused, not resting.
  float restDistance = 0.15f;
  float restSeconds = 0.2f;

  void addBalls(Ball& ball);
  void removeBall(const Ball& ball);
  void removeAllBalls();
  bool detectAllBalls();

  std::size_t liveCount() const;

  void Update() override;
};
