#include "game/scene/PlayScene.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Meshes.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "game/board/Ball.h"
#include "game/board/BoardLayers.h"
#include "game/board/DeadLineTrigger.h"
#include "game/board/GameController.h"
#include "game/board/GoalController.h"
#include "game/board/LineController.h"
#include "game/board/MixManager.h"
#include "game/scene/BallLook.h"
#include "game/scene/BallTemplates.h"
#include "game/scene/BoardLayout.h"
#include "game/scene/GameArt.h"
#include "game/scene/GameStyle.h"
#include "game/screens/GameWindow.h"
#include "game/screens/GoalPanel.h"
#include "game/screens/LegoWindow.h"
#include "game/screens/PanelKit.h"
#include "game/screens/PropWindow.h"
#include "game/screens/SettingWindow.h"
#include "game/screens/SuccessWindow.h"
#include "game/screens/Translation.h"
#include "game/screens/UIManager.h"

namespace PlayScene {
namespace {

using engine::GameObject;

// The models float far above the board, where only the mix camera looks.
constexpr glm::vec3 kModelStage{0.0f, 100.0f, 0.0f};
constexpr float kMixFieldOfView = 40.0f, kMixDistance = 7.0f;

// Where the level-end models show, in panel-canvas units from the screen's centre: between the panel's
// title and its card (see successPanel and goalPanel).
constexpr float kTitleY = 350.0f;
constexpr float kSuccessModelY = 145.0f, kSuccessModelSize = 250.0f;
constexpr glm::vec2 kSuccessCard{600.0f, 400.0f};
constexpr float kSuccessCardY = -215.0f;
constexpr float kGoalModelY = 185.0f, kGoalModelSize = 220.0f;
constexpr glm::vec2 kGoalCard{600.0f, 260.0f};
constexpr float kGoalCardY = -250.0f;

GameObject& child(const char* name, engine::Transform* parent, glm::vec3 localPosition = glm::vec3(0.0f)) {
  GameObject& o = GameObject::Create(name);
  if (parent) o.transform().SetParent(parent, false);
  o.transform().SetLocalPosition(localPosition);
  return o;
}

void setLayerDeep(engine::Transform& t, int layer) {
  t.gameObject().SetLayer(layer);
  for (int i = 0; i < t.childCount(); ++i) setLayerDeep(*t.GetChild(i), layer);
}

// Keeps the models where the panels leave room for them: a place on the panel canvas becomes a height and
// a size in front of the mix camera. The canvas matches the screen's width on a portrait screen and its
// height on a landscape one, so its height in units depends on the screen's shape.
class ModelFraming : public engine::Component {
 public:
  struct Item {
    engine::Transform* transform;
    float canvasY, canvasSize;
  };
  std::vector<Item> items;

  void LateUpdate() override {
    const float w = static_cast<float>(std::max(engine::Screen::width(), 1)),
                h = static_cast<float>(std::max(engine::Screen::height(), 1));
    const glm::vec2 reference = PanelKit::kReferenceResolution;
    const float canvasHalfHeight = 0.5f * (w > h ? reference.y : h * reference.x / w);
    const float stageHalfHeight = kMixDistance * std::tan(glm::radians(kMixFieldOfView * 0.5f));
    const float unit = stageHalfHeight / canvasHalfHeight;
    for (const Item& item : items) {
      item.transform->SetLocalPosition({0.0f, item.canvasY * unit, 0.0f});
      item.transform->SetLocalScale(glm::vec3(item.canvasSize * unit));
    }
  }
};

// A model's number projector: like a ball's on the board, but facing the mix camera, so the number reads
// upright on the side that camera sees however the model turns.
class FacesMixCamera : public engine::Component {
 public:
  const engine::Camera* camera = nullptr;

  void LateUpdate() override {
    const engine::Transform* model = transform().parent();
    if (!camera || !model) return;
    const glm::vec3 centre = model->position();
    const glm::vec3 towards = centre - camera->transform().position();
    if (glm::dot(towards, towards) < 1e-8f) return;
    const glm::vec3 look = glm::normalize(towards);
    const glm::vec3 s = glm::abs(model->lossyScale());
    const float diameter = std::max({s.x, s.y, s.z});
    transform().SetPosition(centre - look * diameter);
    // The engine's forward is +z; glm's look-at quaternion looks down -z.
    transform().SetRotation(glm::quatLookAtLH(look, camera->transform().up()));
    // The picture two thirds of the model high, as on a ball.
    if (auto* projector = GetComponent<engine::Projector>()) projector->orthographicSize = diameter / 3.0f;
  }
};

// The level-end panels show the goal themselves, with their titles where the board's goal marker stands on
// its pole: the marker makes way while either panel shows.
class MarkerMakesWay : public engine::Component {
 public:
  engine::Ref<engine::GameObject> marker;
  std::vector<engine::Ref<engine::GameObject>> panels;

  void LateUpdate() override {
    if (!marker) return;
    const bool panelShown =
        std::any_of(panels.begin(), panels.end(), [](const auto& p) { return p && p->activeInHierarchy(); });
    for (engine::Renderer* r : marker->GetComponentsInChildren<engine::Renderer>(true))
      r->SetEnabled(!panelShown);
    for (engine::Projector* p : marker->GetComponentsInChildren<engine::Projector>(true))
      p->SetEnabled(!panelShown);
  }
};

// A panel title in white over the board and the sky, outlined like the display's numbers so it reads over
// whatever lies behind it.
void outlineTitle(engine::Text& title) {
  auto& outline = title.gameObject().AddComponent<engine::Outline>();
  outline.effectColor = GameStyle::kOutline;
  outline.effectDistance = {3.0f, -3.0f};
}

// A shape's ball as a model: no contact rules, no physics moving it, its number facing the mix camera.
GameObject& shapeModel(int shapeId, engine::Transform& parent, const engine::Camera& mix) {
  GameObject& model =
      engine::Instantiate(engine::TemplateRegistry::Find(BallTemplates::ShapeTemplateName(shapeId)), &parent);
  if (Ball* ball = model.GetComponent<Ball>()) {
    if (GameObject* pro = ball->pro) {
      if (auto* look = pro->GetComponent<BallLook>()) engine::DestroyImmediate(*look);
      pro->AddComponent<FacesMixCamera>().camera = &mix;
    }
    engine::DestroyImmediate(*ball);
  }
  if (auto* body = model.GetComponent<engine::Rigidbody>()) {
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
  }
  model.transform().SetLocalPosition(glm::vec3(0.0f));
  model.transform().SetLocalScale(glm::vec3(1.0f));
  setLayerDeep(model.transform(), BoardLayers::kGoal);
  model.SetActive(false);
  return model;
}

GameObject& successPanel() {
  GameObject& root = PanelKit::WindowRoot("SuccessPanel", false, 0.25f);
  // The two turning layers make a glow round the model, a little larger than it.
  constexpr glm::vec2 glow{kSuccessModelSize + 50.0f, kSuccessModelSize + 50.0f};
  GameObject& rays = PanelKit::Node("Rays", &root.transform(), glow, {0.0f, kSuccessModelY});
  GameObject& bg1 = PanelKit::Node("bg1", &rays.transform(), glow);
  PanelKit::RoundedImage(bg1, {1.0f, 0.92f, 0.55f, 0.22f}, 48.0f).raycastTarget = false;
  GameObject& bg2 = PanelKit::Node("bg2", &rays.transform(), glow);
  PanelKit::RoundedImage(bg2, {1.0f, 1.0f, 1.0f, 0.16f}, 48.0f).raycastTarget = false;
  outlineTitle(PanelKit::Label(&root.transform(), "Title", "目标达成！", 64, engine::Colors::white,
                               {600.0f, 100.0f}, {0.0f, kTitleY}, true));
  // Tall enough for the reward, the coin and both buttons; its bottom stays above the prop row.
  GameObject& card = PanelKit::Card("Card", &root.transform(), kSuccessCard, {0.0f, kSuccessCardY});
  PanelKit::Label(&card.transform(), "Reward", "过关奖励", 36, PanelKit::kTitle, {520.0f, 60.0f},
                  {0.0f, 135.0f}, true);
  PanelKit::ArtIcon(&card.transform(), "Coin", "coin", {72.0f, 72.0f}, {-70.0f, 52.0f});
  engine::Text& amount = PanelKit::Label(&card.transform(), "Amount", "+50", 44, PanelKit::kPrimary,
                                         {160.0f, 72.0f}, {40.0f, 52.0f}, true);
  engine::Button& video =
      PanelKit::PanelButton(&card.transform(), "videoBtn", "三倍领取", PanelKit::ButtonKind::Primary,
                            {420.0f, 88.0f}, {0.0f, -45.0f});
  engine::Button& free =
      PanelKit::PanelButton(&card.transform(), "freeBtn", "直接领取", PanelKit::ButtonKind::Secondary,
                            {260.0f, 64.0f}, {0.0f, -138.0f});
  auto& window = root.AddComponent<SuccessWindow>();
  window.freeBtn = &free;
  window.videoBtn = &video;
  window.bg1 = &bg1;
  window.bg2 = &bg2;
  amount.text = fmt::format("+{0}", window.baseGold);
  root.SetActive(false);
  return root;
}

GameObject& goalPanel(GameObject& marker) {
  GameObject& root = PanelKit::WindowRoot("GoalPanel", false, 0.25f);
  outlineTitle(PanelKit::Label(&root.transform(), "Title", "下一个目标", 60, engine::Colors::white,
                               {600.0f, 100.0f}, {0.0f, kTitleY}, true));
  GameObject& card = PanelKit::Card("Card", &root.transform(), kGoalCard, {0.0f, kGoalCardY});
  PanelKit::Label(&card.transform(), "Hint", "合成出这个数字即可过关", 32, PanelKit::kBody, {540.0f, 60.0f},
                  {0.0f, 60.0f});
  engine::Button& go = PanelKit::PanelButton(&card.transform(), "closeBtn", "继续游戏",
                                             PanelKit::ButtonKind::Primary, {420.0f, 88.0f}, {0.0f, -45.0f});
  root.AddComponent<GoalPanel>().closeBtn = &go;
  auto& holder = root.AddComponent<GoalWindow>();
  holder.obj = &marker;
  holder.pos = marker.transform().position();
  root.SetActive(false);
  return root;
}

// A switch row: its label, and a button whose two children say on and off.
engine::Button& switchRow(engine::Transform& card, const char* label, const char* key, float y) {
  PanelKit::Label(&card, std::string(key) + "Label", label, 34, PanelKit::kTitle, {260.0f, 64.0f},
                  {-110.0f, y});
  GameObject& holder = PanelKit::Node(std::string(key) + "Btn", &card, {150.0f, 64.0f}, {150.0f, y});
  engine::Graphic& target = PanelKit::RoundedImage(holder, PanelKit::kSecondary, 32.0f);
  GameObject& on = PanelKit::Stretched("on", &holder.transform());
  PanelKit::RoundedImage(on, engine::ColorFromHex(0x4CC38A), 32.0f).raycastTarget = false;
  PanelKit::Label(&on.transform(), "Text", "开", 30, engine::Colors::white, {150.0f, 64.0f}, {}, true);
  GameObject& off = PanelKit::Stretched("off", &holder.transform());
  PanelKit::Label(&off.transform(), "Text", "关", 30, PanelKit::kSecondaryText, {150.0f, 64.0f}, {}, true);
  on.SetActive(false);
  off.SetActive(false);
  auto& button = holder.AddComponent<engine::Button>();
  button.SetTargetGraphic(&target);
  auto& state = holder.AddComponent<SwitchState>();
  state.onObj = &on;
  state.offObj = &off;
  state.name = key;
  return button;
}

// The skeleton the pop-up windows share: a dimmed root over the board, the card that pops in, the title
// across the card's top and the close × in its top right corner. Each window adds its content on the card
// and then closes the skeleton.
struct PopUp {
  GameObject& root;
  GameObject& card;
  engine::Text& title;
  engine::Button& closeBtn;
};

PopUp popUp(std::string name, std::string cardName, glm::vec2 cardSize, std::string title) {
  GameObject& root = PanelKit::WindowRoot(std::move(name));
  GameObject& card = PanelKit::Card(std::move(cardName), &root.transform(), cardSize);
  const glm::vec2 corner = cardSize * 0.5f;
  engine::Text& heading = PanelKit::Label(&card.transform(), "Title", std::move(title), 44, PanelKit::kTitle,
                                          {400.0f, 70.0f}, {0.0f, corner.y - 60.0f}, true);
  engine::Button& close = PanelKit::PanelButton(
      &card.transform(), "closeBtn", "×", PanelKit::ButtonKind::Secondary, {64.0f, 64.0f}, corner - 50.0f);
  return {root, card, heading, close};
}

// Hidden until its button opens it, the card at nothing to pop in from.
GameObject& closed(const PopUp& window) {
  window.card.transform().SetLocalScale(glm::vec3(0.0f));
  window.root.SetActive(false);
  return window.root;
}

GameObject& settingWindow() {
  const PopUp skeleton = popUp("SettingPanel", "mAnim", {560.0f, 640.0f}, "设置");
  engine::Transform& c = skeleton.card.transform();
  auto& window = skeleton.root.AddComponent<SettingWindow>();
  window.mAnim = &skeleton.card;
  window.closeBtn = &skeleton.closeBtn;
  window.bgmBtn = &switchRow(c, "音乐", "bgmOff", 160.0f);
  window.soundBtn = &switchRow(c, "音效", "soundOff", 70.0f);
  window.vibrateBtn = &switchRow(c, "振动", "vibrateOff", -20.0f);
  window.resetBtn = &PanelKit::PanelButton(&c, "resetBtn", "清空棋盘", PanelKit::ButtonKind::Secondary,
                                           {300.0f, 72.0f}, {0.0f, -120.0f});
  window.continueBtn = &PanelKit::PanelButton(&c, "continueBtn", "继续游戏", PanelKit::ButtonKind::Primary,
                                              {400.0f, 88.0f}, {0.0f, -230.0f});
  return closed(skeleton);
}

GameObject& propWindow() {
  const PopUp skeleton = popUp("PropPanel", "mAnim", {560.0f, 620.0f}, "万能球");
  engine::Transform& c = skeleton.card.transform();
  auto& window = skeleton.root.AddComponent<PropWindow>();
  window.mAnim = &skeleton.card;
  window.title = &skeleton.title;
  window.closeBtn = &skeleton.closeBtn;
  window.freeProp = GameArt::IconSprite("universal");
  window.magnetProp = GameArt::IconSprite("magnet");
  window.vibrateProp = GameArt::IconSprite("shake");
  window.bombProp = GameArt::IconSprite("bomb");
  window.photo = &PanelKit::ArtIcon(&c, "photo", "universal", {200.0f, 200.0f}, {0.0f, 90.0f});
  window.currSprite = window.photo->sprite;
  window.videoGetBtn = &PanelKit::PanelButton(&c, "videoGetBtn", "免费领取", PanelKit::ButtonKind::Primary,
                                              {400.0f, 88.0f}, {0.0f, -90.0f});
  window.coinGetBtn = &PanelKit::PanelButton(
      &c, "coinGetBtn", Translation::TranslateFormat("{0} 金币购买", PropWindow::kPrice),
      PanelKit::ButtonKind::Secondary, {400.0f, 76.0f}, {0.0f, -200.0f});
  return closed(skeleton);
}

// One collection item: the shape's icon on a tile, a lock over it, a ring when selected.
engine::Template legoItem() {
  return {"LegoItem", [](engine::Transform* parent) -> GameObject& {
            GameObject& item = PanelKit::Node("LegoItem", parent, {140.0f, 140.0f});
            engine::Graphic& tile = PanelKit::RoundedImage(item, PanelKit::kSecondary, 24.0f);
            GameObject& ring = PanelKit::Stretched("selected", &item.transform());
            auto& ringImage = PanelKit::RoundedImage(ring, PanelKit::kPrimary, 24.0f);
            ringImage.raycastTarget = false;
            GameObject& inner = PanelKit::Node("inner", &item.transform(), {124.0f, 124.0f});
            PanelKit::RoundedImage(inner, PanelKit::kSecondary, 20.0f).raycastTarget = false;
            engine::Image& icon =
                PanelKit::ArtIcon(&item.transform(), "unLock", "shape_sphere", {100.0f, 100.0f});
            GameObject& lock = PanelKit::Stretched("locked", &item.transform());
            auto& lockImage = PanelKit::RoundedImage(lock, {0.18f, 0.21f, 0.31f, 0.82f}, 24.0f);
            lockImage.raycastTarget = false;
            // Large enough to read at the landscape canvas's scale (a little over half a pixel per unit).
            PanelKit::Label(&lock.transform(), "Text", "未解锁", 36, engine::Colors::white, {130.0f, 56.0f},
                            {}, true);
            ring.SetActive(false);
            icon.gameObject().SetActive(false);
            lock.SetActive(false);
            auto& button = item.AddComponent<engine::Button>();
            button.SetTargetGraphic(&tile);
            auto& lego = item.AddComponent<Lego>();
            lego.locked = &lockImage;
            lego.unLock = &icon;
            lego.selected = &ringImage;
            lego.prop = &button;
            return item;
          }};
}

GameObject& legoWindow() {
  const PopUp skeleton = popUp("LegoPanel", "mAnimRoot", {600.0f, 700.0f}, "形状收藏");
  engine::Transform& c = skeleton.card.transform();
  auto& window = skeleton.root.AddComponent<LegoWindow>();
  window.mAnimRoot = &skeleton.card;
  window.closeBtn = &skeleton.closeBtn;
  GameObject& content = PanelKit::Node("content", &c, {540.0f, 320.0f}, {0.0f, 70.0f});
  window.content = &content.transform();
  window.prop = legoItem();
  window.unlockBtn = &PanelKit::PanelButton(
      &c, "unlockBtn", Translation::TranslateFormat("{0} 金币解锁", LegoWindow::kUnlockPrice),
      PanelKit::ButtonKind::Primary, {420.0f, 88.0f}, {0.0f, -180.0f});
  window.addGoldBtn = &PanelKit::PanelButton(
      &c, "addGoldBtn", "免费金币 +100", PanelKit::ButtonKind::Secondary, {320.0f, 72.0f}, {0.0f, -285.0f});
  return closed(skeleton);
}

// Lays the collection's items out in rows of three once they exist, each row centred (five shapes make a
// row of three over a row of two), the rows centred in the content.
class LegoGrid : public engine::Component {
 public:
  static constexpr std::size_t kColumns = 3;
  static constexpr float kColumnSpacing = 160.0f, kRowSpacing = 160.0f;

  void LateUpdate() override {
    auto* window = gameObject().GetComponent<LegoWindow>();
    if (!window || !window->content) return;
    const std::size_t count = window->legos.size();
    const std::size_t rows = (count + kColumns - 1) / kColumns;
    for (std::size_t i = 0; i < count; ++i) {
      auto* rect = window->legos[i]->gameObject().GetComponent<engine::RectTransform>();
      if (!rect) continue;
      const std::size_t row = i / kColumns, inRow = std::min(kColumns, count - row * kColumns);
      const float col = static_cast<float>(i % kColumns) - 0.5f * static_cast<float>(inRow - 1);
      const float up = 0.5f * static_cast<float>(rows - 1) - static_cast<float>(row);
      rect->SetAnchoredPosition({kColumnSpacing * col, kRowSpacing * up});
    }
  }
};

// The display and the board meet here: the prop buttons reach the props and the prop window, the panels
// open from the display's buttons.
void wireDisplay(GameObject& settings, GameObject& props, GameObject& legos) {
  GameController* game = GameController::Instance();
  if (UIManager* ui = UIManager::Instance()) {
    ui->settingPanel = &settings;
    ui->propPanel = &props;
    ui->legoPanel = &legos;
    ui->legoWindowShown.Add([] { LegoWindow::Instance()->showAnim(); });
    ui->settingWindowShown.Add([] { SettingWindow::Instance()->showAnim(); });
    ui->propWindowShown.Add([](PropType type) {
      PropWindow* window = PropWindow::Instance();
      window->renderProps(type);
      window->showAnim();
    });
  }
  GameWindow* hud = GameWindow::TryInstance();
  if (!hud || !game) return;
  hud->props.use = {[game] { return game->generateFreeBall(); },
                    [game] { return game->generateMagnetBall(); },
                    [game] {
                      game->shakeAllBalls();
                      return true;
                    },
                    [game] { return game->generateBombBall(); }};
  hud->props.reduceBall = [game] { return game->reduceBall(); };
  hud->props.currType = [] { return PropWindow::Instance()->currType; };
  hud->props.reducePropNum = [] { PropWindow::Instance()->reducePropNum(); };
  game->propRefund.Add([game](PropType type) { game->changePropNum(type, +1); });
  game->clickBlockChanged.Add([](bool blocked) {
    if (GameWindow::IsInstantiated()) GameWindow::Instance()->clickBlocked = blocked;
  });
  game->keptSpecialBack.Add([hud](PropType type) {
    hud->renderTips(hud->propIcon(type), Translation::Translate(PropWindow::tipText(type)));
  });
}

}  // namespace

void BuildAiming(engine::Transform& birth) {
  GameObject& guide = GameObject::Create("line");
  guide.transform().SetPosition(birth.position());
  auto& line = guide.AddComponent<engine::LineRenderer>();
  auto material = std::make_shared<engine::Material>("Lines/Default");
  material->SetMainTexture(engine::ProceduralArt::GuideLine());
  line.SetSharedMaterial(material);
  line.useWorldSpace = false;
  line.textureMode = engine::LineTextureMode::Tile;
  line.startWidth = line.endWidth = 0.28f;
  line.SetPositions({glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -birth.position().z)});
  line.SetEnabled(false);
  auto& controller = guide.AddComponent<LineController>();
  controller.lineRenderer = &line;
  controller.parenet = &birth;

  // The danger line: across the near side of the board, in front of the launch point.
  GameObject& dead = GameObject::Create("DeadLine");
  dead.SetLayer(LineController::kIgnoreRaycastLayer);  // the guide looks through it
  dead.transform().SetPosition({0.0f, 0.6f, birth.position().z + 2.0f});
  auto& box = dead.AddComponent<engine::BoxCollider>();
  box.SetSize({2.0f * BoardLayout::kRimInnerRadius, 1.2f, 0.4f});
  box.SetIsTrigger(true);
  auto& trigger = dead.AddComponent<DeadLineTrigger>();
  trigger.m_MagneticLayers = 1 << BoardLayers::kBall;
  trigger.m_Radius = 1.5f;
}

void BuildGoals(GameController& game) {
  // The main camera leaves the models to the mix camera.
  if (GameObject* main = GameObject::Find("Main Camera"))
    if (auto* camera = main->GetComponent<engine::Camera>())
      camera->cullingMask &= ~(1 << BoardLayers::kGoal);

  GameObject& stage = child("ModelStage", nullptr, kModelStage);
  GameObject& mixObject = child("mix", &stage.transform(), {0.0f, 0.0f, -kMixDistance});
  auto& mix = mixObject.AddComponent<engine::Camera>();
  mix.depth = 1.0f;
  mix.clearFlags = engine::CameraClearFlags::Depth;
  mix.cullingMask = 1 << BoardLayers::kGoal;
  mix.fieldOfView = kMixFieldOfView;
  mixObject.SetActive(false);

  GameObject& successObj = child("successObj", &stage.transform());
  GameObject& goalObj = child("goalObj", &stage.transform());
  GameObject& plat = child("plat", &goalObj.transform());
  GameObject& map = child("goalMap", &goalObj.transform());
  // The goal controller paints this medal with the goal too, but the panel shows the goal once, on the
  // turning model: drawn, the medal made a second number under it (and the board's marker a third).
  map.AddComponent<engine::MeshFilter>().SetSharedMesh(engine::Meshes::RoundedCylinder(0.5f, 0.16f, 0.06f));
  map.AddComponent<engine::MeshRenderer>().SetEnabled(false);
  GameObject& num = child("num", &map.transform(), {0.0f, 0.0f, -1.0f});
  auto& projector = num.AddComponent<engine::Projector>();
  projector.orthographic = true;
  projector.nearClipPlane = 0.01f;
  projector.farClipPlane = 3.0f;
  projector.paintOwnTreeOnly = true;
  projector.SetEnabled(false);
  setLayerDeep(goalObj.transform(), BoardLayers::kGoal);
  // The sizes are the models' diameters: a ball's mesh is one unit across at scale 1.
  auto& framing = stage.AddComponent<ModelFraming>();
  framing.items = {{&successObj.transform(), kSuccessModelY, kSuccessModelSize},
                   {&plat.transform(), kGoalModelY, kGoalModelSize}};
  framing.LateUpdate();

  auto& goal = GameObject::Create("GoalController").AddComponent<GoalController>();
  auto& success = GameObject::Create("SuccessController").AddComponent<SuccessController>();
  goal.map = &map;
  goal.plat = &plat;
  for (int s = 0; s < BallTemplates::kShapeCount; ++s) {
    success.sucPrbs.push_back(&shapeModel(s, successObj.transform(), mix));
    goal.goalPrbs.push_back(&shapeModel(s, plat.transform(), mix));
  }
  successObj.SetActive(false);
  goalObj.SetActive(false);

  auto& mixer = GameObject::Create("MixManager").AddComponent<MixManager>();
  mixer.mix = &mix;
  mixer.goalObj = &goalObj;
  mixer.successObj = &successObj;
  PanelKit::BuildScope building;
  mixer.successPanel = &successPanel();
  mixer.goalPanel = &goalPanel(map);
  auto& makesWay = stage.AddComponent<MarkerMakesWay>();
  makesWay.marker = game.map;
  makesWay.panels = {mixer.successPanel, mixer.goalPanel};
}

void BuildPanels() {
  PanelKit::BuildScope building;
  GameObject& settings = settingWindow();
  GameObject& props = propWindow();
  GameObject& legos = legoWindow();
  legos.AddComponent<LegoGrid>();
  wireDisplay(settings, props, legos);
}

}  // namespace PlayScene
