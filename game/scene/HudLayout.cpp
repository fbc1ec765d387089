#include "game/scene/HudLayout.h"

#include <array>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/render/ProceduralArt.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenFit.h"
#include "game/scene/GameArt.h"
#include "game/scene/GameStyle.h"
#include "game/screens/GameWindow.h"
#include "game/screens/Translation.h"
#include "game/screens/UIManager.h"

namespace HudLayout {
namespace {

using engine::GameObject;
using engine::Transform;
namespace Art = engine::ProceduralArt;
namespace S = GameStyle;

constexpr glm::vec2 kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f}, kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f},
    kRight{1.0f, 0.5f}, kCentre{0.5f, 0.5f};
constexpr float kMargin = 24.0f;

// A number that grows past its box shrinks to fit it, down to minSize. Its digits may wrap but never be
// cut: a truncated layout would seem to fit at full size with its last digits dropped onto a hidden line.
void fitWidth(engine::Text& label, int minSize) {
  label.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
  label.verticalOverflow = engine::VerticalWrapMode::Overflow;
  label.resizeTextForBestFit = true;
  label.resizeTextMinSize = minSize;
  label.resizeTextMaxSize = label.fontSize;
}

// Gold at the top left: a pill with the coin standing out of its left end.
void buildGold(Transform& root, GameWindow& window) {
  GameObject& pill =
      S::Node("GoldPill", &root, {190.0f, 64.0f}, {kMargin + 26.0f, -kMargin - 8.0f}, kTopLeft);
  S::Tile(pill, S::kTile, 32.0f, {0.0f, -4.0f});
  window.gold = &S::Label(&pill.transform(), "gold", "0", 38, S::kInk, {128.0f, 60.0f}, {22.0f, 0.0f},
                          engine::TextAnchor::MiddleCenter, true);
  fitWidth(*window.gold, 22);
  GameObject& coin = S::Node("goldIcon", &pill.transform(), {80.0f, 80.0f}, {-4.0f, 0.0f}, {0.0f, 0.5f});
  coin.GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0.5f});
  S::Icon(coin, GameArt::IconSprite("coin")).raycastTarget = false;
  window.goldIcon = &coin;
}

// The current score large at the top centre, between the gold and the settings; the best one in a pill
// under it on a phone, under the gold in a desktop window.
void buildScores(Transform& root, GameWindow& window, HudOrientation& orientation) {
  constexpr glm::vec2 size{214.0f, 54.0f};
  GameObject& best = S::Node("BestPill", &root, size, {0.0f, -kMargin - 104.0f}, kTop);
  orientation.items.push_back({best.GetComponent<engine::RectTransform>(),
                               {kTop, {0.0f, -kMargin - 104.0f}, size},
                               {kTopLeft, {kMargin + 26.0f, -kMargin - 92.0f}, size}});
  S::Tile(best, S::kTile, 27.0f, {0.0f, -4.0f});
  S::Label(&best.transform(), "bestCaption", "最高", 26, S::kSoftInk, {80.0f, 54.0f}, {-56.0f, 0.0f});
  window.bestScore = &S::Label(&best.transform(), "bestScore", "0", 32, S::kInk, {124.0f, 50.0f},
                               {36.0f, 0.0f}, engine::TextAnchor::MiddleCenter, true);
  fitWidth(*window.bestScore, 18);
  // Narrow enough to clear the gold pill and the settings on a phone; long scores shrink to fit.
  window.currScore = &S::Number(&root, "currScore", 88, {250.0f, 100.0f}, {0.0f, -kMargin + 2.0f},
                                engine::TextAnchor::MiddleCenter, kTop);
  fitWidth(*window.currScore, 40);
}

// Settings at the top right, the shape collection under it.
void buildCorners(Transform& root, GameWindow& window) {
  window.settingBtn = &S::RoundIconButton(&root, "settingBtn", GameArt::IconSprite("gear"), S::kBlue, 84.0f,
                                          {-kMargin, -kMargin}, kTopRight);
  window.legoBtn = &S::RoundIconButton(&root, "legoBtn", GameArt::IconSprite("shape_brick"), S::kTile, 84.0f,
                                       {-kMargin, -kMargin - 104.0f}, kTopRight);
}

struct PropSlot {
  const char* name;
  const char* icon;
  const char* caption;
};
constexpr std::array<PropSlot, 4> kProps = {{
    {"free", "universal", "万能"},
    {"magnet", "magnet", "吸铁石"},
    {"vibrate", "shake", "震动"},
    {"bomb", "bomb", "炸弹"},
}};

// A badge disc at the top right corner of a tile.
engine::Image& badge(Transform& tile, const std::string& name, const engine::Color& color, const char* text) {
  GameObject& disc = S::Node(name, &tile, {50.0f, 50.0f}, {12.0f, 12.0f}, kTopRight);
  engine::Image& image = S::RoundedImage(disc, color, 25.0f);
  image.raycastTarget = false;
  S::Label(&disc.transform(), "Text", text, 30, engine::Colors::white, {50.0f, 50.0f}, {0.0f, 1.0f},
           engine::TextAnchor::MiddleCenter, true);
  return image;
}

constexpr glm::vec2 kTileSize{136.0f, 156.0f};
constexpr float kRowSpacing = 158.0f, kColumnSpacing = 176.0f;

// The four props: a tile with the icon button, the caption, and the badge; in a row along the bottom of a
// portrait screen, in a column at the right edge of a landscape one.
void buildProps(Transform& root, GameWindow& window, HudOrientation& orientation) {
  GameObject& row =
      S::Node("PropRow", &root, {4 * kRowSpacing, kTileSize.y}, {0.0f, kMargin + 20.0f}, kBottom);
  orientation.items.push_back({row.GetComponent<engine::RectTransform>(),
                               {kBottom, {0.0f, kMargin + 20.0f}, {4 * kRowSpacing, kTileSize.y}},
                               {kRight, {-kMargin - 6.0f, -70.0f}, {kTileSize.x, 4 * kColumnSpacing}}});
  for (std::size_t i = 0; i < kProps.size(); ++i) {
    const PropSlot& p = kProps[i];
    const float k = static_cast<float>(i) - 1.5f;
    GameObject& tile =
        S::Node(std::string(p.name) + "Slot", &row.transform(), kTileSize, {k * kRowSpacing, 0.0f});
    orientation.items.push_back({tile.GetComponent<engine::RectTransform>(),
                                 {kCentre, {k * kRowSpacing, 0.0f}, kTileSize},
                                 {kCentre, {0.0f, -k * kColumnSpacing}, kTileSize}});
    S::Tile(tile, S::kTile, 30.0f);
    // The button covers the tile above its caption; its own image is the icon.
    GameObject& button = S::Stretched(std::string(p.name) + "Btn", &tile.transform());
    auto* rect = button.GetComponent<engine::RectTransform>();
    rect->SetOffsetMin({14.0f, 44.0f});
    rect->SetOffsetMax({-14.0f, -8.0f});
    S::Icon(button, GameArt::IconSprite(p.icon));
    auto& b = button.AddComponent<engine::Button>();
    S::Label(&tile.transform(), "caption", p.caption, 26, S::kInk, {kTileSize.x, 40.0f},
             {0.0f, -kTileSize.y * 0.5f + 26.0f}, engine::TextAnchor::MiddleCenter, true);
    engine::Image& count = badge(tile.transform(), std::string(p.name) + "Num", S::kBadge, "0");
    engine::Image& more = badge(tile.transform(), std::string(p.name) + "More", S::kAccent, "+");
    window.getMoreMarks[i] = &more.gameObject();
    switch (i) {
      case 0:
        window.freeBtn = &b;
        window.freeNum = &count;
        break;
      case 1:
        window.magnetBtn = &b;
        window.magnetNum = &count;
        break;
      case 2:
        window.vibrateBtn = &b;
        window.vibrateNum = &count;
        break;
      default:
        window.bombBtn = &b;
        window.bombNum = &count;
        break;
    }
  }
}

// The tip over the prop row (at the bottom of a landscape screen): the prop's icon, its name, the cancel.
void buildTips(Transform& root, GameWindow& window, HudOrientation& orientation) {
  GameObject& tips = S::Stretched("tips", &root);
  constexpr glm::vec2 size{520.0f, 112.0f};
  GameObject& anim = S::Node("tipAnim", &tips.transform(), size, {0.0f, kMargin + 210.0f}, kBottom);
  orientation.items.push_back({anim.GetComponent<engine::RectTransform>(),
                               {kBottom, {0.0f, kMargin + 210.0f}, size},
                               {kBottom, {0.0f, kMargin + 20.0f}, size}});
  S::Tile(anim, S::kPanel, 30.0f);
  GameObject& icon = S::Node("tipsIcon", &anim.transform(), {84.0f, 84.0f}, {18.0f, 0.0f}, {0.0f, 0.5f});
  window.tipsIcon = &S::Icon(icon, nullptr);
  window.tipsIcon->raycastTarget = false;
  window.tipsText = &S::Label(&anim.transform(), "tipsText", "", 36, S::kInk, {220.0f, 90.0f}, {-40.0f, 0.0f},
                              engine::TextAnchor::MiddleCenter, true);
  window.tipsBtn =
      &S::TextButton(&anim.transform(), "tipsBtn", "取消", S::kPrimary, {150.0f, 68.0f}, {170.0f, 0.0f});
  anim.transform().SetLocalScale(glm::vec3(0.0f));
  window.tips = &tips;
  window.tipAnim = &anim;
  tips.SetActive(false);
}

std::vector<engine::SpritePtr> comboPictures() {
  std::vector<engine::SpritePtr> pictures;
  for (int n = 0; n <= 9; ++n)
    pictures.push_back(engine::Sprite::Create(
        Art::TextPicture("×" + std::to_string(n), 200, 150, engine::Colors::white, S::kOutline, 7.0f)));
  return pictures;
}

// The combo banner below the middle of the screen, over the near part of the board that the pile leaves free:
// "连击" and the number picture on a warm ribbon.
void buildCombo(Transform& root, UIManager& ui) {
  GameObject& combo = S::Node("combo", &root, {360.0f, 116.0f}, {0.0f, -170.0f});
  S::Tile(combo, S::kPrimary, 58.0f);
  S::Number(&combo.transform(), "caption", 54, {170.0f, 116.0f}, {-78.0f, 2.0f}).text =
      Translation::Translate("连击");
  GameObject& number = S::Node("comboNum", &combo.transform(), {150.0f, 112.0f}, {92.0f, 4.0f});
  S::Icon(number, nullptr);
  for (auto* image : combo.GetComponentsInChildren<engine::Image>(true)) image->raycastTarget = false;
  combo.SetActive(false);
  ui.Images = comboPictures();
  ui.combo = &combo;
  ui.comboNum = &number;
}

}  // namespace

void HudOrientation::LateUpdate() {
  if (!applied_ || landscape_ != (engine::Screen::width() > engine::Screen::height())) Apply();
}

void HudOrientation::Apply() {
  applied_ = true;
  landscape_ = engine::Screen::width() > engine::Screen::height();
  for (const Item& item : items) {
    if (!item.rect) continue;
    const Place& p = landscape_ ? item.landscape : item.portrait;
    item.rect->SetAnchors(p.anchor, p.anchor);
    item.rect->SetPivot(p.anchor);
    item.rect->SetSizeDelta(p.size);
    item.rect->SetAnchoredPosition(p.position);
  }
}

Built Build() {
  S::EnsureEventSystem();
  GameObject& root = S::CanvasRoot("HUD", nullptr, engine::RenderMode::ScreenSpaceOverlay, kSortingOrder);
  root.AddComponent<engine::panel::ScreenFit>(S::kPortraitFrom);
  GameWindow* window = engine::FindObjectOfType<GameWindow>();
  if (!window) window = &root.AddComponent<GameWindow>();
  UIManager* ui = UIManager::Instance();
  auto& orientation = root.AddComponent<HudOrientation>();
  buildGold(root.transform(), *window);
  buildScores(root.transform(), *window, orientation);
  buildCorners(root.transform(), *window);
  buildProps(root.transform(), *window, orientation);
  buildTips(root.transform(), *window, orientation);
  if (ui) buildCombo(root.transform(), *ui);
  orientation.Apply();
  return {window, ui};
}

}  // namespace HudLayout
