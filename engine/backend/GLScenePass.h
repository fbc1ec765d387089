#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/backend/GL.h"
#include "engine/backend/GLRenderer.h"

namespace engine {
class Material;
class Mesh;
struct CameraView;
struct DynamicDraw;
struct MeshDraw;
struct RenderFrame;
}  // namespace engine

namespace engine::backend {

class GLResources;
class GLShadowPass;
struct GLPrograms;
struct GLProgram;

// What one camera sees: culled, opaque things grouped into instanced draws front to back, the sky where they
// left room, projectors over their receivers, then blended meshes and particles, lines and 3D text back to
// front.
class GLScenePass {
 public:
  GLScenePass(GLResources& resources, GLPrograms& programs, const GLShadowPass& shadows,
              const GLRenderer::Settings& settings)
      : resources_(resources), programs_(programs), shadows_(shadows), settings_(settings) {}
  GLScenePass(const GLScenePass&) = delete;
  GLScenePass& operator=(const GLScenePass&) = delete;
  ~GLScenePass();

  void Init();
  void Draw(const RenderFrame& f, const CameraView& cam, GLRenderer::Stats& stats);

 private:
  void DrawSky(const RenderFrame& f, GLRenderer::Stats& stats);
  const Mesh* DetailFor(const MeshDraw& d, const CameraView& cam) const;
  void DrawGroups(const RenderFrame& f, const CameraView& cam, const glm::mat4& viewProj,
                  const std::vector<int>& order, bool opaquePass, GLRenderer::Stats& stats);
  void DrawDynamic(const CameraView& cam, const DynamicDraw& d, GLRenderer::Stats& stats);
  void SetLight(GLProgram& p, const RenderFrame& f);
  void SetMaterial(GLProgram& p, const Material& m);
  void SetDecal(GLProgram& p, const Material* d);

  GLResources& resources_;
  GLPrograms& programs_;
  const GLShadowPass& shadows_;
  const GLRenderer::Settings& settings_;
  GLuint dynamicVao_ = 0, dynamicVbo_ = 0, dynamicIbo_ = 0;
  std::vector<const Mesh*> drawn_;  // per draw of the camera being drawn: the mesh or its coarser copy
};

}  // namespace engine::backend
