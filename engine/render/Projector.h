#pragma once
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

// Paints its material's texture ("_DecalTex", else "_MainTex", tinted by "_Color", faded along the depth by
// "_FalloffTex") onto the lit surfaces inside its frustum, except those on ignoreLayers. It looks along its
// forward axis; like a camera it ignores its transform's scale. Surfaces turned away from it are not
// painted, so a picture never shows through on the far side of a ball.
class Projector final : public Component {
 public:
  void Awake() override;

  float nearClipPlane = 0.1f;
  float farClipPlane = 100.0f;
  float fieldOfView = 60.0f;  // degrees, vertical; perspective only
  float aspectRatio = 1.0f;
  bool orthographic = false;
  float orthographicSize = 10.0f;  // half the height of the picture in world units
  int ignoreLayers = 0;            // layer mask
  // Only the renderers of the object this projector hangs under (its parent's tree): a ball's own number,
  // never its neighbour's. Off, it paints whatever lies in its frustum, as projectors do.
  bool paintOwnTreeOnly = false;

  const MaterialPtr& material() const { return material_; }
  void SetMaterial(MaterialPtr m) { material_ = std::move(m); }

  // World → projector clip space: x, y in [-1, 1] across the picture (divided by w), z the depth from
  // the near (0) to the far (1) plane, undivided.
  glm::mat4 worldToProjectorClip() const;
  // World-space box around the frustum.
  Bounds frustumBounds() const;
  // Whether a world-space box may reach into the frustum (tested in the projector's own frame).
  bool Overlaps(const Bounds& world) const;
  bool Paints(int layer) const { return !(ignoreLayers & (1 << layer)); }

 private:
  MaterialPtr material_;
};

}  // namespace engine
