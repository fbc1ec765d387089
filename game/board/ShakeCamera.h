#pragma once
#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "sdk/config/core/SingletonComponent.h"

// The shake's camera jolt: a few frames of random vertical offsets about the camera's rest pose, and back to
// that pose when it ends.
class ShakeCamera : public VexoGames::Singleton::SingletonComponent<ShakeCamera> {
 public:
  float m_FduringTime = 5.0f;  // counter units: 0.1 a frame, so 50 frames
  bool m_BisOnShake = false;
  int m_IyshakeLength = 0;
  engine::Transform* m_TCamera = nullptr;
  glm::vec3 m_OldPos{0.0f};  // the rest pose
  float mtime = 0.0f;

  // Height of one offset step: the offsets run from -2 to 3 steps, so up to about 16 pixels at 1280 × 720.
  float stepHeight = 0.4f;

  void shakeScreen();
  void Update() override;

 private:
  glm::vec3 placed_{0.0f};  // where the shake last put the camera
};
