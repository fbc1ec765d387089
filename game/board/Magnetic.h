#pragma once
#include <glm/glm.hpp>

#include "engine/physics/Physics.h"
#include "sdk/config/core/SingletonComponent.h"

class Ball;

// At the board centre: keeps grounded balls drifting to the middle every physics step, and performs the
// shake's outward push.
class Magnetic : public VexoGames::Singleton::SingletonComponent<Magnetic> {
 public:
  int m_MagneticLayers = engine::kAllLayers;
  glm::vec3 m_Position{0.0f};
  float m_Radius = 12.0f;
  float m_Force = 10.0f;
  float time = 0.0f;

  // After the shake's push the drift rests this long (game time): it would cancel the push on the next
  // physics step, and the pile is meant to be seen flying apart before it gathers again.
  float pushSeconds = 0.2f;

  // Central drift: each grounded, launched ball slides towards the vertical axis through the origin at a
  // speed equal to its distance from it.
  void magnetBall();
  void repulseBall();
  void magnetBalls();

  void FixedUpdate() override;

 private:
  float driftPause_ = 0.0f;
};
