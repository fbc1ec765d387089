#include "engine/backend/GLRenderTargets.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::backend {

void GLRenderTargets::Init(int requestedSamples) {
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  samples_ = std::clamp(requestedSamples, 0, std::max(maxSamples, 0));
}

void GLRenderTargets::Free() {
  glDeleteFramebuffers(1, &msaaFbo_);
  glDeleteRenderbuffers(1, &msaaColor_);
  glDeleteRenderbuffers(1, &msaaDepth_);
  glDeleteFramebuffers(1, &resolveFbo_);
  glDeleteTextures(1, &resolveColor_);
  glDeleteRenderbuffers(1, &resolveDepth_);
  msaaFbo_ = msaaColor_ = msaaDepth_ = resolveFbo_ = resolveColor_ = resolveDepth_ = 0;
}

void GLRenderTargets::Ensure(int w, int h) {
  if (w == width_ && h == height_ && resolveFbo_) return;
  Free();
  width_ = w;
  height_ = h;
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  glGenTextures(1, &resolveColor_);
  glBindTexture(GL_TEXTURE_2D, resolveColor_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolveColor_, 0);
  if (samples_ == 0) {
    glGenRenderbuffers(1, &resolveDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveDepth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, resolveDepth_);
  }
  if (samples_ > 0) {
    glGenFramebuffers(1, &msaaFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
    glGenRenderbuffers(1, &msaaColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glGenRenderbuffers(1, &msaaDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Debug::LogWarning("Multisampled target is incomplete; drawing without multisampling");
      samples_ = 0;
      Free();
      Ensure(w, h);
      return;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLRenderTargets::Resolve() {
  if (samples_ == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

}  // namespace engine::backend
