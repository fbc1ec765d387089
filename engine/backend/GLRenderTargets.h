#pragma once
#include <string_view>

#include "engine/backend/GL.h"
#include "engine/backend/GLRenderer.h"

namespace engine::backend {

// Mesa's and the browsers' CPU rasterisers, by the GL_RENDERER they report.
bool IsSoftwareRenderer(std::string_view glRenderer);

// The offscreen frame. Multisampled: drawn into a multisampled target, resolved into a texture.
// Post-processed: the scene drawn into a texture, smoothed into the resolved texture, the interface drawn
// over it there. Otherwise drawn into the resolved texture directly.
class GLRenderTargets {
 public:
  using AntiAliasing = GLRenderer::AntiAliasing;

  GLRenderTargets() = default;
  GLRenderTargets(const GLRenderTargets&) = delete;
  GLRenderTargets& operator=(const GLRenderTargets&) = delete;
  ~GLRenderTargets() { Free(); }

  // Settles the automatic choice by the GL in use; the sample count within what it offers.
  void Init(AntiAliasing antiAliasing, int requestedSamples);
  // Makes the targets again when the size changed; falls back to no multisampling (with a warning) when the
  // multisampled target cannot be made.
  void Ensure(int w, int h);
  // Copies the multisampled frame into the resolved texture.
  void Resolve();
  // Resolves the multisampled frame straight into `fbo` (the window, of the same size): one full-screen copy
  // instead of two. The resolved texture then waits for ResolveIfStale. False, with nothing copied, when
  // there is no multisampled frame or the GL refuses (a window whose pixel format differs): then it never
  // tries again.
  bool ResolveInto(GLuint fbo, int w, int h);
  void ResolveIfStale() {
    if (stale_) Resolve();
  }

  GLuint sceneFbo() const;                           // where the cameras draw
  GLuint interfaceFbo() const;                       // where the interface draws
  GLuint sceneColor() const { return sceneColor_; }  // the scene before post-processing, and its depth
  GLuint sceneDepth() const { return sceneDepth_; }
  GLuint resolveFbo() const { return resolveFbo_; }
  GLuint resolveColor() const { return resolveColor_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }
  AntiAliasing antiAliasing() const { return antiAliasing_; }

 private:
  void Free();

  AntiAliasing antiAliasing_ = AntiAliasing::None;
  int width_ = 0, height_ = 0, samples_ = 0;
  bool stale_ = false;  // the resolved texture is older than the multisampled frame
  enum class Into { Untried, Works, Refused } into_ = Into::Untried;  // resolving into another target
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
  GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
};

}  // namespace engine::backend
