#include "game/board/LineController.h"

#include <utility>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Shader.h"
#include "game/board/Ball.h"
#include "game/board/GameController.h"

void LineController::Start() {
  if (!lineRenderer) lineRenderer = gameObject().GetComponent<engine::LineRenderer>();
  if (!lineRenderer) return;
  material = lineRenderer->material();
  mainTexProperty = engine::Shader::PropertyToID("_MainTex");
  if (material) {
    material->SetTextureScale(mainTexProperty, tiling);
    material->SetTextureOffset(mainTexProperty, offset);
  }
  if (GameController* game = GameController::Instance())
    guide_ = game->guideChanged.Subscribe([this](bool on, glm::vec4 colour) {
      if (!lineRenderer) return;
      lineRenderer->SetEnabled(on);
      if (!on) return;
      setColor(colour);
      // Shown from this frame on, after its Update. The ray waits for LateUpdate: a query applies pending
      // body changes, and applying the spawned ball's here, before the frame's tweens, would change play.
      aimPending_ = true;
    });
}

void LineController::setColor(const glm::vec4& colour) {
  if (material) material->SetColor(colour);
}

void LineController::Update() {
  if (!lineRenderer) return;
  offset.x -= engine::Time::deltaTime() / 10.0f;
  if (material) material->SetTextureOffset(mainTexProperty, offset);
  // The ray only matters while the guide shows; it comes back with an aim of its own.
  if (lineRenderer->enabled()) aim();
}

void LineController::LateUpdate() {
  if (std::exchange(aimPending_, false) && lineRenderer && lineRenderer->enabled()) aim();
}

void LineController::aim() {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(transform().position(), transform().forward(), hit, kMaxDistance,
                                ~(1 << kIgnoreRaycastLayer)))
    return;
  const float baseZ = parenet ? parenet->position().z : 0.0f;
  glm::vec3 farEnd(0.0f, 0.0f, -baseZ);
  engine::GameObject* other = hit.collider ? &hit.collider->gameObject() : nullptr;
  if (other && other->tag() == "ball") {
    const Ball* ball = other->GetComponent<Ball>();
    if (ball && ball->state != BallState::BORN) {
      // The guide stands square to the world, so the ball's z in the guide's frame is its world z.
      farEnd.z = other->transform().position().z - baseZ - other->transform().localScale().z;
    }
  }
  lineRenderer->SetPosition(1, farEnd);
}
