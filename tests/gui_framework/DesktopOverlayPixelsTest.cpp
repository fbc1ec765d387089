#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/native/DesktopBridge.h"
#include "engine/render/Color.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PanelTheme.h"
#include "engine/ui/RectTransform.h"
#include "sdk/platform/desktop/DesktopOverlay.h"
#include "tests/gui/GuiFixture.h"

namespace {

using gui_testing::Pixels;
using VexoGames::Android::DesktopOverlay;

class DesktopOverlayPixels : public gui_testing::GuiFixture {};

TEST_F(DesktopOverlayPixels, ATipDrawsAsADarkPillWithWhiteGlyphsNearTheBottomCentre) {
  engine::Screen::SetSize(1280, 720);
  const engine::Color background = engine::ColorFromHex(0x9FD3F0);
  MakeCamera({0, 0, -10}, {0, 0, 0}, background);
  engine::DesktopBridge bridge;
  DesktopOverlay::Attach(bridge);

  bridge.ShowToast("奖励即将到账 Reward on its way");
  StepSeconds(0.5);  // past the fade in
  const Pixels px = Capture();
  DesktopOverlay* overlay = DesktopOverlay::Current();
  ASSERT_NE(overlay, nullptr) << "made for the window";
  engine::Canvas::ForceUpdateCanvases();
  const glm::vec4 pill = overlay->toastText()
                             ->gameObject()
                             .transform()
                             .parent()
                             ->gameObject()
                             .GetComponent<engine::RectTransform>()
                             ->ScreenRect();
  const glm::vec4 text =
      overlay->toastText()->gameObject().GetComponent<engine::RectTransform>()->ScreenRect();

  // Centred near the bottom, clear of the edge.
  EXPECT_NEAR(pill.x + pill.z / 2, 640.0f, 2.0f);
  EXPECT_GT(pill.y, 40.0f);
  EXPECT_LT(pill.y + pill.w, 360.0f);

  // The pill is dark over the light screen, its rounded ends leave the corners of its box to the screen.
  const int midY = static_cast<int>(pill.y + pill.w / 2);
  EXPECT_LT(engine::Luminance(px.At(static_cast<int>(pill.x) + 8, midY)), 0.15f);
  EXPECT_TRUE(gui_testing::Near(px.At(static_cast<int>(pill.x) + 1, static_cast<int>(pill.y) + 1), background,
                                0.05f));
  EXPECT_TRUE(gui_testing::Near(px.At(static_cast<int>(pill.x) - 6, midY), background, 0.03f));

  // White glyphs across the text's box, on more than one run of columns (Chinese and Latin).
  int white = 0, rows = 0;
  for (int y = static_cast<int>(text.y); y < static_cast<int>(text.y + text.w); ++y) {
    int inRow = 0;
    for (int x = static_cast<int>(text.x); x < static_cast<int>(text.x + text.z); ++x)
      inRow += engine::Luminance(px.At(x, y)) > 0.5f;
    white += inRow;
    rows += inRow > 0;
  }
  EXPECT_GT(white, 600);
  EXPECT_GT(rows, 12);
  EXPECT_LT(rows, static_cast<int>(pill.w)) << "one line inside the pill";

  // Gone after its two seconds.
  StepSeconds(2.0);
  const Pixels after = Capture();
  EXPECT_TRUE(gui_testing::Near(after.At(static_cast<int>(pill.x) + 8, midY), background, 0.03f));
}

}  // namespace
