#pragma once
#include <cstdint>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/backend/GL.h"
#include "engine/backend/GLRenderer.h"

namespace engine {
class Mesh;
struct RenderFrame;
}  // namespace engine

namespace engine::backend {

class GLResources;
struct GLPrograms;

// The directional light's shadow map: fitted around what casts, redrawn only when that changed.
class GLShadowPass {
 public:
  GLShadowPass(GLResources& resources, GLPrograms& programs) : resources_(resources), programs_(programs) {}
  GLShadowPass(const GLShadowPass&) = delete;
  GLShadowPass& operator=(const GLShadowPass&) = delete;
  ~GLShadowPass();

  // Off when the settings say so or the map's target cannot be made (with a warning).
  void Init(const GLRenderer::Settings& settings);
  void Draw(const RenderFrame& f, GLRenderer::Stats& stats);

  bool active() const { return shadowsThisFrame_; }  // the map holds this frame's casters
  const glm::mat4& lightViewProj() const { return lightViewProj_; }
  GLuint texture() const { return shadowTexture_; }

 private:
  GLResources& resources_;
  GLPrograms& programs_;
  bool enabled_ = false;
  int size_ = 1024;
  GLuint shadowFbo_ = 0, shadowTexture_ = 0;
  glm::mat4 lightViewProj_{1.0f};
  bool shadowsThisFrame_ = false;
  std::vector<float> shadowSignature_;  // what the shadow map shows: the light's matrix, the casters' poses
  std::vector<std::pair<const Mesh*, std::uint64_t>> shadowShapes_;  // and their meshes
  std::vector<const Mesh*> proxies_;  // per draw: the mesh the map is drawn with
};

}  // namespace engine::backend
