/*
 * Owns the offscreen framebuffers a frame passes through, in a multisampled, a post-processed or a
 * plain layout. Init settles the layout and must come before Ensure, which allocates the targets
 * for a size and frees the previous ones. sceneFbo and interfaceFbo then say where to draw, and
 * Resolve or ResolveInto copies a multisampled image into a target that can be shown or read. The
 * stale_ flag remembers that ResolveInto bypassed the resolved texture.
 */
#include "engine/backend/GLRenderTargets.h"

#include <algorithm>
#include <string>

#include "engine/backend/GLTargetTextures.h"
#include "engine/core/Log.h"

namespace engine::backend {
namespace {

// Attaches the new buffer to whichever framebuffer is bound at the time, so the caller binds its
// own first. The caller also owns the returned name.
GLuint DepthBuffer(int w, int h) {
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  glBindRenderbuffer(GL_RENDERBUFFER, id);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, id);
  return id;
}

}  // namespace

bool IsSoftwareRenderer(std::string_view glRenderer) {
  // Searched as a substring, because the reported name can carry more than the rasteriser's own,
  // such as its version.
  for (std::string_view name : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
    if (glRenderer.find(name) != std::string_view::npos) return true;
  return false;
}

void GLRenderTargets::Init(AntiAliasing antiAliasing, int requestedSamples) {
  if (antiAliasing == AntiAliasing::Automatic) {
    // glGetString returns null on an error, and a string_view must not be built from null.
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    antiAliasing =
        IsSoftwareRenderer(name ? name : "") ? AntiAliasing::PostProcess : AntiAliasing::Multisample;
  }
  GLint maxSamples = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
  // A request of 16 with a limit of 8 gives 8; a negative one gives 0. The inner max keeps the
  // upper bound from falling below the lower, which std::clamp requires.
  samples_ = antiAliasing == AntiAliasing::Multisample
                 ? std::clamp(requestedSamples, 0, std::max(static_cast<int>(maxSamples), 0))
                 : 0;
  // Without samples there is no multisampled target to draw into, so the mode becomes None and
  // Ensure gives the resolved target its own depth buffer.
  antiAliasing_ =
      antiAliasing == AntiAliasing::Multisample && samples_ == 0 ? AntiAliasing::None : antiAliasing;
}

// GL ignores the name zero when deleting, so this works for every layout and when called twice.
// The names are zeroed because Ensure takes a nonzero resolveFbo_ to mean that the targets exist.
void GLRenderTargets::Free() {
  glDeleteFramebuffers(1, &msaaFbo_);
  glDeleteRenderbuffers(1, &msaaColor_);
  glDeleteRenderbuffers(1, &msaaDepth_);
  glDeleteFramebuffers(1, &sceneFbo_);
  glDeleteTextures(1, &sceneColor_);
  glDeleteTextures(1, &sceneDepth_);
  glDeleteFramebuffers(1, &resolveFbo_);
  glDeleteTextures(1, &resolveColor_);
  glDeleteRenderbuffers(1, &resolveDepth_);
  msaaFbo_ = msaaColor_ = msaaDepth_ = sceneFbo_ = sceneColor_ = sceneDepth_ = 0;
  resolveFbo_ = resolveColor_ = resolveDepth_ = 0;
}

void GLRenderTargets::Ensure(int w, int h) {
  // The size alone is not enough: after Free it can still match although nothing is allocated, as
  // in the fallback below.
  if (w == width_ && h == height_ && resolveFbo_) return;
  Free();
  width_ = w;
  height_ = h;
  glGenFramebuffers(1, &resolveFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
  resolveColor_ = ColorTexture(w, h);
  // Only the plain layout draws the scene straight into this target; the other two keep the
  // scene's depth in their own.
  if (antiAliasing_ == AntiAliasing::None) resolveDepth_ = DepthBuffer(w, h);
  if (antiAliasing_ == AntiAliasing::PostProcess) {
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    sceneColor_ = ColorTexture(w, h);
    sceneDepth_ = DepthTexture(w, h, GL_NEAREST);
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
      // Both fields change before the call below. With no samples it skips this block, so the
      // recursion goes one level deep, and None brings the depth buffer the scene now needs. The
      // choice also holds for later sizes.
      samples_ = 0;
      antiAliasing_ = AntiAliasing::None;
      Free();
      Ensure(w, h);
      return;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

GLuint GLRenderTargets::sceneFbo() const {
  if (samples_ > 0) return msaaFbo_;
  return antiAliasing_ == AntiAliasing::PostProcess ? sceneFbo_ : resolveFbo_;
}

GLuint GLRenderTargets::interfaceFbo() const {
  return antiAliasing_ == AntiAliasing::PostProcess ? resolveFbo_ : sceneFbo();
}

void GLRenderTargets::Resolve() {
  // Cleared even when there is nothing to copy, since without multisampling the frame reaches the
  // resolved texture by itself.
  stale_ = false;
  if (samples_ == 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

bool GLRenderTargets::ResolveInto(GLuint fbo, int w, int h) {
  // A multisampled blit cannot scale, so a differing size is left to the caller's other route.
  if (samples_ == 0 || into_ == Into::Refused || w != width_ || h != height_) return false;
  // Asked once only: reading the GL's error waits for it (in the page, a round trip to the browser's GL).
  const bool probe = into_ == Into::Untried;
  // Empties errors left by earlier calls, so that the one read after the blit belongs to the blit.
  // The limit of 8 ends the loop if the GL keeps reporting errors.
  for (int i = 0; probe && i < 8 && glGetError() != GL_NO_ERROR; ++i) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
  glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  if (probe) into_ = glGetError() == GL_NO_ERROR ? Into::Works : Into::Refused;
  if (into_ == Into::Refused) return false;
  stale_ = true;
  return true;
}

}  // namespace engine::backend
