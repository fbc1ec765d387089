#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class GameObject;
class MeshRenderer;
class Rigidbody;
}  // namespace engine

// The look of a ball (or of the goal marker), kept up each frame from the child that holds its number
// projector. The projector stands between the ball and the camera and looks along the ray from the camera,
// with the camera's up: the number reads upright and unsquashed whichever way the board has turned the
// ball. A ball above shadowBelowY casts no shadow, nor does one carried by the spawn's tweens (its body
// kinematic) above carriedShadowBelowY: rising to be spawned, it would throw a shadow onto the tray far
// from where it is seen.
class BallLook : public engine::Component {
 public:
  // Distance from the ball's centre, in ball diameters (the ball's largest scale).
  float distance = 1.0f;
  // Above 0, the projector's picture is this many ball diameters high (for pictures no number sizes).
  float pictureSize = 0.0f;
  float shadowBelowY = std::numeric_limits<float>::infinity();
  float carriedShadowBelowY = std::numeric_limits<float>::infinity();

  void Awake() override;
  void LateUpdate() override { Pose(); }
  void Pose();

  // A look made during a frame has not started by its LateUpdate, so without this it would be drawn once
  // in its template's pose: picture on the far side, shadow cast from wherever it was made.
  static void PoseFresh();

 private:
  // What the look's pose was last set from: the counts of moves of the ball, the camera and the look itself.
  struct Posed {
    std::uint32_t ball = 0, view = 0, look = 0;
    const engine::Camera* camera = nullptr;
    float distance = 0.0f;
    bool operator==(const Posed&) const = default;
  };
  Posed posed_;
  struct Parts {
    const engine::GameObject* owner;
    std::uint32_t version;  // of the owner's components
    engine::Ref<engine::MeshRenderer> renderer;
    engine::Ref<engine::Rigidbody> rigidbody;
  };
  std::optional<Parts> parts_;
  static inline std::vector<engine::Ref<BallLook>> fresh_;
};

// Runs BallLook::PoseFresh after the frame's updates and routines, where balls are made, and before drawing.
class FreshBallLooks : public engine::Component {
 public:
  void LateUpdate() override { BallLook::PoseFresh(); }
};
