/*
 * Creates textures for use as render targets and attaches them to the framebuffer bound at the
 * time, so the caller must bind its own first.
 */
#include "engine/backend/GLTargetTextures.h"

namespace engine::backend {
namespace {

GLuint AttachedTexture(int w, int h, GLint format, GLenum layout, GLenum type, GLint filter,
                       GLenum attachment) {
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Only level 0 is allocated, so the filter must be one that uses no mipmaps.
  glTexImage2D(GL_TEXTURE_2D, 0, format, w, h, 0, layout, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The texture stays bound on return; GLShadowPass::Init relies on that to set its comparison
  // parameters.
  glFramebufferTexture2D(GL_FRAMEBUFFER, attachment, GL_TEXTURE_2D, id, 0);
  return id;
}

}  // namespace

GLuint ColorTexture(int w, int h) {
  return AttachedTexture(w, h, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_LINEAR, GL_COLOR_ATTACHMENT0);
}

GLuint DepthTexture(int w, int h, GLint filter) {
  return AttachedTexture(w, h, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, filter,
                         GL_DEPTH_ATTACHMENT);
}

}  // namespace engine::backend
