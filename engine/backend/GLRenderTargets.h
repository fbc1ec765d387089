#pragma once
#include "engine/backend/GL.h"

namespace engine::backend {

// The offscreen frame: a multisampled target drawn into and resolved into a texture, or the texture
// directly when there is no multisampling.
class GLRenderTargets {
 public:
  GLRenderTargets() = default;
  GLRenderTargets(const GLRenderTargets&) = delete;
  GLRenderTargets& operator=(const GLRenderTargets&) = delete;
  ~GLRenderTargets() { Free(); }

  // The sample count asked for, within what the GL offers.
  void Init(int requestedSamples);
  // Makes the targets again when the size changed; falls back to no multisampling (with a warning) when the
  // multisampled target cannot be made.
  void Ensure(int w, int h);
  // Copies the multisampled frame into the resolved texture.
  void Resolve();

  GLuint drawFbo() const { return samples_ > 0 ? msaaFbo_ : resolveFbo_; }
  GLuint resolveFbo() const { return resolveFbo_; }
  GLuint resolveColor() const { return resolveColor_; }
  int width() const { return width_; }
  int height() const { return height_; }
  int samples() const { return samples_; }

 private:
  void Free();

  int width_ = 0, height_ = 0, samples_ = 0;
  GLuint msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
  GLuint resolveFbo_ = 0, resolveColor_ = 0, resolveDepth_ = 0;
};

}  // namespace engine::backend
