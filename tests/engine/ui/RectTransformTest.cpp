/*
 * Checks where UI rectangles end up on the screen, comparing layout results with figures worked
 * out by hand. The RectLayout tests build rectangles under the fixture's canvas, change a
 * rectangle, the canvas, its camera or the screen, and then call Canvas::ForceUpdateCanvases
 * before reading positions back, because those values come from the last layout. The CanvasScaling
 * test needs no scene and asks a scaler for its factor directly.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/render/Camera.h"

#include "tests/engine/ui/UiFixture.h"

namespace {

using namespace engine;

class RectLayout : public ui_testing::UiFixture {};

// A rectangle is packed as left, bottom, width, height in screen pixels, with y growing upwards.
// The failure message carries the index, so [1] means the bottom edge is off.
void ExpectRect(glm::vec4 actual, glm::vec4 expected, const char* what) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 0.01f) << what << " [" << i << "]";
}

TEST_F(RectLayout, AnchorsPivotAndSizePlaceRectanglesOnTheScreen) {
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);  // 1080 / 720
  ExpectRect(canvas->rectTransform().ScreenRect(), {0, 0, 1080, 1920}, "canvas");
  EXPECT_EQ(canvas->size(), glm::vec2(720, 1280));

  struct Case {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, position, size;
    glm::vec4 screen;  // pixels
  };
  // Positions and sizes are in canvas units and the expected values in pixels, 1.5 to a unit. For
  // the top-left corner the anchor is pixel (0, 1920); the offset (20, -30) puts the pivot at (30,
  // 1875), and the height of 64 * 1.5 = 96 hangs below it, so the bottom is 1779. With stretched
  // anchors the size is added to the anchor span: 720 - 40 = 680 units, or 1020 pixels.
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {465, 922.5f, 150, 75}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {190, 64}, {30, 1920 - 45 - 96, 285, 96}},
      {"bottom centre",
       {0.5f, 0},
       {0.5f, 0},
       {0.5f, 0},
       {150, 30},
       {124, 124},
       {540 + 225 - 93, 45, 186, 186}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {30, 30, 1020, 1860}},
      {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 120}, {0, 1920 - 180, 1080, 180}},
  };
  for (const Case& c : cases) {
    // Rectangles of earlier cases stay on the canvas. They cannot disturb later ones, since each
    // hangs directly from the canvas and not from another case.
    RectTransform& rt = Rect(c.what, nullptr, c.anchorMin, c.anchorMax, c.pivot, c.position, c.size);
    Canvas::ForceUpdateCanvases();
    ExpectRect(rt.ScreenRect(), c.screen, c.what);
  }
}

TEST_F(RectLayout, ChildrenFollowTheirParentAndItsScale) {
  RectTransform& panel = Rect("panel", nullptr, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  RectTransform& badge = Rect("badge", &panel.transform(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {40, 40});
  Canvas::ForceUpdateCanvases();
  // The panel is 600 x 450 pixels around (540, 960), so its top right corner is (840, 1185). The
  // badge has its anchor and pivot there and reaches 60 pixels back from it.
  ExpectRect(badge.ScreenRect(), {540 + 300 - 60, 960 + 225 - 60, 60, 60}, "badge");
  // A pop-in tween scales the panel: the badge shrinks towards the panel's centre with it.
  panel.transform().SetLocalScale(glm::vec3(0.5f));
  Canvas::ForceUpdateCanvases();
  // At half scale the panel's corner lies only 150 and 112.5 pixels from its centre, and the
  // badge's own side halves from 60 to 30.
  ExpectRect(badge.ScreenRect(), {540 + 150 - 30, 960 + 112.5f - 30, 30, 30}, "scaled badge");
  // The overlay canvas's world positions are screen pixels.
  EXPECT_NEAR(panel.transform().position().x, 540.0f, 0.01f);
  EXPECT_NEAR(panel.transform().position().y, 960.0f, 0.01f);
}

TEST_F(RectLayout, MovingTheTransformMovesTheRectangleAndKeepsItAnchored) {
  RectTransform& rt = Rect("tip", nullptr, {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 100});
  Canvas::ForceUpdateCanvases();
  glm::vec3 local = rt.transform().localPosition();
  rt.transform().SetLocalPosition(local + glm::vec3(-50, 20, 0));  // e.g. a tween
  // The local move is in canvas units and carries over to the anchored position: (-10, 10) + (-50,
  // 20). If it did not, the next layout would put the rectangle back at its old place.
  EXPECT_EQ(rt.anchoredPosition(), glm::vec2(-60, 30));
  Canvas::ForceUpdateCanvases();
  ExpectRect(rt.ScreenRect(), {1080 - 90 - 150, 45, 150, 150}, "moved");
  // A wider screen keeps it at the same distance from its corner.
  Screen::SetSize(1440, 1920);
  Canvas::ForceUpdateCanvases();
  const float sf = canvas->scaleFactor();
  // The scaler matches the width alone, so the factor becomes 1440 / 720 = 2. The right edge is
  // then 120 pixels from the screen's edge and the left edge is at 1440 - 120 - 200 = 1120.
  ExpectRect(rt.ScreenRect(), {1440 - 60 * sf - 100 * sf, 30 * sf, 100 * sf, 100 * sf}, "wider screen");
}

// A root canvas keeps its pose between frames that change nothing it is placed from, and is placed again
// after whatever it is placed from changed: the screen, its camera's pose or view, or its own transform.
TEST_F(RectLayout, ACameraCanvasFollowsWhateverItIsPlacedFrom) {
  GameObject& eye = GameObject::Create("eye");
  Camera& camera = eye.AddComponent<Camera>();
  canvas->renderMode = RenderMode::ScreenSpaceCamera;
  canvas->planeDistance = 10.0f;
  canvas->SetWorldCamera(&camera);
  RectTransform& corner = Rect("corner", nullptr, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
  // Runs a layout and compares the canvas with the camera as it is at that moment, so the same
  // check serves after any of the changes below.
  auto expectPlaced = [&](const char* what) {
    Canvas::ForceUpdateCanvases();
    const Transform& view = eye.transform();
    // The field of view is the full vertical angle in degrees, so half of it gives half the
    // height. At 60 degrees and distance 10 the view is about 11.55 high.
    const float height = 2.0f * 10.0f * std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    EXPECT_LT(glm::distance(canvasObject->transform().position(), view.position() + view.forward() * 10.0f),
              1e-3f)
        << what;
    // A quaternion and its negative describe the same rotation, hence the absolute value of the
    // dot product.
    EXPECT_GT(std::abs(glm::dot(canvasObject->transform().rotation(), view.rotation())), 0.99999f) << what;
    // The top right corner of the canvas is the top right corner of the view at that distance.
    const float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    const glm::vec3 expected = view.position() + view.forward() * 10.0f +
                               view.rotation() * glm::vec3(0.5f * height * aspect, 0.5f * height, 0.0f);
    EXPECT_LT(glm::distance(corner.transform().position(), expected), 1e-2f) << what;
  };
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  // The changes add up: the camera is still moved and turned when its view widens, and the order
  // of the rows matters for what each one starts from.
  const Case cases[] = {
      {"first placed", [] {}},
      {"nothing changed", [] {}},
      {"the camera moved",
       [&] {
         eye.transform().SetPosition({3.0f, 2.0f, -5.0f});
       }},
      {"the camera turned",
       [&] {
         eye.transform().SetEulerAngles({10.0f, 30.0f, 0.0f});
       }},
      {"the view widened", [&] { camera.fieldOfView = 75.0f; }},
      {"the canvas was moved",
       [&] {
         // This overwrites the pose that the last layout gave the canvas, and the next layout has
         // to put it back in front of the camera.
         canvasObject->transform().SetPosition({0.0f, 0.0f, 0.0f});
       }},
      {"the screen turned", [&] { Screen::SetSize(1920, 1080); }},
  };
  for (const Case& c : cases) {
    c.change();
    expectPlaced(c.what);
  }
}

TEST_F(RectLayout, OffsetsAndSizeWithAnchorsAgree) {
  RectTransform& rt = Rect("bar", nullptr, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80});
  Canvas::ForceUpdateCanvases();
  rt.SetOffsetMin({20, 10});
  rt.SetOffsetMax({-20, 90});
  Canvas::ForceUpdateCanvases();
  // The offsets are measured from the anchors. Across, the anchors span the canvas, leaving 720 -
  // 20 - 20 = 680; upwards both lie on the bottom edge, so the height is 90 - 10 = 80.
  EXPECT_EQ(rt.size(), glm::vec2(680, 80));
  EXPECT_EQ(rt.offsetMin(), glm::vec2(20, 10));
  EXPECT_EQ(rt.offsetMax(), glm::vec2(-20, 90));
  // The anchors stay stretched over 720 units, so a width of 300 has to come from a negative size
  // delta, 300 - 720 = -420.
  rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
  Canvas::ForceUpdateCanvases();
  EXPECT_FLOAT_EQ(rt.size().x, 300.0f);
}

// Balls come and go under another root every few frames: the canvas is laid out again only for changes
// under its own root, or of the screen. A probe's screen matrix, overwritten between layouts, shows whether
// a layout ran.
TEST_F(RectLayout, ACanvasIsLaidOutAgainOnlyWhenSomethingUnderItChanged) {
  RectTransform& probe = Rect("probe", nullptr, {0, 0}, {0, 0}, {0, 0}, {10, 10}, {20, 20});
  RectTransform& panel = Rect("panel", nullptr, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
  RectTransform& hidden = Rect("hidden", &panel.transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0}, {5, 5});
  hidden.gameObject().SetActive(false);
  GameObject& board = GameObject::Create("board");
  // A ball carries a UI component and a child of its own, so that creating, moving or destroying
  // one would show up if the canvas reacted to changes under other roots.
  auto makeBall = [&]() -> GameObject& {
    GameObject& ball = GameObject::Create("ball");
    ball.transform().SetParent(&board.transform(), false);
    ball.AddComponent<CanvasGroup>();
    GameObject::Create("look").transform().SetParent(&ball.transform(), false);
    return ball;
  };
  GameObject& stray = makeBall();
  // Set by the row that makes a ball and used by the two after it, so those three must keep their
  // order. After the destroying row it must not be used.
  GameObject* ball = nullptr;
  struct Case {
    const char* what;
    std::function<void()> change;
    bool laidOutAgain;
  };
  const Case cases[] = {
      {"nothing changed", [] {}, false},
      {"a ball was made", [&] { ball = &makeBall(); }, false},
      {"a ball moved",
       [&] {
         ball->transform().SetLocalPosition({1, 2, 3});
       },
       false},
      {"a ball was destroyed", [&] { Destroy(*ball); }, false},
      {"the board was switched off", [&] { board.SetActive(false); }, false},
      {"a child was added",
       [&] {
         Rect("new", &panel.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0});
       },
       true},
      {"a child was switched on", [&] { hidden.gameObject().SetActive(true); }, true},
      {"a child was moved",
       [&] {
         panel.SetAnchoredPosition({4, 4});
       },
       true},
      {"a child's transform was moved",
       [&] {
         // Goes through the plain transform rather than the anchored position, with a value other
         // than the (4, 4) set just before, so that there is a real change to notice.
         panel.transform().SetLocalPosition({7, 7, 0});
       },
       true},
      {"a child was switched off", [&] { panel.gameObject().SetActive(false); }, true},
      {"a child got a component", [&] { probe.gameObject().AddComponent<CanvasGroup>(); }, true},
      {"a ball was put under the canvas", [&] { stray.transform().SetParent(&canvasObject->transform()); },
       true},
      {"it was taken out again", [&] { stray.transform().SetParent(&board.transform()); }, true},
      {"a child was destroyed", [&] { Destroy(panel.gameObject()); }, true},
      {"the screen changed", [] { Screen::SetSize(1440, 2560); }, true},
  };
  const glm::mat4 overwritten(0.0f);
  for (const Case& c : cases) {
    // Settles whatever the setup or the previous row left pending. Without it, an old change could
    // cause the layout that is then blamed on this row.
    Canvas::ForceUpdateCanvases();
    probe.SetToScreen(overwritten);
    c.change();
    StepFrames(1);  // destroyed objects go at the end of the frame
    Canvas::ForceUpdateCanvases();
    // The zero matrix survives only if no layout wrote the probe's matrix during the frame or in
    // the forced update, so a difference means that the canvas was laid out.
    EXPECT_EQ(probe.toScreen() != overwritten, c.laidOutAgain) << c.what;
  }
}

TEST(CanvasScaling, MatchBlendsWidthAndHeightLogarithmically) {
  CanvasScaler s;
  s.uiScaleMode = ScaleMode::ScaleWithScreenSize;
  s.referenceResolution = {720, 1280};
  struct Case {
    glm::vec2 screen;
    float match;
    ScreenMatchMode mode;
    float expected;
  };
  // The factor is (width / 720)^(1 - match) * (height / 1280)^match. On 1280 x 720 with match 0.5
  // the ratios 1.778 and 0.5625 cancel out to 1, where a plain average would give 1.17. Expand
  // takes the smaller ratio and Shrink the larger.
  const Case cases[] = {
      {{1080, 1920}, 0.0f, ScreenMatchMode::MatchWidthOrHeight, 1.5f},
      {{1536, 2048}, 1.0f, ScreenMatchMode::MatchWidthOrHeight, 1.6f},
      {{1280, 720}, 1.0f, ScreenMatchMode::MatchWidthOrHeight, 0.5625f},
      {{1280, 720}, 0.5f, ScreenMatchMode::MatchWidthOrHeight, std::sqrt((1280.0f / 720) * (720.0f / 1280))},
      {{1280, 720}, 0.0f, ScreenMatchMode::Expand, 0.5625f},
      {{1280, 720}, 0.0f, ScreenMatchMode::Shrink, 1280.0f / 720},
  };
  for (const Case& c : cases) {
    s.matchWidthOrHeight = c.match;
    s.screenMatchMode = c.mode;
    EXPECT_NEAR(s.ComputeScaleFactor(c.screen), c.expected, 1e-4f) << c.screen.x << "x" << c.screen.y;
  }
  // In this mode the fixed factor is returned as it is; the tiny 1 x 1 screen would give a very
  // different result if it still counted.
  s.uiScaleMode = ScaleMode::ConstantPixelSize;
  s.scaleFactor = 2.0f;
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor({1, 1}), 2.0f);
}

}  // namespace
