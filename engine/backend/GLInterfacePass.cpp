/*
 * Draws the interface's triangles over the finished picture from one vertex and one index buffer.
 * Init records the vertex layout once and must run before Draw, which refills both buffers from
 * the frame's list and issues one draw call for each batch that has indices. Batches are blended
 * in list order with no depth test, so later ones cover earlier ones.
 */
#include "engine/backend/GLInterfacePass.h"

#include <cstdint>

#include "engine/backend/GLDrawCommon.h"
#include "engine/backend/GLPrograms.h"
#include "engine/backend/GLResources.h"
#include "engine/render/RenderFrame.h"

namespace engine::backend {

// Names still 0 are ignored by GL, so a pass without Init may be destroyed; otherwise the context
// must still be current.
GLInterfacePass::~GLInterfacePass() {
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteBuffers(1, &uiIbo_);
}

void GLInterfacePass::Init() {
  // Interface: position, uv, colour.
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  // Bound before the index buffer, because the vertex array records that binding along with the
  // attributes.
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  const GLsizei us = sizeof(UIVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UIVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UIVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UIVertex, color)));
  glBindVertexArray(0);
}

void GLInterfacePass::Draw(const RenderFrame& f, GLRenderer::Stats& stats) {
  const UIDrawList& list = f.ui;
  if (list.batches.empty()) return;
  glViewport(0, 0, f.width, f.height);
  glDisable(GL_DEPTH_TEST);
  // Turned back on at the end, since a depth clear also obeys this mask; the depth test and
  // culling stay off for whoever draws next.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  SetBlend(BlendMode::Alpha);
  GLProgram& ui = programs_.ui;
  ui.Use();
  ui.Set("uScreen", glm::vec2(f.width, f.height));
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UIVertex)),
               list.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * 4), list.indices.data(),
               GL_STREAM_DRAW);
  for (const UIBatch& b : list.batches) {
    if (b.indexCount == 0) continue;
    // A clip without a positive width and height means no clipping, not an empty rectangle. The
    // others go to glScissor unchanged, so they must be in pixels from the lower left.
    if (b.clip.z > 0 && b.clip.w > 0) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(b.clip.x, b.clip.y, b.clip.z, b.clip.w);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    resources_.BindTexture(0, b.texture);
    // GL wants a byte offset into the index buffer: firstIndex 6 becomes 24 with 4-byte indices.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(b.firstIndex) * 4));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(b.indexCount / 3);
  }
  // The last batch may have left it on, which would cut later clears and draws.
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
}

}  // namespace engine::backend
