#pragma once
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace engine::backend {

// The desktop window: SDL2 with an OpenGL 3.3 core context through libepoxy, vsync on. Its framebuffer is
// not multisampled: the renderer draws into a multisampled target of its own and copies the resolved frame
// here, so window samples would only add a resolve at every swap (and, on llvmpipe, shader compiles and
// buffers at start-up). It turns window events into pointer input, focus and quit requests of the engine.
class Window {
 public:
  struct Settings {
    std::string title = "Ballmerge";
    int width = 1280;
    int height = 720;
    bool visible = true;
  };

  // Absent when no display (or no GL 3.3) is available; the reason is logged.
  static std::unique_ptr<Window> Open(const Settings& settings);
  ~Window();

  // Feeds pending window events to the engine; false once the window was asked to close.
  bool PollEvents(Engine& engine);
  void Clear(float r, float g, float b);
  void Present();
  int drawableWidth() const;
  int drawableHeight() const;

 private:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine::backend
