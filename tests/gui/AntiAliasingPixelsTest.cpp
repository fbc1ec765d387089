/*
 * Draws small scenes with GL under each edge smoothing setting and judges them by the pixels read
 * back. The first scene is purely black and white, so a grey pixel is the mark of smoothing, and
 * counting greys in a box tells outlines from painted pictures. Each test installs a renderer with
 * its own settings over the one from the fixture before it captures a frame.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/backend/GL.h"
#include "engine/backend/GLRenderTargets.h"
#include "engine/core/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "tests/gui/GuiFixture.h"

namespace {

using namespace engine;
using gui_testing::Near;
using gui_testing::Pixels;
using AntiAliasing = backend::GLRenderer::AntiAliasing;

class AntiAliasingPixels : public gui_testing::GuiFixture {};

// Counts the pixels in the box that are neither nearly black nor nearly white. The box is x, y,
// width and height from the bottom left, and an empty box gives 0.
int SoftPixels(const Pixels& px, glm::ivec4 box) {
  int soft = 0;
  for (int y = box.y; y < box.y + box.w; ++y)
    for (int x = box.x; x < box.x + box.z; ++x) {
      const float l = Luminance(px.At(x, y));
      soft += l > 0.1f && l < 0.9f;
    }
  return soft;
}

// A white cube turned on its corner smooths its outline against the black; a checker painted on a face keeps
// hard cells (pictures on surfaces, such as the balls' numbers, stay crisp whichever way edges are smoothed).
TEST_F(AntiAliasingPixels, EachSettingSmoothsOutlinesOnlyWhereItShould) {
  struct Case {
    AntiAliasing setting;
    AntiAliasing inUse;
    int samples;
  };
  // Asking GL for its renderer name needs a current context, which the fixture's window provides.
  // The answer decides what Automatic should turn into: post-processing without samples on a
  // software renderer, four samples otherwise.
  const bool software = backend::IsSoftwareRenderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  const Case cases[] = {
      {AntiAliasing::Automatic, software ? AntiAliasing::PostProcess : AntiAliasing::Multisample,
       software ? 0 : 4},
      {AntiAliasing::Multisample, AntiAliasing::Multisample, 4},
      {AntiAliasing::PostProcess, AntiAliasing::PostProcess, 0},
      {AntiAliasing::None, AntiAliasing::None, 0},
  };
  Camera& cam = MakeCamera({0, 0, -5}, {0, 0, 0}, Colors::black);
  GameObject& outline = CreatePrimitive(PrimitiveType::Cube);
  // Unlit, so that no face is shaded to a grey that would be counted as a soft pixel.
  outline.GetComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Unlit/Color"));
  outline.transform().SetPosition({-1.3f, 0, 0});
  outline.transform().SetEulerAngles({0, 0, 30});
  auto checker = std::make_shared<Texture2D>(8, 8, TextureFormat::RGBA32, "checker");
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) checker->SetPixel(x, y, (x + y) % 2 ? Colors::white : Colors::black);
  // Linear filtering would blend neighbouring cells into greys and fail the check on the face
  // under every setting.
  checker->filterMode = FilterMode::Point;
  auto picture = std::make_shared<Material>("Unlit/Texture");
  picture->SetMainTexture(checker);
  GameObject& face = CreatePrimitive(PrimitiveType::Cube);
  face.GetComponent<MeshRenderer>()->SetSharedMaterial(picture);
  face.transform().SetPosition({1.3f, 0, 0});
  face.transform().SetLocalScale(glm::vec3(1.5f));

  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.setting));
    backend::GLRenderer::Settings settings;
    settings.antiAliasing = c.setting;
    // The fixture's renderer() looks through the module it kept from SetUp, so the checks below
    // depend on this call putting the new backend into that same module.
    ASSERT_NE(backend::InstallRenderer(engine(), nullptr, settings), nullptr);
    const Pixels px = Capture();
    EXPECT_EQ(renderer().antiAliasing(), c.inUse);
    EXPECT_EQ(renderer().samples(), c.samples);
    const glm::vec3 o = cam.WorldToScreenPoint({-1.3f, 0, -0.5f});
    const int soft = SoftPixels(px, {static_cast<int>(o.x) - 60, static_cast<int>(o.y) - 60, 120, 120});
    if (c.inUse == AntiAliasing::None)
      EXPECT_EQ(soft, 0);
    else
      EXPECT_GT(soft, 60);
    // The face is 1.5 wide, so it reaches 0.75 from its middle and its front lies at z = -0.75.
    // Stopping at 0.7 keeps the cube's own outline, which may be smoothed, out of the box.
    const glm::vec3 lo = cam.WorldToScreenPoint({1.3f - 0.7f, -0.7f, -0.75f});
    const glm::vec3 hi = cam.WorldToScreenPoint({1.3f + 0.7f, 0.7f, -0.75f});
    const glm::ivec4 inside(static_cast<int>(std::min(lo.x, hi.x)), static_cast<int>(std::min(lo.y, hi.y)),
                            static_cast<int>(std::abs(hi.x - lo.x)), static_cast<int>(std::abs(hi.y - lo.y)));
    // A box that came out tiny would hold no soft pixels whatever was drawn, so its width is
    // checked first.
    EXPECT_GT(inside.z, 60);
    EXPECT_EQ(SoftPixels(px, inside), 0);
  }
}

// Shown in a window, a multisampled frame may go straight onto it; what is read back is still the last
// frame drawn, and one frame later the next.
TEST_F(AntiAliasingPixels, AMultisampledFrameShownInAWindowReadsBackAsDrawn) {
  backend::GLRenderer::Settings settings;
  settings.antiAliasing = AntiAliasing::Multisample;
  // Frame and window get the same size in real pixels, which the width check below relies on.
  Screen::SetSize(window().drawableWidth(), window().drawableHeight());
  ASSERT_NE(backend::InstallRenderer(engine(), &window(), settings), nullptr);
  Camera& cam = MakeCamera({0, 0, -5}, {0, 0, 0}, Colors::red);
  // The colour changes with each frame, so reading back the frame before would show the wrong one.
  for (const Color& background : {Colors::red, Colors::blue, Colors::green}) {
    cam.backgroundColor = background;
    const Pixels px = Capture();
    ASSERT_EQ(px.width, window().drawableWidth());
    EXPECT_TRUE(Near(px.At(px.width / 2, px.height / 2), background, 0.02f));
  }
}

}  // namespace
