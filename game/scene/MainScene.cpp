/*
 * Assembles the playable board as live objects: services first, then camera and light, the
 * platform with floor, plate and rim, the fixed launch anchors, and last the controller that ties
 * them together. The helpers each make one part and hang it under the transform they are given,
 * while the controller collects references to the parts it drives. Templates have to be registered
 * before they are looked up by name, and the pole must stand before the goal models are built,
 * since they read the marker from the controller. Display, aiming, goals and panels follow in that
 * order because the later ones connect to objects made earlier.
 */
#include "game/scene/MainScene.h"

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Meshes.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "game/board/BallManager.h"
#include "game/board/BoardLayers.h"
#include "game/board/EffectController.h"
#include "game/board/GameController.h"
#include "game/board/Magnetic.h"
#include "game/board/MaterialPool.h"
#include "game/board/MoveManager.h"
#include "game/board/NumManager.h"
#include "game/board/ShapeManager.h"
#include "game/scene/BallLook.h"
#include "game/scene/BallTemplates.h"
#include "game/scene/BoardCamera.h"
#include "game/scene/BoardLayout.h"
#include "game/scene/BoardLook.h"
#include "game/scene/EffectTemplates.h"
#include "game/scene/GameArt.h"
#include "game/scene/GamePalette.h"
#include "game/scene/HudLayout.h"
#include "game/scene/PlayScene.h"
#include "game/sound/GameSounds.h"

namespace {

using engine::GameObject;
using engine::Transform;
namespace L = BoardLayout;

GameObject& child(const char* name, Transform* parent, glm::vec3 localPosition = glm::vec3(0.0f)) {
  GameObject& o = GameObject::Create(name);
  // The parent is set first, so the position that follows counts from the parent's origin. Without
  // a parent the same numbers are world coordinates, as for the launch anchors.
  if (parent) o.transform().SetParent(parent, false);
  o.transform().SetLocalPosition(localPosition);
  return o;
}

engine::MaterialPtr standard(const char* name, engine::Color colour) {
  // A new material on each call, so recolouring one object leaves the others alone.
  auto m = std::make_shared<engine::Material>("Standard");
  m->SetName(name);
  m->SetColor(colour);
  return m;
}

// The material may be null: the bottom plate and the goal marker start without one, and the
// controller holds references to both.
void addMesh(GameObject& o, engine::MeshPtr mesh, engine::MaterialPtr material) {
  o.AddComponent<engine::MeshFilter>().SetSharedMesh(std::move(mesh));
  o.AddComponent<engine::MeshRenderer>().SetSharedMaterial(std::move(material));
}

// An orthographic projector that paints only the object it hangs under.
engine::Projector& addNumberProjector(GameObject& o, float size) {
  auto& projector = o.AddComponent<engine::Projector>();
  projector.orthographic = true;
  // Half the picture's height in world units. The goal marker is 2.4 across and passes 0.8, so its
  // number is 1.6 high, two thirds of the ball.
  projector.orthographicSize = size;
  projector.nearClipPlane = 0.01f;
  projector.farClipPlane = 3.0f;
  projector.paintOwnTreeOnly = true;
  return projector;
}

// A flat prism of `sides` around the y axis, from y = bottom to y = top, as a convex hull.
void setDisc(engine::MeshCollider& collider, float radius, float bottom, float top, int sides) {
  // Two points per side, one low and one high, so 48 sides give 96 points. The corners lie on the
  // radius and the flat sides run slightly inside it, about 0.2% at 48 sides.
  std::vector<glm::vec3> points;
  for (int i = 0; i < sides; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
    points.push_back({radius * std::cos(a), bottom, radius * std::sin(a)});
    points.push_back({radius * std::cos(a), top, radius * std::sin(a)});
  }
  // The index list is empty, so the points have meaning only as a convex hull.
  collider.SetConvex(true);
  collider.SetMesh(std::move(points), {});
}

// The tray the balls roll on, in a calm colour that every ball colour stands out on. Only the floor counts
// as ground ("platformAndFloor").
void buildFloor(Transform& platform) {
  GameObject& floor = child("floor", &platform);
  floor.SetLayer(BoardLayers::kPlatformAndFloor);
  auto& collider = floor.AddComponent<engine::MeshCollider>();
  // The top face lies at the platform's y = 0. Only this disc collides for the floor; the tray
  // mesh added below is just the picture, and its visible rim gets its colliders from buildRim.
  setDisc(collider, L::kFloorRadius, -L::kFloorThickness, 0.0f, 48);
  collider.SetMaterial({.friction = L::kFloorFriction, .bounciness = 0.0f});
  auto surface = standard("board", engine::Colors::white);
  surface->SetMainTexture(BoardLook::FloorTexture());
  addMesh(floor, engine::Meshes::RoundTray(L::kRimInnerRadius, L::kRimHeight, L::kRimThickness), surface);
}

// The board's bottom: a plate under the tray whose edge shows the goal's colour.
GameObject& buildBottom(Transform& platform) {
  GameObject& bottom = child("bottom", &platform, {0.0f, -0.45f, 0.0f});
  // Half a unit wider than the floor, which leaves the plate's edge showing round it. It has no
  // collider.
  addMesh(bottom, engine::Meshes::RoundedCylinder(L::kFloorRadius + 0.5f, 0.7f, 0.25f, 96), nullptr);
  return bottom;
}

// The rim is a ring of boxes standing on the floor's edge. It carries the tag "Magnetic": a launched ball
// that reaches it without touching another ball counts as settled and joins the drift.
void buildRim(Transform& platform) {
  GameObject& rim = child("rim", &platform);
  rim.SetTag("Magnetic");
  // Half a thickness beyond the inner radius, so the inner face of each box touches that radius at
  // its middle.
  const float middle = L::kRimInnerRadius + L::kRimThickness * 0.5f;
  // The side of a polygon drawn round the outer radius, plus 2% so that neighbours overlap and
  // leave no gap for a ball. For illustration, 36 segments at outer radius 6 give 2 * 6 * tan(5°)
  // = 1.05, lengthened to 1.07.
  const float length = 2.0f * (L::kRimInnerRadius + L::kRimThickness) *
                       std::tan(glm::pi<float>() / static_cast<float>(L::kRimSegments)) * 1.02f;
  for (int i = 0; i < L::kRimSegments; ++i) {
    const float degrees = 360.0f * static_cast<float>(i) / static_cast<float>(L::kRimSegments);
    const float a = glm::radians(degrees);
    // The angle starts at +z and grows towards +x, matching the yaw set below, so the thin z side
    // of each box points outwards. At 90 degrees the box sits on the x axis and is turned a
    // quarter.
    GameObject& segment = child("rimSegment", &rim.transform(),
                                {middle * std::sin(a), L::kRimHeight * 0.5f, middle * std::cos(a)});
    // The colliders sit on the segments, so each one needs the tag as well as the parent.
    segment.SetTag("Magnetic");
    segment.transform().SetLocalEulerAngles({0.0f, degrees, 0.0f});
    auto& box = segment.AddComponent<engine::BoxCollider>();
    box.SetSize({length, L::kRimHeight, L::kRimThickness});
    box.SetMaterial({.friction = L::kRimFriction, .bounciness = 0.0f});
  }
}

// The pole rises behind the board with a flag and the goal marker: a ball in the goal's colour showing the
// goal's number.
void buildPole(GameController& game) {
  GameObject& poleRoot = child("poleRoot", nullptr, L::kPoleRoot);
  GameObject& pole = child("pole", &poleRoot.transform(), L::kPoleStart);
  addMesh(pole, engine::Meshes::Cylinder(0.12f, 4.4f), standard("pole", engine::ColorFromHex(0xFFFFFF)));
  GameObject& flag = child("flag", &pole.transform(), {0.6f, 1.4f, 0.0f});
  flag.transform().SetLocalScale({1.1f, 0.7f, 0.05f});
  addMesh(flag, engine::Meshes::Shared(engine::PrimitiveType::Cube),
          standard("flag", engine::ColorFromHex(0xE84A5F)));
  GameObject& map = child("map", &pole.transform(), {0.0f, 2.9f, 0.0f});
  map.transform().SetLocalScale(glm::vec3(2.4f));
  addMesh(map, engine::Meshes::Shared(engine::PrimitiveType::Sphere), nullptr);
  // In front of the marker, facing the player.
  GameObject& num = child("num", &map.transform(), {0.0f, 0.0f, -1.0f});
  addNumberProjector(num, 0.8f);
  num.AddComponent<BallLook>();
  // Hidden at first; PlayScene still reaches its renderers and projector through game.map, because
  // it asks for inactive children too.
  map.SetActive(false);

  game.pole = &pole.transform();
  game.flag = &flag;
  game.map = &map;
}

std::vector<engine::TexturePtr> numberPictures() {
  std::vector<engine::TexturePtr> pictures;
  // The top id is included, so a picture's index equals its id and there are kTopId + 1 of them,
  // the same count as the material pool's initial size.
  for (int id = 0; id <= GameController::kTopId; ++id) pictures.push_back(GameArt::NumberPicture(id));
  return pictures;
}

}  // namespace

void MainScene::RegisterAssets() {
  BoardLayers::Register();
  BallTemplates::Register();
  EffectTemplates::Register();
}

void MainScene::Build() {
  RegisterAssets();
  // The SDK's windows are built later, in the game's colours.
  engine::panel::SetTheme(GamePalette::Theme());

  // Services first: the controllers below reach them from their Start.
  GameObject::Create("MaterialPool").AddComponent<MaterialPool>().initialSize = GameController::kTopId + 1;
  auto& numbers = GameObject::Create("NumManager").AddComponent<NumManager>();
  numbers.numTextures = numberPictures();
  numbers.fallOff = engine::ProceduralArt::FalloffTexture();
  auto& shapes = GameObject::Create("ShapeManager").AddComponent<ShapeManager>();
  // Both lists are filled in step: index i means the same shape in each, and PlayScene orders its
  // goal and success models the same way.
  for (int i = 0; i < BallTemplates::kShapeCount; ++i) {
    shapes.ballPrbs.push_back(engine::TemplateRegistry::Find(BallTemplates::ShapeTemplateName(i)));
    shapes.shapeSprites.emplace_back(BallTemplates::ShapeIconName(i));
  }
  EffectTemplates::Assign(GameObject::Create("EffectController").AddComponent<EffectController>());
  auto& manager = GameObject::Create("BallManager").AddComponent<BallManager>();
  manager.lostBelowY = L::kLostBelowY;
  manager.lostRadius = L::kLostRadius;

  // PlayScene::BuildGoals finds this object by name to take the goal layer out of its view; under
  // another name the camera would keep drawing that layer.
  GameObject& camera = GameObject::Create("Main Camera");
  camera.SetTag("MainCamera");
  camera.transform().SetPosition(L::kCamera);
  camera.transform().SetEulerAngles({45.0f, 0.0f, 0.0f});
  camera.AddComponent<engine::Camera>().fieldOfView = 50.0f;
  camera.AddComponent<BoardCamera>().points = BoardLook::FramedPoints();
  camera.AddComponent<FreshBallLooks>();
  BoardLook::SetUpSky();
  BoardLook::AddLightPool(camera, BoardLayers::kBall);
  // Warm light from above and in front of the player.
  GameObject& light = GameObject::Create("Directional Light");
  light.transform().SetEulerAngles({55.0f, -30.0f, 0.0f});
  light.AddComponent<engine::Light>();

  // The board: everything that turns with it is under the platform.
  GameObject& platform = GameObject::Create("platform");
  buildFloor(platform.transform());
  GameObject& bottom = buildBottom(platform.transform());
  buildRim(platform.transform());
  GameObject& ballArea = child("ballArea", &platform.transform());

  GameObject& magnetic = GameObject::Create("Magnetic");
  magnetic.SetTag("Magnetic");
  auto& drift = magnetic.AddComponent<Magnetic>();
  // A bit mask, not a layer number: layer 8, for example, would become 256.
  drift.m_MagneticLayers = 1 << BoardLayers::kBall;
  drift.m_Radius = L::kMagneticRadius;

  // These anchors have no parent, so they stay in place while the platform turns.
  GameObject& birth = child("birth", nullptr, L::kBirth);
  GameObject& firstPos = child("firstPos", nullptr, L::kFirstPos);
  child("MoveManager", nullptr).AddComponent<MoveManager>().platform = &platform.transform();

  GameObject& text = GameObject::Create("textPrb");
  auto& label = text.AddComponent<engine::TextMesh>();
  label.characterSize = 0.25f;
  label.fontSize = 40;
  label.fontStyle = engine::FontStyle::Bold;
  BoardLook::StyleFloatingText(text);
  text.SetActive(false);

  auto& game = GameObject::Create("GameController").AddComponent<GameController>();
  // Fills in pole, flag and map, and has to run before BuildGoals, which copies game.map.
  buildPole(game);
  game.birth = &birth.transform();
  game.firstPos = &firstPos.transform();
  game.colorMaterials = GameArt::MakeBallMaterials();
  game.ballArea = &ballArea.transform();
  game.bottom = &bottom;
  game.freeBall = engine::TemplateRegistry::Find("FreeBall");
  game.BombBall = engine::TemplateRegistry::Find("BombBall");
  game.magnetBall = engine::TemplateRegistry::Find("MagnetBall");
  game.coinPrb = engine::TemplateRegistry::Find("CoinBall");
  game.textPrb = &text;
  game.canMove = false;
  game.needMagnet = true;  // board physics live from the start

  // Must come before BuildPanels, which looks up the GameWindow and UIManager and skips the wiring
  // for whichever is absent, leaving buttons without effect.
  HudLayout::Build();
  // The guide's length and the danger line's place are both worked out from the anchor's position
  // at this moment.
  PlayScene::BuildAiming(birth.transform());
  PlayScene::BuildGoals(game);
  PlayScene::BuildPanels();
  GameObject::Create("GameSounds").AddComponent<GameSounds>();
}

void MainScene::Register(engine::Engine& engine) {
  // Registering creates no objects; they appear when the engine runs the builder.
  engine.RegisterScene(kName, [] { Build(); });
}
