#include "game/board/ShakeCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/board/BoardRandom.h"

void ShakeCamera::shakeScreen() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  m_TCamera = &camera->transform();
  m_OldPos = m_TCamera->position();
  m_BisOnShake = true;
  mtime = 0.0f;
}

void ShakeCamera::Update() {
  if (!m_BisOnShake) return;
  mtime += 0.1f;
  if (mtime >= m_FduringTime) {
    // The camera keeps its last offset, as the shake always did.
    m_BisOnShake = false;
    return;
  }
  m_IyshakeLength = BoardRandom::Range(-2, 4);
  if (m_IyshakeLength == 0 || !m_TCamera) return;
  m_TCamera->SetPosition(m_OldPos + glm::vec3(0.0f, 0.05f * static_cast<float>(m_IyshakeLength), 0.0f));
}
