#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/render/RenderFrame.h"

namespace engine {

class Engine;

// What turns a frame description into pixels (the OpenGL renderer in engine/backend).
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Draw(const RenderFrame& frame) = 0;
};

// Gathers the live scene into a RenderFrame: cameras by depth, mesh renderers with the projector that paints
// each, particles, lines, 3D text, and whatever the overlay sources add (the interface canvases).
class FrameBuilder {
 public:
  static void Build(const Engine& engine, RenderFrame& frame);
};

// The drawing step of the frame loop: after LateUpdate it builds the frame and hands it to the backend.
// Without a backend (headless) it does nothing.
class RenderModule : public EngineModule {
 public:
  explicit RenderModule(std::unique_ptr<RenderBackend> backend = nullptr);
  ~RenderModule() override;

  void SetBackend(std::unique_ptr<RenderBackend> backend);
  RenderBackend* backend() const { return backend_.get(); }
  // Adds geometry after the scene is gathered; the interface canvases register one.
  void AddOverlaySource(std::string name, std::function<void(RenderFrame&)> source);
  bool HasOverlaySource(const std::string& name) const;

  void Render() override;
  // Builds the frame as Render would, without drawing (for tests and tools).
  void BuildFrame(RenderFrame& frame) const;
  const RenderFrame& lastFrame() const { return frame_; }

 private:
  std::unique_ptr<RenderBackend> backend_;
  std::vector<std::pair<std::string, std::function<void(RenderFrame&)>>> overlays_;
  RenderFrame frame_;
};

}  // namespace engine
