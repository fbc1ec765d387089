/*
 * Checks the interface over the game board on real frames: where the score and gold labels sit and
 * draw, how long numbers fit, and whether a press goes to a button or to the board. Tests store
 * any starting numbers first, then call Start, which builds the scene and waits for a ball in
 * hand. From there they read widgets through the game window and game state through the
 * controller. Box and Centre turn a widget into screen coordinates, which serve both to sample
 * pixels and to aim pointer events.
 */
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/TextLayout.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/board/GameController.h"
#include "game/screens/GameWindow.h"
#include "game/screens/UIManager.h"
#include "tests/gui/PortraitSceneFixture.h"

namespace {

using gui_testing::Pixels;

// The interface over the board: its numbers, their boxes and what a press on it reaches.
class HudPixels : public gui_testing::PortraitSceneFixture {
 protected:
  // Hides the base version and fixes the frame time. At 1/30 of a second, the base's limit of five
  // seconds comes to 150 frames.
  void Start() { PortraitSceneFixture::Start(1.0 / 30.0); }
  GameWindow& hud() { return *GameWindow::Instance(); }
  static glm::vec4 Box(const engine::Component& c) {
    // Layout is brought up to date first, so the rectangle is right even just after the text or
    // the screen size has changed.
    engine::Canvas::ForceUpdateCanvases();
    return c.gameObject().GetComponent<engine::RectTransform>()->ScreenRect();
  }
  static glm::vec2 Centre(const glm::vec4& r) { return {r.x + r.z * 0.5f, r.y + r.w * 0.5f}; }
  // The right and top edges are excluded, so a pixel on the border of two adjoining boxes belongs
  // to one of them.
  static bool Inside(const glm::vec4& r, int x, int y) {
    return x >= r.x && x < r.x + r.z && y >= r.y && y < r.y + r.w;
  }
  static float Difference(const engine::Color& a, const engine::Color& b) {
    // The distance is taken over red, green and blue, without alpha. Black against white gives
    // about 1.73, so the limit of 0.2 used below ignores faint differences.
    return glm::distance(glm::vec3(a), glm::vec3(b));
  }
};

TEST_F(HudPixels, AFreshBoardIsNotUniformAndShowsTheHudsNumbersWhereTheLayoutPutsThem) {
  // The numbers must be stored before Start, as the labels are expected to show them as soon as
  // the scene is up.
  engine::PlayerPrefs::SetInt("goldNum", 1234);
  engine::PlayerPrefs::SetInt("bestScore", 5678);
  engine::PlayerPrefs::SetInt("currScore", 90);
  Start();
  const Pixels shown = Capture();
  ASSERT_EQ(shown.width, 720);
  ASSERT_EQ(shown.height, 1280);

  // A picture, not a flat fill: the sky, the board and the interface in many colours.
  std::vector<std::uint32_t> colours;
  for (int y = 0; y < shown.height; y += 8)
    for (int x = 0; x < shown.width; x += 8) {
      const engine::Color c = shown.At(x, y);
      // Four bits per channel merge nearly equal shades, so noise does not pass for variety. Red
      // 1, green 0.5 and blue 0 become 15, 7 and 0, which is 0xF70.
      colours.push_back(static_cast<std::uint32_t>(c.r * 15) << 8 |
                        static_cast<std::uint32_t>(c.g * 15) << 4 | static_cast<std::uint32_t>(c.b * 15));
    }
  // Sorting brings equal colours together; std::unique drops only neighbouring duplicates.
  std::sort(colours.begin(), colours.end());
  EXPECT_GT(std::unique(colours.begin(), colours.end()) - colours.begin(), 60);
  const glm::vec3 boardCentre = engine::Camera::main()->WorldToScreenPoint({0.0f, 0.0f, 0.0f});
  EXPECT_GT(Difference(shown.At(boardCentre), shown.At(360, 1270)), 0.15f)
      << "the board stands out on the sky";

  // The stored numbers are the labels' texts: gold at the top left, the score at the top centre and the
  // best one under it.
  EXPECT_EQ(hud().gold->text, "1234");
  EXPECT_EQ(hud().bestScore->text, "5678");
  EXPECT_EQ(hud().currScore->text, "90");
  const glm::vec4 gold = Box(*hud().gold), best = Box(*hud().bestScore), score = Box(*hud().currScore);
  EXPECT_LT(Centre(gold).x, 720 * 0.4f);
  // Screen y grows upwards, so a centre above 0.9 × 1280 = 1152 is near the top.
  EXPECT_GT(Centre(gold).y, 1280 * 0.9f);
  EXPECT_NEAR(Centre(score).x, 360.0f, 2.0f);
  EXPECT_GT(Centre(score).y, 1280 * 0.85f);
  EXPECT_NEAR(Centre(best).x, 360.0f, 60.0f);
  EXPECT_LT(Centre(best).y, Centre(score).y);
  EXPECT_GT(Centre(best).y, 1280 * 0.8f);
  EXPECT_LT(Centre(Box(*hud().bombBtn)).y, 1280 * 0.15f) << "the props along the bottom";

  // The digits are drawn inside those boxes and nowhere else: blank the labels and compare.
  hud().gold->text.clear();
  hud().bestScore->text.clear();
  hud().currScore->text.clear();
  // Only the three texts differ between the captures by the test's own doing, so a pixel that
  // changed should belong to a digit. Other movement on the screen would be counted as outside.
  const Pixels blank = Capture();
  int inside[3] = {0, 0, 0}, outside = 0, white = 0, dark = 0;
  const glm::vec4 boxes[3] = {gold, best, score};
  for (int y = 0; y < shown.height; ++y)
    for (int x = 0; x < shown.width; ++x) {
      const engine::Color a = shown.At(x, y);
      if (Difference(a, blank.At(x, y)) < 0.2f) continue;
      bool in = false;
      // The comma keeps both steps under the condition. Where boxes overlap, a pixel counts for
      // each of them but is still not outside.
      for (int k = 0; k < 3; ++k)
        if (Inside(boxes[k], x, y)) ++inside[k], in = true;
      outside += !in;
      if (Inside(score, x, y)) {
        white += engine::Luminance(a) > 0.9f;
        dark += engine::Luminance(a) < 0.25f;
      }
    }
  EXPECT_GT(inside[0], 150) << "gold";
  EXPECT_GT(inside[1], 150) << "best score";
  EXPECT_GT(inside[2], 400) << "current score";
  EXPECT_GT(white, 200) << "white digits";
  // Measured against the white pixels, so the check holds whatever size the digits are drawn at.
  EXPECT_GT(dark, white / 2) << "with a dark outline all round";
  EXPECT_LT(outside, 50);
}

TEST_F(HudPixels, LongScoresAndGoldShrinkToShowEveryDigitOnAPhoneAndInADesktopWindow) {
  Start();
  // Both shapes of screen run in one scene, so the second also tests that the labels adapt after a
  // change of size.
  for (const glm::ivec2 screen : {glm::ivec2(720, 1280), glm::ivec2(1280, 720)}) {
    engine::Screen::SetSize(screen.x, screen.y);
    StepFrames(2);  // the display turns and the canvases rescale
    for (const char* digits : {"15170", "151700"})
      for (engine::Text* label : {hud().gold.get(), hud().bestScore.get(), hud().currScore.get()}) {
        label->text = digits;
        // The capture makes the label lay out its new text; lastLayout read before it would still
        // describe the previous digits.
        Capture();
        const engine::TextLayoutResult& drawn = label->lastLayout();
        const glm::vec2 box = label->GetComponent<engine::RectTransform>()->size();
        const std::string where =
            fmt::format("{0} in {1} at {2}x{3}", digits, label->gameObject().name(), screen.x, screen.y);
        EXPECT_EQ(drawn.lines, 1) << where;
        // There is one quad for each drawn glyph, so \"15170\" needs five and \"151700\" six.
        // Fewer would mean that digits were dropped to fit.
        EXPECT_EQ(drawn.quads.size(), std::string_view(digits).size()) << where << ": a digit is cut off";
        EXPECT_LE(drawn.size.x, box.x + 0.5f) << where;
        EXPECT_LE(drawn.size.y, box.y + 0.5f) << where;
      }
  }
}

TEST_F(HudPixels, APressOnAPropButtonGoesToTheButtonAndNotToTheBoard) {
  Start();
  std::vector<PropType> opened;
  // Records the prop type each time the window opens, which shows whether a click reached the
  // button and how often.
  UIManager::Instance()->propWindowShown.Add([&opened](PropType t) { opened.push_back(t); });
  engine::Button* bomb = hud().bombBtn.get();
  const glm::vec2 at = Centre(Box(*bomb));
  const glm::vec3 boardPoint = engine::Camera::main()->WorldToScreenPoint({0.0f, 0.0f, -2.0f});

  // The raycast finds the button there, and nothing over the board.
  const auto hits = engine::EventSystem::current()->RaycastAll(at);
  ASSERT_FALSE(hits.empty());
  // The topmost hit may be a graphic inside the button, so the search climbs from it to the object
  // that handles clicks.
  EXPECT_EQ(dynamic_cast<engine::Button*>(
                engine::FindHandlerUpwards<engine::IPointerClickHandler>(hits.front().gameObject)),
            bomb);
  EXPECT_TRUE(engine::EventSystem::current()->RaycastAll(glm::vec2(boardPoint)).empty());
  // What is hit is what is drawn: the bomb's dark body over the white tile.
  const Pixels px = Capture();
  EXPECT_LT(engine::Luminance(px.At(static_cast<int>(at.x), static_cast<int>(at.y))), 0.35f);

  engine::GameObject* inHand = game().current.get();
  engine::GameObject& marker = engine::GameObject::Create("comboMarker");
  // A press on the board empties this list, as the end of the test shows. The marker makes such a
  // press visible: it stays listed as long as the board is left alone.
  game().comboBalls.emplace_back(&marker);
  const glm::vec3 facing = engine::GameObject::Find("platform")->transform().forward();
  // The expected outcome depends on this: with no bombs in stock, the button opens the prop
  // window.
  ASSERT_EQ(game().bombNum, 0);
  engine::Input::QueuePointerDown(at);
  StepFrames(1);
  // The pointer is dragged sideways while held, which must not turn the platform. Each event gets
  // a frame of its own, so press, moves and release are handled one after the other.
  engine::Input::QueuePointerMove(at + glm::vec2(30.0f, 0.0f));
  StepFrames(1);
  engine::Input::QueuePointerMove(at + glm::vec2(45.0f, 0.0f));
  StepFrames(1);
  engine::Input::QueuePointerUp(at + glm::vec2(45.0f, 0.0f));
  StepFrames(1);

  ASSERT_EQ(opened.size(), 1u) << "the button took the click: no bombs, so the prop window opens on the bomb";
  EXPECT_EQ(opened[0], PropType::BOMB);
  EXPECT_EQ(game().current.get(), inHand) << "no launch";
  EXPECT_EQ(game().comboBalls.size(), 1u) << "no press on the board";
  EXPECT_EQ(engine::GameObject::Find("platform")->transform().forward(), facing) << "no turn";

  // The same press and release over the board launches the ball.
  if (UIManager::Instance()->propPanel) UIManager::Instance()->propPanel->SetActive(false);
  // The prop window is closed before this press, so that it cannot cover the board and take the
  // pointer itself.
  engine::Input::QueuePointerDown(glm::vec2(boardPoint));
  StepFrames(1);
  engine::Input::QueuePointerUp(glm::vec2(boardPoint));
  StepFrames(1);
  // This is the counterpart of the checks above: the ball leaves the hand and the marker is
  // cleared, which proves that those signs do react when the board is pressed.
  EXPECT_NE(game().current.get(), inHand);
  EXPECT_TRUE(game().comboBalls.empty());
  EXPECT_EQ(opened.size(), 1u);
}

}  // namespace
