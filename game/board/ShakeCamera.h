#pragma once
#include <glm/glm.hpp>

#include "engine/core/Transform.h"
#include "sdk/config/SingletonComponent.h"

// The shake's camera jolt: a few frames of random vertical offsets about where the camera stood.
class ShakeCamera : public VexoGames::Singleton::SingletonComponent<ShakeCamera> {
 public:
  float m_FduringTime = 5.0f;  // counter units: 0.1 a frame, so 50 frames
  bool m_BisOnShake = false;
  int m_IyshakeLength = 0;
  engine::Transform* m_TCamera = nullptr;
  glm::vec3 m_OldPos{0.0f};
  float mtime = 0.0f;

  void shakeScreen();
  void Update() override;
};
