#include "game/scene/BoardCamera.h"

#include <algorithm>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

namespace {

struct Extent {
  glm::vec2 min{std::numeric_limits<float>::max()}, max{-std::numeric_limits<float>::max()};
  bool behind = false;
};

Extent measure(const engine::Camera& camera, const std::vector<glm::vec3>& points) {
  Extent e;
  for (const glm::vec3& p : points) {
    const glm::vec3 v = camera.WorldToViewportPoint(p);
    if (v.z <= camera.nearClipPlane) e.behind = true;
    e.min = glm::min(e.min, glm::vec2(v));
    e.max = glm::max(e.max, glm::vec2(v));
  }
  return e;
}

}  // namespace

void BoardCamera::LateUpdate() {
  if (engine::Screen::width() != fittedWidth_ || engine::Screen::height() != fittedHeight_) Fit();
}

void BoardCamera::Fit() {
  fittedWidth_ = engine::Screen::width();
  fittedHeight_ = engine::Screen::height();
  auto* camera = GetComponent<engine::Camera>();
  if (!camera || points.empty() || fittedWidth_ <= 0 || fittedHeight_ <= 0) return;
  const bool wide = fittedWidth_ > fittedHeight_;
  const float top = wide ? topBandWide : topBand;
  const float bottom = wide ? bottomBandWide : bottomBand;
  const float side = wide ? sideBandWide : sideBand;
  engine::Transform& t = transform();
  const glm::vec3 forward = t.forward(), up = t.up();

  // The nearest distance at which everything fits in the free part of the view, the board centred in it
  // vertically: the shift along up is found with the distance, a few rounds each.
  float shift = 0.0f, distance = 30.0f;
  for (int round = 0; round < 4; ++round) {
    float lo = 1.0f, hi = 500.0f;
    for (int i = 0; i < 40; ++i) {
      const float d = 0.5f * (lo + hi);
      t.SetPosition(target + up * shift - forward * d);
      const Extent e = measure(*camera, points);
      const bool fits =
          !e.behind && e.min.x >= side && e.max.x <= 1.0f - side && e.max.y - e.min.y <= 1.0f - top - bottom;
      (fits ? hi : lo) = d;
    }
    distance = hi;
    t.SetPosition(target + up * shift - forward * distance);
    const Extent e = measure(*camera, points);
    // Viewport height in world units at the target's depth, to turn a viewport offset into a shift.
    const float worldPerViewport = 2.0f * distance * std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    const float wanted = bottom + 0.5f * (1.0f - top - bottom);
    const float actual = 0.5f * (e.min.y + e.max.y);
    shift -= (wanted - actual) * worldPerViewport;
  }
  t.SetPosition(target + up * shift - forward * distance);
}
