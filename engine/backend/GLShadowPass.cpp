/*
 * Renders the depth of the shadow-casting meshes, as seen along the light's direction, into a
 * square texture that later lighting can compare against. Init makes the framebuffer and must run
 * before Draw can do anything. Each Draw collects the casters, fits an orthographic box around
 * their merged bounds, and redraws the map if the light matrix, a caster's pose or its mesh
 * differs from the stored signature. Results are read back through active(), lightViewProj() and
 * texture().
 */
#include "engine/backend/GLShadowPass.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/GLDrawCommon.h"
#include "engine/backend/GLPrograms.h"
#include "engine/backend/GLTargetTextures.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"

namespace engine::backend {

GLShadowPass::~GLShadowPass() {
  glDeleteFramebuffers(1, &shadowFbo_);
  glDeleteTextures(1, &shadowTexture_);
}

void GLShadowPass::Init(const GLRenderer::Settings& settings) {
  size_ = std::clamp(settings.shadowMapSize, 256, 8192);
  enabled_ = settings.shadows;
  if (!enabled_) return;
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  shadowTexture_ = DepthTexture(size_, size_, GL_LINEAR);
  // These calls act on the texture DepthTexture has just left bound. Sampling then returns the
  // outcome of a depth comparison, not the stored depth.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  const GLenum none = GL_NONE;
  // The target has no colour attachment, so colour output is switched off for the framebuffer to
  // count as complete.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Debug::LogWarning("Shadow map target is incomplete; drawing without shadows");
    enabled_ = false;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLShadowPass::Draw(const RenderFrame& f, GLRenderer::Stats& stats) {
  // Cleared first, so each early return below leaves active() false for this frame.
  shadowsThisFrame_ = false;
  if (!enabled_ || !f.light.present || !f.light.shadows) return;
  std::vector<int> casters;
  Bounds box;
  bool any = false;
  int mask = 0;
  for (const auto& c : f.cameras) mask |= c.cullingMask;
  for (std::size_t i = 0; i < f.meshes.size(); ++i) {
    const MeshDraw& d = f.meshes[i];
    // The mask joins the culling masks of the frame's cameras: a mesh on layer 3 casts if some
    // camera has bit 8 set.
    if (!d.castShadows || d.material->renderQueue() >= kOpaqueQueueLimit || !(mask & (1 << d.layer)))
      continue;
    casters.push_back(static_cast<int>(i));
    if (!any) {
      box = d.bounds;
      any = true;
    } else {
      box.Encapsulate(d.bounds);
    }
  }
  stats.shadowCasters = static_cast<int>(casters.size());
  if (casters.empty()) return;
  const glm::vec3 dir = glm::normalize(f.light.direction);
  const float radius = std::max(glm::length(box.extents), 0.01f);
  // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
  // light switches to the z axis.
  const glm::vec3 up = std::abs(dir.y) > 0.95f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 view = glm::lookAt(box.center - dir * radius * 2.0f, box.center, up);
  glm::vec3 lo(1e30f), hi(-1e30f);
  for (int k = 0; k < 8; ++k) {
    const glm::vec3 corner =
        box.center + box.extents * glm::vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
    const glm::vec3 p = glm::vec3(view * glm::vec4(corner, 1.0f));
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // The view looks down negative z, so the nearest corner has the largest z: corners from z -15 to
  // -5 give near 4.9 and far 15.1.
  const glm::mat4 proj = glm::ortho(lo.x, hi.x, lo.y, hi.y, -hi.z - 0.1f, -lo.z + 0.1f);
  lightViewProj_ = proj * view;
  shadowsThisFrame_ = true;

  // A board at rest casts the same shadows as last frame: keep the map.
  std::vector<float> signature(glm::value_ptr(lightViewProj_), glm::value_ptr(lightViewProj_) + 16);
  std::vector<std::pair<const Mesh*, std::uint64_t>> shapes;
  signature.reserve(16 + casters.size() * 16);
  for (int i : casters) {
    const MeshDraw& d = f.meshes[static_cast<std::size_t>(i)];
    signature.insert(signature.end(), glm::value_ptr(d.model), glm::value_ptr(d.model) + 16);
    shapes.emplace_back(d.mesh, d.mesh->version());
  }
  // The kept map still matches, and active() is already true, so it is used again.
  if (signature == shadowSignature_ && shapes == shadowShapes_) return;
  shadowSignature_ = std::move(signature);
  shadowShapes_ = std::move(shapes);
  ++stats.shadowMapRenders;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, size_, size_);
  glDisable(GL_SCISSOR_TEST);
  // glClear obeys the depth mask and the scissor, so both are set before it.
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  // Only the faces towards the light: the ones behind them never reach the map, and on a software
  // rasteriser they cost as much as those that do. The light's view is not mirrored like the cameras'.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths slightly away from the light, so that lit surfaces don't shadow
  // themselves.
  glPolygonOffset(1.5f, 3.0f);
  // Indexed like f.meshes, not like casters; entries of meshes that don't cast stay null.
  proxies_.assign(f.meshes.size(), nullptr);
  for (int i : casters) {
    const Mesh* m = f.meshes[static_cast<std::size_t>(i)].mesh;
    proxies_[static_cast<std::size_t>(i)] = m->shadowMesh() ? m->shadowMesh().get() : m;
  }
  DrawDepthOnly(resources_, programs_.shadow, f, casters, proxies_, lightViewProj_, stats);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace engine::backend
