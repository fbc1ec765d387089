#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"

namespace engine {

class Mesh;
class Material;
class Texture2D;

// Everything one frame draws, gathered from the scene without any GPU call; a RenderBackend turns it into
// pixels. Pointers stay valid until the backend returns.

// A mesh with its material, optionally painted by one projector in the same pass.
struct MeshDraw {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  glm::mat4 model{1.0f};
  Bounds bounds;
  int layer = 0;
  bool castShadows = true;
  bool receiveShadows = true;
  const Material* decal = nullptr;  // the projector's material painted in this draw
  glm::mat4 decalMatrix{1.0f};      // world → projector clip (see Projector::worldToProjectorClip)
};

// A further projector over a receiver already drawn: the receiver's mesh again, with the decal shader.
struct DecalDraw {
  int receiver = 0;  // index into RenderFrame::meshes
  const Material* material = nullptr;
  glm::mat4 decalMatrix{1.0f};
};

// Vertices built on the CPU each frame: particles, lines, 3D text.
struct DynamicVertex {
  glm::vec3 position{0.0f};
  glm::vec2 uv{0.0f};
  Color color{1.0f};
  // Particles: corner (x, y in -1…1), size, rotation in radians. Lines: direction along the line (xyz),
  // signed half width (w). Text: unused.
  glm::vec4 aux{0.0f};
};

enum class DynamicKind { Particles, Line, Text };

struct DynamicDraw {
  DynamicKind kind = DynamicKind::Particles;
  const Material* material = nullptr;
  const Texture2D* texture = nullptr;  // overrides the material's _MainTex (the font atlas for text)
  int layer = 0;
  int sortingOrder = 0;
  glm::vec3 sortPoint{0.0f};  // for back-to-front order
  std::vector<DynamicVertex> vertices;
  std::vector<std::uint32_t> indices;
};

struct CameraView {
  glm::mat4 view{1.0f}, projection{1.0f};
  glm::vec3 position{0.0f};
  glm::vec3 forward{0, 0, 1};
  glm::ivec4 viewport{0};  // x, y, width, height in pixels
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color background{0.0f};
  int cullingMask = ~0;
  bool orthographic = false;
};

struct LightState {
  bool present = false;
  glm::vec3 direction{0, -1, 0};  // the way the light travels
  Color color{1.0f};
  float intensity = 1.0f;
  bool shadows = true;
  float shadowStrength = 0.6f;
  Color ambientSky{0.6f}, ambientEquator{0.5f}, ambientGround{0.4f};
  float ambientIntensity = 1.0f;
  Color skyTop{0.5f}, skyBottom{0.9f};
};

// Interface geometry in screen pixels (origin bottom left), in drawing order.
struct UIVertex {
  glm::vec2 position{0.0f};
  glm::vec2 uv{0.0f};
  Color color{1.0f};
};

struct UIBatch {
  const Texture2D* texture = nullptr;  // null: white
  bool alphaOnly = false;              // coverage texture (text): colour × coverage
  std::uint32_t firstIndex = 0, indexCount = 0;
  glm::ivec4 clip{0};  // scissor x, y, w, h; zero size: no clipping
};

struct UIDrawList {
  std::vector<UIVertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<UIBatch> batches;
};

struct RenderFrame {
  int width = 0, height = 0;
  LightState light;
  std::vector<CameraView> cameras;  // by depth
  std::vector<MeshDraw> meshes;
  std::vector<DecalDraw> decals;
  std::vector<DynamicDraw> dynamics;
  UIDrawList ui;  // drawn over every camera
};

}  // namespace engine
