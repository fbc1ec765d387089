/*
 * Builds panel widgets on the fixture's canvas and checks where they land on the screen, how the
 * canvas scaling adapts to the window's shape, and which colours and fonts they get. Colours come
 * from a theme shared by the whole program, so it has to be set before a widget is built and put
 * back afterwards.
 */
#include <gtest/gtest.h>

#include "engine/ui/PanelWidgets.h"
#include "engine/ui/ScreenFit.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;

class PanelWidgets : public ui_testing::UiFixture {
 protected:
  // Runs even when a test fails half way, so a changed theme does not leak into the next one.
  ~PanelWidgets() override { panel::SetTheme(saved_); }
  Transform* root() { return &canvasObject->transform(); }

 private:
  // Taken while the fixture is constructed, before a test body can set its own theme.
  panel::PanelTheme saved_ = panel::Theme();
};

TEST_F(PanelWidgets, ANodeIsPlacedFromItsAnchorAndAStretchedOneFillsItsParentLessTheInset) {
  // The canvas is 720 × 1280 units on 1080 × 1920 pixels.
  struct Case {
    const char* what;
    GameObject& object;
    glm::vec4 screen;
  };
  // Rectangles are left, bottom, width and height in pixels, at 1.5 pixels a unit. The anchor also
  // serves as the pivot: the top left node is inset by 24 × 1.5 = 36, so its top is at 1920 - 36 =
  // 1884 and, being 96 high, its bottom is at 1788. An inset of 20 takes 30 pixels off every side,
  // leaving 1080 - 60 = 1020 across.
  const Case cases[] = {
      {"centred", panel::Node("centred", root(), {100, 50}), {465, 922.5f, 150, 75}},
      {"top left, 24 in", panel::Node("corner", root(), {190, 64}, {24, -24}, {0, 1}), {36, 1788, 285, 96}},
      {"bottom right", panel::Node("corner", root(), {50, 50}, {-10, 10}, {1, 0}), {990, 15, 75, 75}},
      {"stretched", panel::Stretched("whole", root()), {0, 0, 1080, 1920}},
      {"stretched, 20 in", panel::Stretched("inset", root(), 20), {30, 30, 1020, 1860}},
  };
  // No frame is stepped here, so the layout is brought up to date by hand before it is read.
  Canvas::ForceUpdateCanvases();
  for (const Case& c : cases) {
    const glm::vec4 r = c.object.GetComponent<RectTransform>()->ScreenRect();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(r[i], c.screen[i], 0.01f) << c.what << " [" << i << "]";
  }
}

TEST_F(PanelWidgets, ScreenFitMatchesTheHeightOfScreensWiderThanPortraitAndFollowsAResize) {
  struct Case {
    int width, height;
    // The least height divided by width that counts as portrait. 1200 / 1000 = 1.2 falls short of
    // 1.35 but passes 1.0, and a square screen at 1.0 shows that the limit itself still counts. A
    // missing width or height gives 0.
    float portraitFrom, match;
  };
  const Case cases[] = {
      {1080, 1920, 1.35f, 0.0f},  // a phone
      {1280, 720, 1.35f, 1.0f},   // a desktop window
      {1000, 1200, 1.35f, 1.0f},  // near square: wide for the display, so it leaves the board free
      {1000, 1200, 1.0f, 0.0f},   // … but taller than wide for a panel
      {1000, 1000, 1.0f, 0.0f},  {0, 0, 1.0f, 0.0f},  // no screen yet
      {1280, 0, 1.35f, 0.0f},
  };
  for (const Case& c : cases)
    EXPECT_EQ(panel::ScreenFit::MatchFor(c.width, c.height, c.portraitFrom), c.match)
        << c.width << "x" << c.height << " from " << c.portraitFrom;

  auto& scaler = *canvasObject->GetComponent<CanvasScaler>();
  // A value that no case above yields, so the change proves the component wrote it.
  scaler.matchWidthOrHeight = 0.5f;
  canvasObject->AddComponent<panel::ScreenFit>(1.0f);
  EXPECT_EQ(scaler.matchWidthOrHeight, 0.0f) << "fitted as it is added";
  // 1080 / 1920 is about 0.56, below the limit of 1.0, so the match turns to height on the next
  // frame.
  Screen::SetSize(1920, 1080);
  StepFrames(1);
  EXPECT_EQ(scaler.matchWidthOrHeight, 1.0f);
}

TEST_F(PanelWidgets, CardsAndButtonsWearTheThemeSetBeforeTheyAreBuilt) {
  // Each replaced colour is different, so a widget that reads the wrong field is caught.
  panel::PanelTheme theme = panel::Theme();
  theme.panel = ColorFromHex(0x101010);
  theme.shadow = ColorFromHex(0x202020);
  theme.primary = ColorFromHex(0x303030);
  theme.secondary = ColorFromHex(0x404040);
  theme.secondaryText = ColorFromHex(0x505050);
  theme.link = ColorFromHex(0x606060);
  panel::SetTheme(theme);

  GameObject& card = panel::Card("Card", root(), {400, 300});
  ASSERT_EQ(card.transform().childCount(), 2);
  EXPECT_EQ(card.transform().GetChild(0)->gameObject().name(), "Shadow");
  EXPECT_EQ(card.transform().GetChild(0)->gameObject().GetComponent<Image>()->color, theme.shadow);
  EXPECT_EQ(card.transform().GetChild(1)->gameObject().name(), "Background");
  EXPECT_EQ(card.transform().GetChild(1)->gameObject().GetComponent<Image>()->color, theme.panel);
  EXPECT_EQ(card.GetComponent<Image>(), nullptr) << "the card itself draws nothing over its children";

  struct Case {
    panel::ButtonKind kind;
    Color face, label;
    bool bold;
    int fontSize;
  };
  // The link's face is fully clear but still an image, since the label takes no presses and
  // something has to be there to hit.
  const Case cases[] = {
      {panel::ButtonKind::Primary, theme.primary, Colors::white, true, 32},
      {panel::ButtonKind::Secondary, theme.secondary, theme.secondaryText, false, 32},
      {panel::ButtonKind::Link, Colors::clear, theme.link, false, 28},
  };
  for (const Case& c : cases) {
    Button& button = panel::MakeButton(&card.transform(), "Button", "OK", c.kind, {200, 80});
    // A target graphic of another kind gives null, which the next check reports before it is used.
    const auto* face = dynamic_cast<const Image*>(button.targetGraphic());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(&face->gameObject(), &button.gameObject());
    EXPECT_EQ(face->color, c.face);
    const Text* label = button.gameObject().GetComponentInChildren<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject().name(), "Text");
    EXPECT_EQ(label->color, c.label);
    EXPECT_EQ(label->fontStyle == FontStyle::Bold, c.bold);
    EXPECT_EQ(label->fontSize, c.fontSize);
    EXPECT_FALSE(label->raycastTarget) << "the label lets the press reach the button";
  }
}

}  // namespace
