#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/RenderModule.h"

namespace engine {
class Engine;
}

namespace engine::backend {

class Window;

// The OpenGL 3.3 renderer: draws a RenderFrame into an offscreen target, anti-aliased by multisampling or
// by post-processing, then shows it in the window (when it has one). Objects that share a mesh and a material
// are drawn instanced; the one directional light casts soft shadows from a shadow map; transparent things are
// drawn back to front; interface geometry last. Needs the GL context of a Window to be current.
class GLRenderer : public RenderBackend {
 public:
  enum class AntiAliasing {
    Automatic,    // multisampling on a GPU; post-processing on a software rasteriser, which pays for every
                  // sample
    Multisample,  // `samples` per pixel, resolved
    PostProcess,  // one sample, edges smoothed over the finished scene before the interface is drawn (FXAA)
    None,
  };
  struct Settings {
    AntiAliasing antiAliasing = AntiAliasing::Automatic;
    int samples = 4;  // of multisampling; 0: none
    bool shadows = true;
    int shadowMapSize = 1024;
    bool depthPrepass = false;  // opaque depth first, so each pixel is lit once (pays when much overlaps)
    bool levelOfDetail = true;  // small meshes drawn with their coarser copies (Mesh::lowDetail)
  };
  struct Stats {
    int drawCalls = 0;
    int triangles = 0;
    int instances = 0;
    int shadowCasters = 0;
    int shadowMapRenders = 0;  // 0 when nothing that casts moved since the last frame
    int lowDetailDraws = 0;    // meshes drawn with a coarser copy of theirs
  };

  // Null (and an error in the log) when the shaders do not compile. With a window the frame is copied to
  // it after drawing; without one the renderer draws offscreen only (tests, screenshots).
  static std::unique_ptr<GLRenderer> Create(Window* window, Settings settings);
  static std::unique_ptr<GLRenderer> Create(Window* window) { return Create(window, Settings{}); }
  ~GLRenderer() override;

  void Draw(const RenderFrame& frame) override;

  // The last drawn frame: RGBA rows from the top, width × height.
  std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;
  bool Screenshot(const std::filesystem::path& path) const;
  const Stats& stats() const { return stats_; }
  int samples() const;
  AntiAliasing antiAliasing() const;  // the one in use: never Automatic

 private:
  struct Impl;
  explicit GLRenderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
  Stats stats_;
};

// Adds the drawing module to the engine: a GLRenderer into the window, and the interface canvases over it.
RenderModule* InstallRenderer(Engine& engine, Window* window, GLRenderer::Settings settings = {});

}  // namespace engine::backend
