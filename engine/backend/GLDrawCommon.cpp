/*
 * Drawing steps shared by the render passes: blend state, one instanced draw, and a depth-only
 * draw of many meshes. DrawDepthOnly packs all instances into one array, uploads it once, then
 * calls DrawInstanced for each run of equal meshes. Nothing here sets the framebuffer, viewport or
 * depth state, so the caller must have them in place.
 */
#include "engine/backend/GLDrawCommon.h"

#include <algorithm>

#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/GLProgram.h"
#include "engine/backend/GLResources.h"
#include "engine/render/RenderFrame.h"

namespace engine::backend {

void SetBlend(BlendMode mode) {
  switch (mode) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      break;
    case BlendMode::Alpha:
      glEnable(GL_BLEND);
      // Alpha has its own factors so that coverage builds up: 0.5 drawn over 0.5 gives 0.5 + 0.5 *
      // 0.5 = 0.75.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds light but leaves the target's alpha as it was.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      break;
  }
}

void DrawDepthOnly(GLResources& resources, GLProgram& depth, const RenderFrame& f, std::vector<int> order,
                   const std::vector<const Mesh*>& meshOf, const glm::mat4& viewProj,
                   GLRenderer::Stats& stats) {
  auto mesh = [&](int i) { return meshOf[static_cast<std::size_t>(i)]; };
  // Brings equal meshes together by address; `order` is a copy, so the caller's order is
  // untouched.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return mesh(a) < mesh(b); });
  std::vector<float>& instanceData = resources.instanceData;
  instanceData.clear();
  struct Run {
    const Mesh* mesh;
    std::size_t first, count;
  };
  std::vector<Run> runs;
  for (int i : order) {
    const MeshDraw& d = f.meshes[static_cast<std::size_t>(i)];
    // Holds only while each instance appends exactly kInstanceFloats floats, hence the zeros after
    // the matrix. Meshes A, A, B give the runs (A, first 0, count 2) and (B, first 2, count 1).
    const std::size_t index = instanceData.size() / kInstanceFloats;
    const Mesh* m = mesh(i);
    if (runs.empty() || runs.back().mesh != m) runs.push_back({m, index, 0});
    ++runs.back().count;
    instanceData.insert(instanceData.end(), glm::value_ptr(d.model), glm::value_ptr(d.model) + 16);
    instanceData.insert(instanceData.end(), 16, 0.0f);
  }
  resources.UploadInstances();
  depth.Use();
  depth.Set("uViewProj", viewProj);
  for (const Run& r : runs) DrawInstanced(resources, *r.mesh, r.first, r.count, stats);
}

void DrawInstanced(GLResources& resources, const Mesh& mesh, std::size_t firstInstance, std::size_t count,
                   GLRenderer::Stats& stats) {
  GpuMesh& g = resources.MeshFor(mesh);
  glBindVertexArray(g.vao);
  resources.BindInstances(firstInstance);
  glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
  ++stats.drawCalls;
  stats.triangles += g.indexCount / 3 * static_cast<int>(count);
}

}  // namespace engine::backend
