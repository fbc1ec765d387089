/*
 * Turns a camera's settings and transform into matrices and uses them to carry points between
 * world, viewport and screen. Screen functions only convert through pixelRect and leave the rest
 * to the viewport ones, which rely on the projection and view matrices. Nothing is cached, so a
 * changed field counts at the next call. Awake puts the camera into the registry that main and
 * allCameras search.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace engine {

void Camera::Awake() {
  Registry<Camera>::Add(*this);
}

glm::vec4 Camera::pixelRect() const {
  const float w = static_cast<float>(std::max(Screen::width(), 1));
  const float h = static_cast<float>(std::max(Screen::height(), 1));
  const glm::vec4 r = glm::clamp(rect, glm::vec4(0.0f), glm::vec4(1.0f));
  // The size is cut where the rect would leave the screen: x = 0.5 with width 1 on 1920 pixels
  // gives 960. At least one pixel remains, so aspect and the screen conversions never divide by
  // zero.
  return {r.x * w, r.y * h, std::max(std::min(r.z, 1.0f - r.x) * w, 1.0f),
          std::max(std::min(r.w, 1.0f - r.y) * h, 1.0f)};
}

float Camera::aspect() const {
  const glm::vec4 r = pixelRect();
  return r.z / r.w;
}

glm::mat4 Camera::projectionMatrix() const {
  // Keeps near above zero and far beyond near, without which the projection would divide by zero.
  const float n = std::max(nearClipPlane, 1e-4f), f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    const float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(glm::radians(fieldOfView), aspect(), n, f);
}

glm::mat4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  const glm::mat4 pose = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  // The transform looks along +z but camera space looks down -z, hence the flip. The pose leaves
  // out the transform's scale.
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  const glm::vec4 view = worldToCameraMatrix() * glm::vec4(world, 1.0f);
  const glm::vec4 clip = projectionMatrix() * view;
  const float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
  // z is the distance in front of the camera. It is negative for points behind, whose x and y come
  // out mirrored in perspective, so check z before using them.
  return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, -view.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec3 v = WorldToViewportPoint(world);
  const glm::vec4 r = pixelRect();
  return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& vp) const {
  // A point at distance vp.z along the view axis, through the viewport point.
  const glm::mat4 inv = glm::inverse(projectionMatrix());
  const glm::vec4 ndc(vp.x * 2.0f - 1.0f, vp.y * 2.0f - 1.0f, -1.0f, 1.0f);
  glm::vec4 nearPoint = inv * ndc;
  nearPoint /= nearPoint.w;  // camera space, on the near plane
  glm::vec3 camPoint;
  if (orthographic) {
    camPoint = {nearPoint.x, nearPoint.y, -vp.z};
  } else {
    // Stretches the near-plane point along its line from the eye until its depth is vp.z: with
    // near 0.3 and vp.z = 3, ten times as far.
    camPoint = glm::vec3(nearPoint) * (vp.z / -nearPoint.z);
  }
  return glm::vec3(cameraToWorldMatrix() * glm::vec4(camPoint, 1.0f));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& s) const {
  const glm::vec4 r = pixelRect();
  return ViewportToWorldPoint({(s.x - r.x) / r.z, (s.y - r.y) / r.w, s.z});
}

Ray Camera::ViewportPointToRay(const glm::vec2& vp) const {
  // The same floor as in projectionMatrix, so the ray starts on the near plane actually used.
  const float n = std::max(nearClipPlane, 1e-4f);
  const glm::vec3 a = ViewportToWorldPoint({vp.x, vp.y, n});
  const glm::vec3 b = ViewportToWorldPoint({vp.x, vp.y, n + 1.0f});
  // Two depths on the same viewport point give the direction in both projections: fanning out in
  // perspective, parallel in orthographic.
  return {a, glm::normalize(b - a)};
}

Ray Camera::ScreenPointToRay(const glm::vec2& s) const {
  const glm::vec4 r = pixelRect();
  return ViewportPointToRay({(s.x - r.x) / r.z, (s.y - r.y) / r.w});
}

std::vector<Camera*> Camera::allCameras() {
  if (!Engine::HasCurrent()) return {};
  auto cams = Registry<Camera>::Active(Engine::Current());
  // Stable, so cameras of equal depth keep their registry order.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return cams;
}

Camera* Camera::main() {
  if (!Engine::HasCurrent()) return nullptr;
  for (Camera* c : Registry<Camera>::Active(Engine::Current()))
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

glm::mat4 GL::GetGPUProjectionMatrix(const glm::mat4& projection, bool) {
  return projection;
}

}  // namespace engine
