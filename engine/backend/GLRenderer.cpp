/*
 * Takes a frame through its stages: shadow map, each camera's scene, edge smoothing where chosen,
 * interface, and finally the window or the resolved texture. Impl holds the passes, which share
 * one set of programs and GPU resources, while GLRenderer owns the statistics they add to.
 * ReadPixels and Screenshot read the last frame back from the resolved texture after bringing it
 * up to date. InstallRenderer hands a finished renderer to the engine's drawing module.
 */
#include "engine/backend/GLRenderer.h"

#include <algorithm>
#include <cstring>

#include "engine/backend/GL.h"
#include "engine/backend/GLInterfacePass.h"
#include "engine/backend/GLPrograms.h"
#include "engine/backend/GLRenderTargets.h"
#include "engine/backend/GLResources.h"
#include "engine/backend/GLScenePass.h"
#include "engine/backend/GLShadowPass.h"
#include "engine/backend/Window.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasRendering.h"

namespace engine::backend {

struct GLRenderer::Impl {
  Window* window = nullptr;
  Settings settings;
  GLPrograms programs;
  GLResources resources;
  GLRenderTargets targets;
  // The passes are constructed from members declared above them. C++ builds members in declaration
  // order and destroys them in reverse, so moving a pass up would hand it objects that do not
  // exist yet.
  GLShadowPass shadowPass{resources, programs};
  GLScenePass scenePass{resources, programs, shadowPass, settings};
  GLInterfacePass interfacePass{resources, programs};
  // Points into the owning GLRenderer, whose constructor sets it; Draw dereferences it and cannot
  // run before that.
  Stats* stats = nullptr;

  bool Init() {
    // The one step here that reports failure, so it comes before the others make anything.
    if (!programs.Init()) return false;
    resources.Init();
    scenePass.Init();
    interfacePass.Init();
    shadowPass.Init(settings);
    targets.Init(settings.antiAliasing, settings.samples);
    return true;
  }

  void Draw(const RenderFrame& f) {
    resources.ReleaseDead();
    // A window can have no area, and a framebuffer with zero-sized attachments is incomplete, so
    // the targets are at least 1 × 1.
    targets.Ensure(std::max(f.width, 1), std::max(f.height, 1));
    shadowPass.Draw(f, *stats);
    glBindFramebuffer(GL_FRAMEBUFFER, targets.sceneFbo());
    glViewport(0, 0, targets.width(), targets.height());
    // glClear obeys the scissor and the write masks, so leftovers from earlier drawing would keep
    // parts of the old frame.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (const CameraView& cam : f.cameras) scenePass.Draw(f, cam, *stats);
    // The scene pass leaves the scissor at the last camera's rectangle, which would clip the
    // full-screen work that follows.
    glDisable(GL_SCISSOR_TEST);
    if (targets.antiAliasing() == AntiAliasing::PostProcess) SmoothEdges();
    glBindFramebuffer(GL_FRAMEBUFFER, targets.interfaceFbo());
    interfacePass.Draw(f, *stats);
    if (window)
      Present();
    else
      targets.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindVertexArray(0);
  }

  // The scene's edges smoothed into the resolved target, where the interface then draws crisp.
  void SmoothEdges() {
    glBindFramebuffer(GL_FRAMEBUFFER, targets.resolveFbo());
    glViewport(0, 0, targets.width(), targets.height());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    programs.fxaa.Use();
    // The size of one pixel in texture coordinates: a width of 800 gives 0.00125.
    programs.fxaa.Set("uTexel", glm::vec2(1.0f / targets.width(), 1.0f / targets.height()));
    // Depth on unit 1 and colour on unit 0, as GLPrograms::Init assigned them to the samplers.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, targets.sceneDepth());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targets.sceneColor());
    // The core profile needs a vertex array bound even when a draw reads no attributes.
    glBindVertexArray(resources.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  // The frame onto the window (which is never multisampled): a multisampled one resolved straight onto it
  // where the GL allows, else the resolved frame with one full-screen triangle.
  void Present() {
    // On success the frame is already in the window. Otherwise the triangle below stretches the
    // resolved texture over the window, whatever its size.
    if (targets.ResolveInto(0, window->drawableWidth(), window->drawableHeight())) return;
    targets.Resolve();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window->drawableWidth(), window->drawableHeight());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    programs.present.Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, targets.resolveColor());
    glBindVertexArray(resources.emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }
};

std::unique_ptr<GLRenderer> GLRenderer::Create(Window* window, Settings settings) {
  auto impl = std::make_unique<Impl>();
  impl->window = window;
  // Init reads the settings, so they are stored first.
  impl->settings = settings;
  if (!impl->Init()) {
    Debug::LogError("The renderer could not start: its shaders failed");
    return nullptr;
  }
  // The constructor is private, which rules out make_unique.
  return std::unique_ptr<GLRenderer>(new GLRenderer(std::move(impl)));
}

GLRenderer::GLRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  impl_->stats = &stats_;
}
GLRenderer::~GLRenderer() = default;

int GLRenderer::samples() const {
  return impl_->targets.samples();
}

GLRenderer::AntiAliasing GLRenderer::antiAliasing() const {
  return impl_->targets.antiAliasing();
}

void GLRenderer::Draw(const RenderFrame& frame) {
  // Reset in place, so the pointer held by Impl stays valid and the counts cover one frame.
  stats_ = {};
  impl_->Draw(frame);
}

std::vector<std::uint8_t> GLRenderer::ReadPixels(int& width, int& height) const {
  width = impl_->targets.width();
  height = impl_->targets.height();
  // The cast makes the whole product std::size_t, so a large frame does not overflow int. Before
  // the first frame both sides are 0 and the result is empty.
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width) * height * 4);
  if (!impl_->targets.resolveFbo() || rows.empty()) return rows;
  // The last frame may have gone straight to the window, leaving an older image in this texture.
  impl_->targets.ResolveIfStale();
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl_->targets.resolveFbo());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<std::uint8_t> bottomUp(rows.size());
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  // GL returns the bottom row first. With a height of 3, output row 0 comes from row 2, row 1 from
  // row 1 and row 2 from row 0.
  for (int y = 0; y < height; ++y)
    std::memcpy(&rows[static_cast<std::size_t>(y) * stride],
                &bottomUp[static_cast<std::size_t>(height - 1 - y) * stride], stride);
  for (std::size_t i = 3; i < rows.size(); i += 4) rows[i] = 255;  // the screen is opaque
  return rows;
}

bool GLRenderer::Screenshot(const std::filesystem::path& path) const {
  int w = 0, h = 0;
  const auto rows = ReadPixels(w, h);
  if (w <= 0 || h <= 0) {
    Debug::LogError("Screenshot: nothing has been drawn yet");
    return false;
  }
  return WritePng(path, w, h, rows.data());
}

// Returns null, leaving the engine unchanged, when no renderer could be made. A second call reuses
// the module, replaces its backend and does not install the canvas overlay twice.
RenderModule* InstallRenderer(Engine& engine, Window* window, GLRenderer::Settings settings) {
  auto renderer = GLRenderer::Create(window, settings);
  if (!renderer) return nullptr;
  RenderModule* module = engine.GetModule<RenderModule>();
  if (!module) module = &engine.AddModule<RenderModule>();
  module->SetBackend(std::move(renderer));
  if (!module->HasOverlaySource("canvases")) ui::InstallCanvasOverlay(*module);
  return module;
}

}  // namespace engine::backend
