#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace engine {

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0, 0, 1};  // unit length
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Looks along its transform's forward axis. Cameras draw in order of depth (lowest first) into the part of
// the screen given by rect (normalised, origin bottom left); then the interface canvases draw on top.
class Camera final : public Component {
 public:
  void Awake() override;

  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view height in world units
  float depth = 0.0f;
  int cullingMask = ~0;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;  // the sky is RenderSettings' gradient
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  glm::vec4 rect{0, 0, 1, 1};

  // The pixel rectangle on the screen (x, y, width, height) and its aspect.
  glm::vec4 pixelRect() const;
  int pixelWidth() const { return static_cast<int>(pixelRect().z); }
  int pixelHeight() const { return static_cast<int>(pixelRect().w); }
  float aspect() const;

  // OpenGL conventions: camera space looks down -z, clip z in [-w, w].
  glm::mat4 projectionMatrix() const;
  glm::mat4 worldToCameraMatrix() const;
  glm::mat4 cameraToWorldMatrix() const { return glm::inverse(worldToCameraMatrix()); }

  // Screen points are pixels from the bottom left; z is the distance in front of the camera in world units.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  Ray ViewportPointToRay(const glm::vec2& viewport) const;

  // The first enabled camera tagged "MainCamera", or null.
  static Camera* main();
  // Enabled cameras of the live scene, by depth.
  static std::vector<Camera*> allCameras();
};

// The projection matrix as the graphics device wants it. On OpenGL that is the matrix itself, also when
// rendering into a texture.
class GL {
 public:
  static glm::mat4 GetGPUProjectionMatrix(const glm::mat4& projection, bool renderIntoTexture);
};

}  // namespace engine
