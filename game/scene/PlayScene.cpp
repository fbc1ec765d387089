#include "game/scene/PlayScene.h"

#include <string>

#include <fmt/format.h>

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
#include "game/board/Ball.h"
#include "game/board/DeadLineTrigger.h"
#include "game/board/GameController.h"
#include "game/board/GoalController.h"
#include "game/board/LineController.h"
#include "game/board/MixManager.h"
#include "game/scene/BallTemplates.h"
#include "game/scene/BoardLayers.h"
#include "game/scene/BoardLayout.h"
#include "game/screens/GameWindow.h"
#include "game/screens/GoalPanel.h"
#include "game/screens/LegoWindow.h"
#include "game/screens/PanelKit.h"
#include "game/screens/PropWindow.h"
#include "game/screens/SettingWindow.h"
#include "game/screens/SuccessWindow.h"
#include "game/screens/UIManager.h"

namespace PlayScene {
namespace {

using engine::GameObject;

// The models float far above the board, where only the mix camera looks.
constexpr glm::vec3 kModelStage{0.0f, 100.0f, 0.0f};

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

// A shape's ball as a model: no contact rules, no physics moving it.
GameObject& shapeModel(int shapeId, engine::Transform& parent, float scale) {
  GameObject& model =
      engine::Instantiate(engine::TemplateRegistry::Find(BallTemplates::ShapeTemplateName(shapeId)), &parent);
  if (Ball* ball = model.GetComponent<Ball>()) engine::DestroyImmediate(*ball);
  if (auto* body = model.GetComponent<engine::Rigidbody>()) {
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
  }
  model.transform().SetLocalPosition(glm::vec3(0.0f));
  model.transform().SetLocalScale(glm::vec3(scale));
  setLayerDeep(model.transform(), BoardLayers::kGoal);
  model.SetActive(false);
  return model;
}

GameObject& successPanel() {
  GameObject& root = PanelKit::WindowRoot("SuccessPanel", false, 0.25f);
  GameObject& rays = PanelKit::Node("Rays", &root.transform(), {620.0f, 620.0f}, {0.0f, 120.0f});
  GameObject& bg1 = PanelKit::Node("bg1", &rays.transform(), {520.0f, 520.0f});
  PanelKit::RoundedImage(bg1, {1.0f, 0.92f, 0.55f, 0.35f}, 60.0f).raycastTarget = false;
  GameObject& bg2 = PanelKit::Node("bg2", &rays.transform(), {520.0f, 520.0f});
  PanelKit::RoundedImage(bg2, {1.0f, 1.0f, 1.0f, 0.25f}, 60.0f).raycastTarget = false;
  PanelKit::Label(&root.transform(), "Title", "目标达成！", 64, engine::Colors::white, {600.0f, 100.0f},
                  {0.0f, 470.0f}, true);
  GameObject& card = PanelKit::Card("Card", &root.transform(), {600.0f, 330.0f}, {0.0f, -360.0f});
  PanelKit::Label(&card.transform(), "Reward", "过关奖励", 36, PanelKit::kTitle, {520.0f, 60.0f},
                  {0.0f, 110.0f}, true);
  PanelKit::Icon(&card.transform(), "Coin", "coin", {72.0f, 72.0f}, {-70.0f, 35.0f});
  engine::Text& amount = PanelKit::Label(&card.transform(), "Amount", "+50", 44, PanelKit::kPrimary,
                                         {160.0f, 72.0f}, {40.0f, 35.0f}, true);
  engine::Button& video =
      PanelKit::MakeButton(&card.transform(), "videoBtn", "三倍领取", PanelKit::ButtonKind::Primary,
                           {420.0f, 88.0f}, {0.0f, -55.0f});
  engine::Button& free =
      PanelKit::MakeButton(&card.transform(), "freeBtn", "直接领取", PanelKit::ButtonKind::Secondary,
                           {260.0f, 64.0f}, {0.0f, -135.0f});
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
  PanelKit::Label(&root.transform(), "Title", "下一个目标", 60, engine::Colors::white, {600.0f, 100.0f},
                  {0.0f, 470.0f}, true);
  GameObject& card = PanelKit::Card("Card", &root.transform(), {600.0f, 260.0f}, {0.0f, -380.0f});
  PanelKit::Label(&card.transform(), "Hint", "合成出这个数字即可过关", 32, PanelKit::kBody, {540.0f, 60.0f},
                  {0.0f, 60.0f});
  engine::Button& go = PanelKit::MakeButton(&card.transform(), "closeBtn", "继续游戏",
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

GameObject& settingWindow() {
  GameObject& root = PanelKit::WindowRoot("SettingPanel");
  GameObject& card = PanelKit::Card("mAnim", &root.transform(), {560.0f, 640.0f});
  engine::Transform& c = card.transform();
  PanelKit::Label(&c, "Title", "设置", 44, PanelKit::kTitle, {400.0f, 70.0f}, {0.0f, 260.0f}, true);
  auto& window = root.AddComponent<SettingWindow>();
  window.mAnim = &card;
  window.closeBtn = &PanelKit::MakeButton(&c, "closeBtn", "×", PanelKit::ButtonKind::Secondary,
                                          {64.0f, 64.0f}, {230.0f, 270.0f});
  window.bgmBtn = &switchRow(c, "音乐", "bgmOff", 160.0f);
  window.soundBtn = &switchRow(c, "音效", "soundOff", 70.0f);
  window.vibrateBtn = &switchRow(c, "震动", "vibrateOff", -20.0f);
  window.resetBtn = &PanelKit::MakeButton(&c, "resetBtn", "清空棋盘", PanelKit::ButtonKind::Secondary,
                                          {300.0f, 72.0f}, {0.0f, -120.0f});
  window.continueBtn = &PanelKit::MakeButton(&c, "continueBtn", "继续游戏", PanelKit::ButtonKind::Primary,
                                             {400.0f, 88.0f}, {0.0f, -230.0f});
  card.transform().SetLocalScale(glm::vec3(0.0f));
  root.SetActive(false);
  return root;
}

GameObject& propWindow() {
  GameObject& root = PanelKit::WindowRoot("PropPanel");
  GameObject& card = PanelKit::Card("mAnim", &root.transform(), {560.0f, 620.0f});
  engine::Transform& c = card.transform();
  auto& window = root.AddComponent<PropWindow>();
  window.mAnim = &card;
  window.title =
      &PanelKit::Label(&c, "Title", "万能球", 44, PanelKit::kTitle, {400.0f, 70.0f}, {0.0f, 250.0f}, true);
  window.closeBtn = &PanelKit::MakeButton(&c, "closeBtn", "×", PanelKit::ButtonKind::Secondary,
                                          {64.0f, 64.0f}, {230.0f, 260.0f});
  window.freeProp = engine::ProceduralArt::IconSprite("universal");
  window.magnetProp = engine::ProceduralArt::IconSprite("magnet");
  window.vibrateProp = engine::ProceduralArt::IconSprite("shake");
  window.bombProp = engine::ProceduralArt::IconSprite("bomb");
  window.photo = &PanelKit::Icon(&c, "photo", "universal", {200.0f, 200.0f}, {0.0f, 90.0f});
  window.currSprite = window.photo->sprite;
  window.videoGetBtn = &PanelKit::MakeButton(&c, "videoGetBtn", "免费领取", PanelKit::ButtonKind::Primary,
                                             {400.0f, 88.0f}, {0.0f, -90.0f});
  window.coinGetBtn =
      &PanelKit::MakeButton(&c, "coinGetBtn", fmt::format("{0} 金币购买", PropWindow::kPrice),
                            PanelKit::ButtonKind::Secondary, {400.0f, 76.0f}, {0.0f, -200.0f});
  card.transform().SetLocalScale(glm::vec3(0.0f));
  root.SetActive(false);
  return root;
}

// One collection item: the shape's icon on a tile, a lock over it, a ring when selected.
engine::Template legoItem() {
  return {
      "LegoItem", [](engine::Transform* parent) -> GameObject& {
        GameObject& item = PanelKit::Node("LegoItem", parent, {140.0f, 140.0f});
        engine::Graphic& tile = PanelKit::RoundedImage(item, PanelKit::kSecondary, 24.0f);
        GameObject& ring = PanelKit::Stretched("selected", &item.transform());
        auto& ringImage = PanelKit::RoundedImage(ring, PanelKit::kPrimary, 24.0f);
        ringImage.raycastTarget = false;
        GameObject& inner = PanelKit::Node("inner", &item.transform(), {124.0f, 124.0f});
        PanelKit::RoundedImage(inner, PanelKit::kSecondary, 20.0f).raycastTarget = false;
        engine::Image& icon = PanelKit::Icon(&item.transform(), "unLock", "shape_sphere", {100.0f, 100.0f});
        GameObject& lock = PanelKit::Stretched("locked", &item.transform());
        auto& lockImage = PanelKit::RoundedImage(lock, {0.18f, 0.21f, 0.31f, 0.82f}, 24.0f);
        lockImage.raycastTarget = false;
        PanelKit::Label(&lock.transform(), "Text", "未解锁", 26, engine::Colors::white, {130.0f, 50.0f}, {},
                        true);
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
  GameObject& root = PanelKit::WindowRoot("LegoPanel");
  GameObject& card = PanelKit::Card("mAnimRoot", &root.transform(), {600.0f, 700.0f});
  engine::Transform& c = card.transform();
  PanelKit::Label(&c, "Title", "形状收藏", 44, PanelKit::kTitle, {400.0f, 70.0f}, {0.0f, 290.0f}, true);
  auto& window = root.AddComponent<LegoWindow>();
  window.mAnimRoot = &card;
  window.closeBtn = &PanelKit::MakeButton(&c, "closeBtn", "×", PanelKit::ButtonKind::Secondary,
                                          {64.0f, 64.0f}, {250.0f, 300.0f});
  GameObject& content = PanelKit::Node("content", &c, {540.0f, 320.0f}, {0.0f, 70.0f});
  window.content = &content.transform();
  window.prop = legoItem();
  window.unlockBtn =
      &PanelKit::MakeButton(&c, "unlockBtn", fmt::format("{0} 金币解锁", LegoWindow::kUnlockPrice),
                            PanelKit::ButtonKind::Primary, {420.0f, 88.0f}, {0.0f, -180.0f});
  window.addGoldBtn = &PanelKit::MakeButton(
      &c, "addGoldBtn", "免费金币 +100", PanelKit::ButtonKind::Secondary, {320.0f, 72.0f}, {0.0f, -285.0f});
  card.transform().SetLocalScale(glm::vec3(0.0f));
  root.SetActive(false);
  return root;
}

// Lays the collection's items out in rows of four once they exist.
class LegoGrid : public engine::Component {
 public:
  void LateUpdate() override {
    auto* window = gameObject().GetComponent<LegoWindow>();
    if (!window || !window->content) return;
    for (std::size_t i = 0; i < window->legos.size(); ++i) {
      auto* rect = window->legos[i]->gameObject().GetComponent<engine::RectTransform>();
      const float col = static_cast<float>(i % 4), row = static_cast<float>(i / 4);
      if (rect) rect->SetAnchoredPosition({-195.0f + 130.0f * col, 80.0f - 160.0f * row});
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
  GameWindow* hud = GameWindow::IsInstantiated() ? GameWindow::Instance() : nullptr;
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
  game->propRefund.Add([] { PropWindow::Instance()->reducePropNum(); });
  game->clickBlockChanged.Add([](bool blocked) {
    if (GameWindow::IsInstantiated()) GameWindow::Instance()->clickBlocked = blocked;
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
  (void)game;
  // The main camera leaves the models to the mix camera.
  if (GameObject* main = GameObject::Find("Main Camera"))
    if (auto* camera = main->GetComponent<engine::Camera>())
      camera->cullingMask &= ~(1 << BoardLayers::kGoal);

  GameObject& stage = child("ModelStage", nullptr, kModelStage);
  GameObject& mixObject = child("mix", &stage.transform(), {0.0f, 0.6f, -7.0f});
  auto& mix = mixObject.AddComponent<engine::Camera>();
  mix.depth = 1.0f;
  mix.clearFlags = engine::CameraClearFlags::Depth;
  mix.cullingMask = 1 << BoardLayers::kGoal;
  mix.fieldOfView = 40.0f;
  mixObject.SetActive(false);

  GameObject& successObj = child("successObj", &stage.transform());
  GameObject& goalObj = child("goalObj", &stage.transform());
  GameObject& plat = child("plat", &goalObj.transform(), {0.0f, 1.2f, 0.0f});
  GameObject& map = child("goalMap", &goalObj.transform(), {0.0f, -1.4f, 0.0f});
  map.transform().SetLocalScale(glm::vec3(0.8f));
  map.AddComponent<engine::MeshFilter>().SetSharedMesh(engine::Meshes::Shared(engine::PrimitiveType::Sphere));
  map.AddComponent<engine::MeshRenderer>();
  GameObject& num = child("num", &map.transform(), {0.0f, 0.0f, -1.0f});
  auto& projector = num.AddComponent<engine::Projector>();
  projector.orthographic = true;
  projector.orthographicSize = 0.55f;
  projector.nearClipPlane = 0.01f;
  projector.farClipPlane = 3.0f;
  projector.paintOwnTreeOnly = true;
  setLayerDeep(goalObj.transform(), BoardLayers::kGoal);

  auto& goal = GameObject::Create("GoalController").AddComponent<GoalController>();
  auto& success = GameObject::Create("SuccessController").AddComponent<SuccessController>();
  goal.map = &map;
  goal.plat = &plat;
  for (int s = 0; s < BallTemplates::kShapeCount; ++s) {
    success.sucPrbs.push_back(&shapeModel(s, successObj.transform(), 3.2f));
    goal.goalPrbs.push_back(&shapeModel(s, plat.transform(), 2.4f));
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
