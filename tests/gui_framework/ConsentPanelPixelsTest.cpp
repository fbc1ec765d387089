/*
 * Shows the consent panel on a portrait phone screen and checks by pixels that it appears, dims
 * its surroundings and draws readable text. The fixture registers the panel templates before the
 * test fetches the panel instance. One capture is taken before Show and one after it; the
 * rectangles of the panel's widgets then tell where to look in the second. Text is measured by
 * counting dark pixels on the light panel, or white ones on the confirm button.
 */
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/render/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "sdk/config/records/AppConfig.h"
#include "sdk/uiframework/FrameworkTemplates.h"
#include "sdk/uiframework/PanelStyle.h"
#include "sdk/uiframework/StartAgreementPlane.h"
#include "tests/gui/GuiFixture.h"

namespace {

using namespace vexo::uiframework;
using gui_testing::Pixels;

class ConsentPanelPixels : public gui_testing::GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    if (IsSkipped()) return;
    engine::Screen::SetSize(720, 1280);
    RegisterFrameworkTemplates();
  }

  // Dark text pixels in a widget's box on the light panel.
  static int Ink(const Pixels& px, const engine::Component& widget, int* rowsWithInk = nullptr) {
    const glm::vec4 box = widget.gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
    int ink = 0, rows = 0;
    // Rows are counted apart from the pixels because they tell the height of the text: a single
    // line touches few rows however long it is, while wrapped text touches many.
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.w); ++y) {
      int inRow = 0;
      for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.z); ++x)
        inRow += engine::Luminance(px.At(x, y)) < 0.45f;
      ink += inRow;
      rows += inRow > 0;
    }
    // The row count is optional; a caller that wants just the ink leaves the pointer null.
    if (rowsWithInk) *rowsWithInk = rows;
    return ink;
  }
};

TEST_F(ConsentPanelPixels, TheShownPanelDrawsItsChineseTextOnALightPanelOverADimmedScreen) {
  const engine::Color background = engine::ColorFromHex(0x9FD3F0);
  MakeCamera({0, 0, -10}, {0, 0, 0}, background);
  StartAgreementPlane* panel = StartAgreementPlane::Instance();
  ASSERT_NE(panel, nullptr);

  // Taken before Show, so the middle of the screen must still have the camera's background colour.
  const Pixels hidden = Capture();
  EXPECT_TRUE(gui_testing::Near(hidden.At(360, 640), background, 0.03f)) << "hidden until Show";

  panel->Show(VexoGames::Config::DefaultGameConfig{});
  StepFrames(1);
  const Pixels px = Capture();
  // Brings the layout up to date before the widgets' rectangles are read below.
  engine::Canvas::ForceUpdateCanvases();

  // The screen around the panel is dimmed, the panel itself is light.
  const engine::Color corner = px.At(10, 10);
  EXPECT_LT(engine::Luminance(corner), engine::Luminance(background) * 0.6f);
  EXPECT_GT(engine::Luminance(corner), 0.05f) << "dimmed, not black";
  const glm::vec4 descBox = panel->desc->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
  // Samples 12 pixels to the left of the explanation's box, at half its height, where the bare
  // panel shows and no glyph can darken the reading.
  EXPECT_GT(
      engine::Luminance(px.At(static_cast<int>(descBox.x) - 12, static_cast<int>(descBox.y + descBox.w / 2))),
      0.9f);

  // Glyphs: the title on one line, the explanation over many.
  int titleRows = 0, descRows = 0;
  EXPECT_GT(Ink(px, *panel->title, &titleRows), 1500);
  EXPECT_LT(titleRows, 60);
  EXPECT_GT(Ink(px, *panel->desc, &descRows), 8000);
  EXPECT_GT(descRows, 150) << "several lines of the explanation";

  // The primary button is the saturated one, with its white label.
  const glm::vec4 ok = panel->confirmBtn->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
  // A point 14 pixels in from the button's left edge shows its fill and not the label.
  const engine::Color okEdge = px.At(static_cast<int>(ok.x + 14), static_cast<int>(ok.y + ok.w / 2));
  EXPECT_TRUE(gui_testing::Near(okEdge, style::Theme().primary, 0.08f));
  int white = 0;
  // Scans a single row of pixels through the button's middle, so a handful of near-white ones is
  // enough to show that the label is there.
  for (int x = static_cast<int>(ok.x); x < static_cast<int>(ok.x + ok.z); ++x)
    white += engine::Luminance(px.At(x, static_cast<int>(ok.y + ok.w / 2))) > 0.95f;
  EXPECT_GT(white, 4) << "the label 同意 crosses the button's middle line";
}

}  // namespace
