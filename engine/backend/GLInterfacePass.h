#pragma once
#include "engine/backend/GL.h"
#include "engine/backend/GLRenderer.h"

namespace engine {
struct RenderFrame;
}

namespace engine::backend {

class GLResources;
struct GLPrograms;

// The interface over the scene: the canvases' batches in their order, each clipped to its rectangle.
class GLInterfacePass {
 public:
  GLInterfacePass(GLResources& resources, GLPrograms& programs)
      : resources_(resources), programs_(programs) {}
  GLInterfacePass(const GLInterfacePass&) = delete;
  GLInterfacePass& operator=(const GLInterfacePass&) = delete;
  ~GLInterfacePass();

  void Init();
  void Draw(const RenderFrame& f, GLRenderer::Stats& stats);

 private:
  GLResources& resources_;
  GLPrograms& programs_;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
};

}  // namespace engine::backend
