/*
 * Opens an SDL window with an OpenGL context and connects it to the engine. Open also plugs the
 * system clipboard into Clipboard and reports the drawable size to Screen; the destructor unplugs
 * the clipboard again. In each turn of the loop PollEvents passes input, focus, pause and size
 * changes on, and Present shows what was drawn.
 */
#include "engine/backend/Window.h"

#include <cstdlib>

#include <SDL.h>

#include "engine/backend/GL.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine::backend {

struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // Handles a half-built window too, since Open drops it at whichever step fails. The context goes
  // before its window, and the video subsystem last.
  ~Impl() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

std::unique_ptr<Window> Window::Open(const Settings& s) {
#ifndef __EMSCRIPTEN__
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  if ((!x11 || !*x11) && (!wayland || !*wayland)) {
    Debug::LogError("No display for a window: neither DISPLAY nor WAYLAND_DISPLAY is set");
    return nullptr;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Debug::LogError(fmt::format("No display for a window: {0}", SDL_GetError()));
    return nullptr;
  }
  // Made only after the subsystem has started, so the SDL_QuitSubSystem in its destructor matches
  // a successful init.
  auto impl = std::make_unique<Impl>();
#ifdef __EMSCRIPTEN__
  // WebGL 2 on the page's canvas; the page sizes the canvas to the browser window.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!s.visible) flags |= SDL_WINDOW_HIDDEN;
  impl->window = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width,
                                  s.height, flags);
  if (!impl->window) {
    Debug::LogError(fmt::format("Could not open a window: {0}", SDL_GetError()));
    return nullptr;
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    Debug::LogError(fmt::format("Could not create an OpenGL 3.3 core context: {0}", SDL_GetError()));
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1);
  // SDL hands out clipboard text that the caller must free, hence the copy before SDL_free. The
  // functions capture nothing, so they hold no pointer to this window.
  Clipboard::SetBackend(
      [] {
        char* text = SDL_GetClipboardText();
        std::string copy = text ? text : "";
        SDL_free(text);
        return copy;
      },
      [](const std::string& text) { SDL_SetClipboardText(text.c_str()); });
  std::unique_ptr<Window> window(new Window(std::move(impl)));
  // Uses the drawable size in pixels, which on a high-DPI display can exceed the size asked for in
  // the settings.
  Screen::SetSize(window->drawableWidth(), window->drawableHeight());
  return window;
}

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() {
  // Runs before impl_ is destroyed, so Clipboard is back on its in-memory text by the time SDL's
  // video shuts down.
  Clipboard::SetBackend(nullptr, nullptr);
}

bool Window::PollEvents(Engine& engine) {
  bool open = true;
  SDL_Event e;
  const int h = drawableHeight();
  int windowW = 0, windowH = 0;
  SDL_GetWindowSize(impl_->window, &windowW, &windowH);
  // Drawable pixels per window unit; a width of zero falls back to 1 to avoid the division.
  const float scale = windowW > 0 ? static_cast<float>(drawableWidth()) / windowW : 1.0f;
  // SDL counts y downwards from the top, the engine upwards from the bottom. With a 1280x720
  // window drawn at 2560x1440, the mouse at (100, 50) becomes (200, 1340).
  auto toPixels = [&](int x, int y) { return glm::vec2(x * scale, h - y * scale); };
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        // The loop goes on after a quit event, so the events queued behind it are still delivered.
        open = false;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) Input::QueuePointerDown(toPixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) Input::QueuePointerUp(toPixels(e.button.x, e.button.y));
        break;
      case SDL_KEYDOWN: {
        const SDL_Scancode code = e.key.keysym.scancode;
        if (e.key.repeat) break;
        // Maps by distance from F1: F3 is two past it in SDL and becomes KeyCode::F1 + 2. This
        // needs F1 to F12 to be consecutive in KeyCode.
        if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12)
          Input::QueueKeyDown(static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (code - SDL_SCANCODE_F1)));
        if (code == SDL_SCANCODE_ESCAPE) Input::QueueKeyDown(KeyCode::Escape);
        break;
      }
      case SDL_MOUSEMOTION:
        Input::QueuePointerMove(toPixels(e.motion.x, e.motion.y));
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) engine.SetFocus(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) engine.SetFocus(false);
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) engine.SetPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_RESTORED) engine.SetPaused(false);
        // SDL sends this event for resizes by the user and by the program alike.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          Screen::SetSize(drawableWidth(), drawableHeight());
        break;
      default:
        break;
    }
  }
  return open;
}

void Window::Clear(float r, float g, float b) {
  // The viewport doesn't limit glClear; it is set for the drawing that follows. The clear acts on
  // the bound framebuffer, within the scissor and write masks in force.
  glViewport(0, 0, drawableWidth(), drawableHeight());
  glClearColor(r, g, b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Window::Present() {
  SDL_GL_SwapWindow(impl_->window);
}

int Window::drawableWidth() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int Window::drawableHeight() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

}  // namespace engine::backend
