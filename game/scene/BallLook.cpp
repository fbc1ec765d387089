#include "game/scene/BallLook.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"

namespace {

// The main camera, looked up once a frame: every ball's look asks for it, and each lookup copies the
// registry of cameras.
const engine::Camera* mainCamera() {
  static const engine::Engine* engine = nullptr;
  static long frame = -1;
  static engine::Ref<engine::Camera> camera;
  if (!engine::Engine::HasCurrent()) return nullptr;
  const engine::Engine& e = engine::Engine::Current();
  if (&e != engine || e.time().frameCount != frame || !camera) {
    camera = engine::Camera::main();
    engine = &e;
    frame = e.time().frameCount;
  }
  return camera.get();
}

}  // namespace

void BallLook::Awake() {
  fresh_.emplace_back(this);
}

void BallLook::PoseFresh() {
  // Posing may make no new looks, but a look's owner may be destroyed by now.
  for (const engine::Ref<BallLook>& look : fresh_)
    if (look && look->gameObject().activeInHierarchy()) look->Pose();
  fresh_.clear();
}

void BallLook::Pose() {
  const engine::Camera* camera = mainCamera();
  const engine::Transform* ball = transform().parent();
  if (!camera || !ball) return;
  const glm::vec3 centre = ball->position();
  // The ball's renderer and body, looked up again only when its components changed: every look asks each
  // frame.
  const engine::GameObject& owner = ball->gameObject();
  if (!parts_ || parts_->owner != &owner || parts_->version != owner.componentsVersion())
    parts_ = Parts{&owner, owner.componentsVersion(), owner.GetComponent<engine::MeshRenderer>(),
                   owner.GetComponent<engine::Rigidbody>()};
  if (auto* body = parts_->renderer.get()) {
    const auto* rigidbody = parts_->rigidbody.get();
    const bool carried = rigidbody && rigidbody->isKinematic();
    body->castShadows = centre.y < shadowBelowY && !(carried && centre.y > carriedShadowBelowY);
  }

  // Along the ray from the camera to the ball: the picture lands on the middle of the face that is seen,
  // also for a ball far from the middle of the view. While neither the ball nor the camera has moved (a
  // pile at rest under a still camera), the pose is the one already set.
  const engine::Transform& view = camera->transform();
  const Posed now{ball->poseChanges(), view.poseChanges(), transform().poseChanges(), camera, distance};
  if (now != posed_) {
    const glm::vec3 towards = centre - view.position();
    if (glm::dot(towards, towards) < 1e-8f) return;
    const glm::vec3 look = glm::normalize(towards);
    const glm::vec3 s = glm::abs(ball->lossyScale());
    const float diameter = std::max({s.x, s.y, s.z});
    // The look hangs under its ball: the offset is taken back through the ball's parent's kept inverse and
    // the ball's own rotation and scale, without building the ball's world matrix for every ball every frame.
    const glm::vec3 offset = -look * (distance * diameter);
    const engine::Transform* above = ball->parent();
    const glm::vec3 inParent = above ? glm::mat3(above->worldToLocalMatrix()) * offset : offset;
    transform().SetLocalPosition((glm::inverse(ball->localRotation()) * inParent) / ball->localScale());
    // The engine's forward is +z; glm's look-at quaternion looks down -z.
    transform().SetRotation(glm::quatLookAtLH(look, view.up()));
    // Read after the writes: the ball's and the camera's counts hold once their rotations have been read.
    posed_ = {ball->poseChanges(), view.poseChanges(), transform().poseChanges(), camera, distance};
  }
  if (pictureSize > 0.0f)
    if (auto* projector = GetComponent<engine::Projector>()) {
      const glm::vec3 s = glm::abs(ball->lossyScale());
      projector->orthographicSize = pictureSize * std::max({s.x, s.y, s.z});
    }
}
