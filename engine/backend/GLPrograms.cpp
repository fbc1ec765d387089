/*
 * Links the built-in shader programs and picks one for each mesh draw. Init needs a current GL
 * context and comes before any drawing: it links the fixed programs, tries the plainest and the
 * fullest lit variant, and ties the samplers to texture units. Standard builds further lit
 * variants on demand into a shared table, and MeshProgram maps a draw's shader, textures and
 * colours onto one of these programs.
 */
#include "engine/backend/GLPrograms.h"

#include <string>

#include "engine/backend/GLShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace engine::backend {

GLPrograms::~GLPrograms() {
  for (GLProgram* p :
       {&unlit, &error, &shadow, &decal, &cameraProjector, &dynamic, &sky, &ui, &present, &fxaa})
    if (p->id) glDeleteProgram(p->id);
  for (GLProgram& p : standardVariants)
    if (p.id) glDeleteProgram(p.id);
}

bool GLPrograms::Init() {
  using namespace shaders;
  const std::string unlitVertex =
      std::string(kDesktopGlslVersion) + "#define MAIN_TEX\n#define VERTEX_COLOR\n" + kMeshVertex;
  const std::string plainVertex = std::string(kDesktopGlslVersion) + kMeshVertex;
  // A variant that fails to link comes back as `error`, which is itself linked only further down.
  // Testing the id here, before that link, keeps a failed variant from passing as a good one.
  bool ok = Standard(false, false, false, false).id != 0 && Standard(true, true, true, true).id != 0;
  // The call stands left of && so that every program is still tried after one has failed.
  ok = LinkProgram(unlit, unlitVertex.c_str(), kUnlitFragment, "Unlit") && ok;
  ok = LinkProgram(error, plainVertex.c_str(), kErrorFragment, "Hidden/InternalErrorShader") && ok;
  ok = LinkProgram(shadow, kShadowVertex, kShadowFragment, "ShadowCaster") && ok;
  ok = LinkProgram(decal, kDecalVertex, kDecalFragment, "Decal/ProjectorDecal") && ok;
  ok = LinkProgram(cameraProjector, kDecalVertex, kCameraProjectorFragment, "Projector/CameraMatrix") && ok;
  ok = LinkProgram(dynamic, kDynamicVertex, kDynamicFragment, "Particles and lines") && ok;
  ok = LinkProgram(sky, kSkyVertex, kSkyFragment, "Sky") && ok;
  ok = LinkProgram(ui, kUIVertex, kUIFragment, "UI/Default") && ok;
  ok = LinkProgram(present, kPresentVertex, kPresentFragment, "Present") && ok;
  ok = LinkProgram(fxaa, kPresentVertex, kFxaaFragment, "FXAA") && ok;
  if (!ok) return false;
  // Sampler values stay with their program, so setting them once is enough. The units must match
  // those the passes bind to.
  for (GLProgram* p : {&unlit, &decal, &cameraProjector}) {
    p->Use();
    p->SetInt("uMainTex", 0);
    p->SetInt("uDecalTex", 1);
    p->SetInt("uFalloffTex", 2);
    p->SetInt("uShadowMap", 3);
  }
  dynamic.Use();
  dynamic.SetInt("uMainTex", 0);
  ui.Use();
  ui.SetInt("uTexture", 0);
  present.Use();
  present.SetInt("uFrame", 0);
  fxaa.Use();
  fxaa.SetInt("uFrame", 0);
  fxaa.SetInt("uDepth", 1);
  return true;
}

GLProgram& GLPrograms::Standard(bool mainTex, bool decalOn, bool shadows, bool vertexColor) {
  // One bit per flag gives 0 to 15, which fits the table of 16. A main texture with shadows, for
  // example, is 1 | 4 = 5.
  const int index = (mainTex ? 1 : 0) | (decalOn ? 2 : 0) | (shadows ? 4 : 0) | (vertexColor ? 8 : 0);
  GLProgram& p = standardVariants[index];
  if (p.id) return p;
  std::string defines = std::string(kDesktopGlslVersion) + "#define LIT\n";
  if (mainTex) defines += "#define MAIN_TEX\n";
  if (decalOn) defines += "#define DECAL\n";
  if (shadows) defines += "#define SHADOWS\n";
  if (vertexColor) defines += "#define VERTEX_COLOR\n";
  const std::string vertex = defines + shaders::kMeshVertex, fragment = defines + shaders::kStandardFragment;
  if (!LinkProgram(p, vertex.c_str(), fragment.c_str(), "Standard")) {
    // A zero id marks the slot as not built, so a later call with the same flags links again
    // instead of returning it.
    p.id = 0;
    return error;
  }
  p.Use();
  p.SetInt("uMainTex", 0);
  p.SetInt("uDecalTex", 1);
  p.SetInt("uFalloffTex", 2);
  p.SetInt("uShadowMap", 3);
  return p;
}

GLProgram& GLPrograms::MeshProgram(const MeshDraw& d, bool shadows) {
  const Shader& s = *d.material->shader();
  switch (s.program()) {
    // Vertex colours are judged by the draw's full mesh, even when a coarser copy is drawn in its
    // place.
    case ShaderProgram::Standard:
      return Standard(d.material->mainTexture() != nullptr, d.decal != nullptr, shadows,
                      !d.mesh->colors().empty());
    case ShaderProgram::Error:
      return error;
    default:
      return unlit;
  }
}

}  // namespace engine::backend
