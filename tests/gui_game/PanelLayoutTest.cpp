#include <algorithm>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Utf8.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/board/GameController.h"
#include "game/board/GoalController.h"
#include "game/scene/MainScene.h"
#include "tests/gui/GuiFixture.h"
#include "tests/support/ScopedLanguage.h"
#include "tools/panelshots/PanelTour.h"

namespace {

struct ScreenSize {
  int width, height;
};
struct Tour {
  ScreenSize screen;
  const char* language;  // as the system reports it
};
void PrintTo(const Tour& t, std::ostream* out) {
  *out << t.screen.width << "x" << t.screen.height << " " << t.language;
}

// How far a text runs out of its box (canvas units, 0 when it fits): laid out as it is drawn, but with
// nothing dropped, so a line the box cuts off counts too.
float Overrun(const engine::Text& text) {
  const glm::vec2 box = text.GetComponent<engine::RectTransform>()->size();
  engine::TextLayoutSettings s;
  s.font = text.resolvedFont();
  s.fontSize = text.fontSize;
  s.style = text.fontStyle;
  s.lineSpacing = text.lineSpacing;
  s.boxSize = box;
  s.wrap = text.horizontalOverflow == engine::HorizontalWrapMode::Wrap;
  s.truncate = false;
  s.bestFit = text.resizeTextForBestFit;
  s.minSize = text.resizeTextMinSize;
  s.maxSize = text.resizeTextMaxSize;
  const glm::vec2 size = engine::LayoutText(text.text, s).size;
  return std::max({0.0f, size.x - box.x, size.y - box.y});
}

struct Piece {
  std::string what;
  glm::vec4 rect;
  bool button;
};

// The shown texts and buttons under the canvas named canvasName, as screen rectangles.
std::vector<Piece> Pieces(const char* canvasName) {
  std::vector<Piece> pieces;
  auto& engine = engine::Engine::Current();
  auto add = [&](const engine::Component& c, std::string what, bool button) {
    const auto* rect = c.GetComponent<engine::RectTransform>();
    if (!rect || !c.gameObject().activeInHierarchy() || c.transform().lossyScale().x < 0.5f) return;
    if (c.gameObject().transform().root().gameObject().name() != canvasName) return;
    pieces.push_back({std::move(what), rect->ScreenRect(), button});
  };
  for (const engine::Text* text : engine.FindObjectsOfType<engine::Text>())
    if (!text->text.empty()) add(*text, fmt::format("'{0}'", text->text), false);
  for (const engine::Button* button : engine.FindObjectsOfType<engine::Button>())
    add(*button, fmt::format("the button {0}", button->gameObject().name()), true);
  return pieces;
}

bool Overlap(const glm::vec4& a, const glm::vec4& b) {
  return a.x < b.x + b.z - 1.0f && b.x < a.x + a.z - 1.0f && a.y < b.y + b.w - 1.0f && b.y < a.y + a.w - 1.0f;
}

// A panel's texts and buttons never lie over the display's (a title on the best score, a card's button on
// the prop row), and a panel's buttons never over each other (the collection's tiles).
std::vector<std::string> Overlaps(const std::string& shot) {
  std::vector<std::string> problems;
  const std::vector<Piece> panel = Pieces("PanelCanvas"), display = Pieces("HUD");
  for (std::size_t i = 0; i < panel.size(); ++i) {
    for (const Piece& under : display)
      if (Overlap(panel[i].rect, under.rect))
        problems.push_back(
            fmt::format("{0}: {1} lies over {2} of the display", shot, panel[i].what, under.what));
    for (std::size_t j = i + 1; j < panel.size(); ++j)
      if (panel[i].button && panel[j].button && Overlap(panel[i].rect, panel[j].rect))
        problems.push_back(fmt::format("{0}: {1} and {2} overlap", shot, panel[i].what, panel[j].what));
  }
  return problems;
}

bool Drawn(const engine::Component* c) {
  return c && c->enabled() && c->gameObject().activeInHierarchy();
}

// A number picture is drawn when its projector is and so is the model it paints.
bool NumberDrawn(const engine::GameObject* model) {
  if (!model) return false;
  const auto* projector = model->GetComponentInChildren<engine::Projector>(true);
  return Drawn(projector) && Drawn(model->GetComponent<engine::MeshRenderer>());
}

// The level-end panels, whose titles stand over the board with no card under them, against the board's goal
// marker on its pole: no title lies over it while it is drawn, and the goal panel shows the goal's number
// once (its model, the medal, the marker).
std::vector<std::string> GoalProblems(const std::string& shot) {
  std::vector<std::string> problems;
  if (shot != "success" && shot != "goal") return problems;
  const GameController& game = *GameController::Instance();
  if (Drawn(game.map ? game.map->GetComponent<engine::MeshRenderer>() : nullptr)) {
    const engine::Camera& camera = *engine::Camera::main();
    const glm::vec3 centre = game.map->transform().position();
    const float radius = 0.5f * game.map->transform().lossyScale().x;
    const glm::vec3 a = camera.WorldToScreenPoint(centre - camera.transform().right() * radius),
                    b = camera.WorldToScreenPoint(centre + camera.transform().right() * radius);
    const float r = 0.5f * glm::distance(a, b);
    const glm::vec3 c = camera.WorldToScreenPoint(centre);
    for (const Piece& piece : Pieces("PanelCanvas"))
      if (!piece.button && Overlap(piece.rect, {c.x - r, c.y - r, 2.0f * r, 2.0f * r}))
        problems.push_back(fmt::format("{0}: {1} lies over the board's goal marker", shot, piece.what));
  }
  if (shot == "goal") {
    const GoalController& goal = *GoalController::Instance();
    const int shown = NumberDrawn(goal.obj) + NumberDrawn(goal.map) + NumberDrawn(game.map);
    if (shown != 1) problems.push_back(fmt::format("goal: the goal's number shows {0} times", shown));
  }
  return problems;
}

bool Chinese(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// The interface of the frame the tour hands over: every shown text has its glyphs and stays in its box (and
// in English, holds no Chinese), every shown button lies on the screen, and no panel piece lies over the
// display's.
std::vector<std::string> Problems(const std::string& shot, bool english) {
  std::vector<std::string> problems;
  engine::Canvas::ForceUpdateCanvases();
  auto& engine = engine::Engine::Current();
  for (const engine::Text* text : engine.FindObjectsOfType<engine::Text>()) {
    if (text->text.empty() || !text->GetComponent<engine::RectTransform>()) continue;
    const std::string where = fmt::format("{0}: '{1}' ({2})", shot, text->text, text->gameObject().name());
    const std::u32string chars = engine::DecodeUtf8(text->text);
    for (const char32_t c : chars)
      if (c != U' ' && !text->resolvedFont()->HasCharacter(c))
        problems.push_back(fmt::format("{0} has no glyph for U+{1:04X}", where, static_cast<unsigned>(c)));
    if (english && text->gameObject().activeInHierarchy() && std::any_of(chars.begin(), chars.end(), Chinese))
      problems.push_back(fmt::format("{0} is shown untranslated", where));
    if (const float over = Overrun(*text); over > 1.0f)
      problems.push_back(fmt::format("{0} runs {1:.0f} units out of its box", where, over));
  }
  const float w = static_cast<float>(engine::Screen::width()),
              h = static_cast<float>(engine::Screen::height());
  for (const engine::Button* button : engine.FindObjectsOfType<engine::Button>()) {
    const auto* rect = button->GetComponent<engine::RectTransform>();
    if (!rect || rect->gameObject().transform().lossyScale().x < 0.5f) continue;  // not popped in yet
    const glm::vec4 r = rect->ScreenRect();
    if (r.x < -1.0f || r.y < -1.0f || r.x + r.z > w + 1.0f || r.y + r.w > h + 1.0f)
      problems.push_back(
          fmt::format("{0}: the button {1} reaches off the screen ({2:.0f}, {3:.0f}, {4:.0f} × {5:.0f})",
                      shot, button->gameObject().name(), r.x, r.y, r.z, r.w));
  }
  for (std::string& p : Overlaps(shot)) problems.push_back(std::move(p));
  for (std::string& p : GoalProblems(shot)) problems.push_back(std::move(p));
  return problems;
}

// The Main scene drawn by the real renderer, toured panel by panel as ballmerge-panelshots does.
class PanelLayout : public gui_testing::GuiFixture, public testing::WithParamInterface<Tour> {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    if (IsSkipped()) return;
    engine::Screen::SetSize(GetParam().screen.width, GetParam().screen.height);
  }
  testing_support::ScopedLanguage language_{GetParam().language};
};

TEST_P(PanelLayout, EveryPanelOpensFromItsButtonWithItsTextsInTheirBoxesAndItsButtonsOnTheScreen) {
  engine::PlayerPrefs::SetInt("goldNum", 1280);
  engine::PlayerPrefs::SetInt("freeNum", 2);
  MainScene::Build();
  const bool english = std::string_view(GetParam().language) == "English";
  std::vector<std::string> taken, problems;
  panelshots::PanelTour tour([this](int frames) { StepFrames(frames); },
                             [&](const panelshots::Shot& shot) {
                               taken.push_back(shot.name);
                               for (std::string& p : Problems(shot.name, english))
                                 problems.push_back(std::move(p));
                               return true;
                             });
  const std::vector<std::string> failures = tour.Run();
  EXPECT_TRUE(failures.empty()) << testing::PrintToString(failures);
  std::vector<std::string> all;
  for (const panelshots::Shot& shot : panelshots::PanelTour::Shots()) all.push_back(shot.name);
  EXPECT_EQ(taken, all);
  EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
}

INSTANTIATE_TEST_SUITE_P(PhoneAndDesktopInBothLanguages, PanelLayout,
                         testing::Values(Tour{{720, 1280}, "Chinese"}, Tour{{1280, 720}, "Chinese"},
                                         Tour{{720, 1280}, "English"}, Tour{{1280, 720}, "English"}),
                         [](const testing::TestParamInfo<Tour>& info) {
                           return fmt::format("{0}x{1}{2}", info.param.screen.width, info.param.screen.height,
                                              info.param.language);
                         });

}  // namespace
