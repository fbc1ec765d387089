/*
 * Renders small scenes and judges the resulting pixels or the renderer's counters: text, a saved
 * screenshot, instancing, levels of detail, the fallback colour and interface images. Each test
 * builds its own objects, captures a frame and compares regions against loose limits rather than a
 * stored reference picture. The counters describe what was drawn last, so they are read right
 * after the capture they belong to. Screen positions count from the bottom left, for the interface
 * rectangles as well as for the pixels.
 */
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "engine/render/Meshes.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/scene/GameArt.h"
#include "tests/gui/GuiFixture.h"

namespace {

using namespace engine;
using gui_testing::Pixels;

class RenderPixels : public gui_testing::GuiFixture {};

TEST_F(RenderPixels, AChineseLabelDrawsItsGlyphs) {
  const Color background(0.2f, 0.3f, 0.5f, 1);
  MakeCamera({0, 0, -10}, {0, 0, 0}, background);
  GameObject& canvasObject = GameObject::Create("Canvas");
  canvasObject.AddComponent<Canvas>();
  GameObject& label = GameObject::Create("Title");
  label.transform().SetParent(&canvasObject.transform(), false);
  RectTransform& rt = label.AddComponent<RectTransform>();
  rt.SetSizeDelta({400, 100});
  Text& text = label.AddComponent<Text>();
  text.text = "最高分 万能";
  text.fontSize = 48;
  text.alignment = TextAnchor::MiddleCenter;
  text.color = Colors::white;

  const Pixels px = Capture();
  // The rectangle holds x and y of the lower left corner, then width in z and height in w.
  const glm::vec4 box = rt.ScreenRect();
  int ink = 0, columnsWithInk = 0, outside = 0;
  // The scan goes column by column, so one pass yields both the amount of ink and how far it
  // spreads along the line. A single solid blob could reach the ink limit but would fill few
  // columns.
  for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.z); ++x) {
    int inColumn = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.w); ++y)
      inColumn += Luminance(px.At(x, y)) > 0.7f;
    ink += inColumn;
    columnsWithInk += inColumn > 0;
  }
  // A coarse grid of every seventh pixel is enough to notice stray drawing. The 2 pixel margin
  // round the box leaves room for soft glyph edges.
  for (int x = 0; x < px.width; x += 7)
    for (int y = 0; y < px.height; y += 7)
      if ((x < box.x - 2 || x > box.x + box.z + 2 || y < box.y - 2 || y > box.y + box.w + 2) &&
          !gui_testing::Near(px.At(x, y), background, 0.02f))
        ++outside;
  EXPECT_GT(ink, 1500);            // five glyphs of 48 px
  EXPECT_GT(columnsWithInk, 150);  // spread along the line, not one blob
  EXPECT_LT(columnsWithInk, 380);  // with the gaps between glyphs and the space
  EXPECT_EQ(outside, 0);
}

TEST_F(RenderPixels, AScreenshotOfAFullSceneIsAPictureNotAFlatColour) {
  Camera& cam = MakeCamera({0, 8, -8}, {45, 0, 0}, Colors::black);
  cam.clearFlags = CameraClearFlags::Skybox;
  MakeLight({60, -25, 0});
  GameObject& board = GameObject::Create("board");
  board.AddComponent<MeshFilter>().SetSharedMesh(Meshes::RoundTray(4.0f, 0.4f, 0.3f));
  board.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>("Standard"));
  const auto colours = GameArt::MakeBallMaterials();
  for (int i = 0; i < 10; ++i) {
    GameObject& ball = CreatePrimitive(PrimitiveType::Sphere);
    // Ten balls take ten different materials, which supplies many of the distinct colours counted
    // below. The list must hold at least ten entries, as the index is not checked here.
    ball.GetComponent<MeshRenderer>()->SetSharedMaterial(colours[static_cast<std::size_t>(i)]);
    ball.transform().SetPosition({-3.0f + i * 0.66f, 0.5f, (i % 3) - 1.0f});
  }
  StepFrames(1);
  const auto path = dataDir() / "shot.png";
  ASSERT_TRUE(renderer().Screenshot(path));
  // The picture is read back from disk, so the checks below cover the saved file and not just the
  // frame in memory.
  const TexturePtr shot = Texture2D::Load(path);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width(), 640);
  EXPECT_EQ(shot->height(), 360);
  std::set<std::uint32_t> distinct;
  double sum = 0, sumSq = 0;
  const int n = shot->width() * shot->height();
  for (int y = 0; y < shot->height(); ++y)
    for (int x = 0; x < shot->width(); ++x) {
      const Color c = shot->GetPixel(x, y);
      // Packs the three channels into one 24-bit key so that the set can count colours. For
      // example red 1, green 0.5 and blue 0 give 255, 127 and 0, which is 0xFF7F00.
      distinct.insert(static_cast<std::uint32_t>(c.r * 255) << 16 |
                      static_cast<std::uint32_t>(c.g * 255) << 8 | static_cast<std::uint32_t>(c.b * 255));
      const double l = Luminance(c);
      sum += l;
      sumSq += l * l;
    }
  // The deviation is the root of the mean square less the squared mean. A flat picture gives about
  // 0, one that is half black and half white gives 0.5, so 0.05 asks for modest contrast.
  const double mean = sum / n, deviation = std::sqrt(sumSq / n - mean * mean);
  EXPECT_GT(distinct.size(), 500u);
  EXPECT_GT(deviation, 0.05);
  // The sky gradient is lighter at the bottom than at the top, as RenderSettings set it.
  EXPECT_GT(Luminance(shot->GetPixel(5, 2)), Luminance(shot->GetPixel(5, shot->height() - 3)));
}

TEST_F(RenderPixels, BallsSharingAMeshAndMaterialAreOneInstancedDraw) {
  MakeCamera({0, 12, -12}, {45, 0, 0}, Colors::black);
  MakeLight({60, 0, 0}).shadows = LightShadows::None;
  auto material = std::make_shared<Material>("Standard");
  for (int i = 0; i < 60; ++i) {
    GameObject& ball = CreatePrimitive(PrimitiveType::Sphere);
    ball.GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    // Integer division makes six rows of ten: ball 37 stands at x = 7 - 4.5 = 2.5 and z = 3 - 3 =
    // 0. The balls differ in their transforms alone, which is what lets them share a draw.
    ball.transform().SetPosition({(i % 10) - 4.5f, 0.5f, (i / 10) - 3.0f});
  }
  // The pixels are not needed here; the capture is made for the counters it leaves behind.
  Capture();
  EXPECT_EQ(renderer().stats().instances, 60);
  EXPECT_EQ(renderer().stats().drawCalls, 1);
}

// Small and distant balls are drawn with coarser spheres: the picture stays the same but for a few pixels
// along the outlines.
TEST_F(RenderPixels, CoarserSpheresForSmallBallsDrawTheSamePicture) {
  MakeCamera({0, 6, -10}, {30, 0, 0}, ColorFromHex(0x88AACC));
  MakeLight({60, -25, 0});
  const auto colours = GameArt::MakeBallMaterials();
  for (int i = 0; i < 24; ++i) {
    GameObject& ball = CreatePrimitive(PrimitiveType::Sphere);
    ball.GetComponent<MeshRenderer>()->SetSharedMaterial(colours[static_cast<std::size_t>(i % 10)]);
    // Scales run from 0.4 to 1.3, and half the scale as height rests each ball on y = 0. Ball 8
    // has scale 0.55 and stands at x = -0.8, z = 0. Different sizes and distances give the
    // renderer cause to mix levels of detail.
    const float scale = 0.4f + 0.15f * (i % 7);
    ball.transform().SetLocalScale(glm::vec3(scale));
    ball.transform().SetPosition({(i % 6) * 1.6f - 4.0f, scale * 0.5f, (i / 6) * 4.0f - 4.0f});
  }
  // Multisampled both times: post-processing can pick a different blend where two outlines cross.
  backend::GLRenderer::Settings settings;
  settings.antiAliasing = backend::GLRenderer::AntiAliasing::Multisample;
  // The scene stays as it is while the renderer is replaced, so the two captures differ in the
  // level of detail setting alone.
  ASSERT_NE(backend::InstallRenderer(engine(), nullptr, settings), nullptr);
  const Pixels coarse = Capture();
  // Without this check the comparison could pass for nothing: if no coarse sphere were drawn, both
  // pictures would agree anyway.
  EXPECT_GT(renderer().stats().lowDetailDraws, 12);
  settings.levelOfDetail = false;
  ASSERT_NE(backend::InstallRenderer(engine(), nullptr, settings), nullptr);
  const Pixels fine = Capture();
  EXPECT_EQ(renderer().stats().lowDetailDraws, 0);
  const Color sky = ColorFromHex(0x88AACC);
  // Looks for a sky pixel in the 5 × 5 square around the point in the fine picture. A differing
  // pixel with sky that close belongs to an outline; one without it means that the shading itself
  // changed.
  auto nearOutline = [&](int x, int y) {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (gui_testing::Near(fine.At(x + dx, y + dy), sky, 0.02f)) return true;
    return false;
  };
  int ball = 0, differ = 0, inside = 0;
  for (int y = 0; y < fine.height; ++y)
    for (int x = 0; x < fine.width; ++x) {
      // Counted before the comparison skips matching pixels, so this is the whole area of the
      // balls in the fine picture and a fair base for the limit on differences.
      ball += !gui_testing::Near(fine.At(x, y), sky, 0.02f);
      if (gui_testing::Near(fine.At(x, y), coarse.At(x, y), 0.1f)) continue;
      ++differ;
      inside += !nearOutline(x, y);
    }
  EXPECT_GT(ball, 5000);
  EXPECT_LT(differ, ball / 10);  // a sliver here and there along the outlines
  EXPECT_EQ(inside, 0);          // the light and shading within are the same
}

TEST_F(RenderPixels, AMaterialWithAMissingShaderDrawsMagenta) {
  Camera& cam = MakeCamera({0, 0, -3}, {0, 0, 0}, Colors::black);
  GameObject& cube = CreatePrimitive(PrimitiveType::Cube);
  cube.GetComponent<MeshRenderer>()->SetSharedMaterial(std::make_shared<Material>("Custom/Missing"));
  const Pixels px = Capture();
  // The sampled point is the middle of the cube's near face, half a unit in front of its centre.
  EXPECT_TRUE(gui_testing::Near(px.At(cam.WorldToScreenPoint({0, 0, -0.5f})), Colors::magenta, 0.01f));
}

TEST_F(RenderPixels, InterfaceImagesDrawOverTheCameraInTheirRectangles) {
  MakeCamera({0, 0, -10}, {0, 0, 0}, Colors::black);
  GameObject& canvasObject = GameObject::Create("Canvas");
  canvasObject.AddComponent<Canvas>();
  GameObject& panel = GameObject::Create("Panel");
  panel.transform().SetParent(&canvasObject.transform(), false);
  RectTransform& rt = panel.AddComponent<RectTransform>();
  // With anchors and pivot at the lower left, the position is the offset of the panel's own lower
  // left corner. The panel therefore covers x from 100 to 300 and y from 50 to 170, and the points
  // sampled below follow from that.
  rt.SetAnchors({0, 0}, {0, 0});
  rt.SetPivot({0, 0});
  rt.SetAnchoredPosition({100, 50});
  rt.SetSizeDelta({200, 120});
  Image& image = panel.AddComponent<Image>();
  image.sprite = ProceduralArt::RoundedRectSprite(24);
  // Slicing stretches the middle of the sprite and keeps its corners in shape, so the corner stays
  // round on a panel of 200 × 120.
  image.type = ImageType::Sliced;
  image.color = Color(1.0f, 0.8f, 0.2f, 1);
  const Pixels px = Capture();
  EXPECT_TRUE(gui_testing::Near(px.At(200, 110), image.color, 0.02f));    // centre
  EXPECT_TRUE(gui_testing::Near(px.At(103, 53), Colors::black, 0.05f));   // the rounded corner
  EXPECT_TRUE(gui_testing::Near(px.At(110, 110), image.color, 0.02f));    // the left edge, inside
  EXPECT_TRUE(gui_testing::Near(px.At(305, 110), Colors::black, 0.02f));  // right of it
}

}  // namespace
