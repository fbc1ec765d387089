#include "game/board/ShakeCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "game/board/BoardRandom.h"

void ShakeCamera::shakeScreen() {
  engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  // A shake during a shake keeps the first one's rest pose: starting from an offset would leave the view
  // wandering.
  if (!m_BisOnShake || m_TCamera != &camera->transform()) {
    m_TCamera = &camera->transform();
    m_OldPos = m_TCamera->position();
    placed_ = m_OldPos;
  }
  m_BisOnShake = true;
  mtime = 0.0f;
}

void ShakeCamera::Update() {
  if (!m_BisOnShake) return;
  if (!m_TCamera) {
    m_BisOnShake = false;
    return;
  }
  // Placed by someone else since the last frame (the board's framing refits to a new screen size): that is
  // the rest pose now.
  if (m_TCamera->position() != placed_) m_OldPos = m_TCamera->position();
  mtime += 0.1f;
  if (mtime >= m_FduringTime) {
    m_BisOnShake = false;
    m_TCamera->SetPosition(m_OldPos);
    return;
  }
  m_IyshakeLength = BoardRandom::Range(-2, 4);
  if (m_IyshakeLength != 0)
    m_TCamera->SetPosition(m_OldPos +
                           glm::vec3(0.0f, stepHeight * static_cast<float>(m_IyshakeLength), 0.0f));
  placed_ = m_TCamera->position();
}
