#include "game/scene/MainScene.h"

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "game/board/BallManager.h"
#include "game/board/BoardLook.h"
#include "game/board/EffectController.h"
#include "game/board/GameController.h"
#include "game/board/Magnetic.h"
#include "game/board/MaterialPool.h"
#include "game/board/MoveManager.h"
#include "game/board/NumManager.h"
#include "game/board/ShapeManager.h"
#include "game/scene/BallTemplates.h"
#include "game/scene/BoardLayers.h"
#include "game/scene/BoardLayout.h"
#include "game/scene/ColorMaterials.h"

namespace {

using engine::GameObject;
using engine::Transform;
namespace L = BoardLayout;

GameObject& child(const char* name, Transform* parent, glm::vec3 localPosition = glm::vec3(0.0f)) {
  GameObject& o = GameObject::Create(name);
  if (parent) o.transform().SetParent(parent, false);
  o.transform().SetLocalPosition(localPosition);
  return o;
}

// A flat prism of `sides` around the y axis, from y = bottom to y = top, as a convex hull.
void setDisc(engine::MeshCollider& collider, float radius, float bottom, float top, int sides) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < sides; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
    points.push_back({radius * std::cos(a), bottom, radius * std::sin(a)});
    points.push_back({radius * std::cos(a), top, radius * std::sin(a)});
  }
  collider.SetConvex(true);
  collider.SetMesh(std::move(points), {});
}

GameObject& buildFloor(Transform& platform) {
  GameObject& floor = child("bottom", &platform);
  floor.SetLayer(BoardLayers::kPlatformAndFloor);
  auto& collider = floor.AddComponent<engine::MeshCollider>();
  setDisc(collider, L::kFloorRadius, -L::kFloorThickness, 0.0f, 48);
  collider.SetMaterial({.friction = L::kFloorFriction, .bounciness = 0.0f});
  floor.AddComponent<MeshLook>().mesh = "board";
  return floor;
}

// The rim is a ring of boxes standing on the floor's edge. It carries the tag "Magnetic": a launched ball
// that reaches it without touching another ball counts as settled and joins the drift.
void buildRim(Transform& platform) {
  GameObject& rim = child("rim", &platform);
  rim.SetTag("Magnetic");
  rim.AddComponent<MeshLook>().mesh = "rim";
  const float middle = L::kRimInnerRadius + L::kRimThickness * 0.5f;
  const float length = 2.0f * (L::kRimInnerRadius + L::kRimThickness) *
                       std::tan(glm::pi<float>() / static_cast<float>(L::kRimSegments)) * 1.02f;
  for (int i = 0; i < L::kRimSegments; ++i) {
    const float degrees = 360.0f * static_cast<float>(i) / static_cast<float>(L::kRimSegments);
    const float a = glm::radians(degrees);
    GameObject& segment = child("rimSegment", &rim.transform(),
                                {middle * std::sin(a), L::kRimHeight * 0.5f, middle * std::cos(a)});
    segment.SetTag("Magnetic");
    segment.transform().SetLocalEulerAngles({0.0f, degrees, 0.0f});
    auto& box = segment.AddComponent<engine::BoxCollider>();
    box.SetSize({length, L::kRimHeight, L::kRimThickness});
    box.SetMaterial({.friction = L::kRimFriction, .bounciness = 0.0f});
  }
}

std::vector<std::string> numberTextures() {
  std::vector<std::string> names;
  for (int id = 0, n = 2; id <= GameController::kTopId; ++id, n *= 2)
    names.push_back("nums/" + std::to_string(n));
  return names;
}

}  // namespace

void MainScene::RegisterAssets() {
  BoardLayers::Register();
  BallTemplates::Register();
}

void MainScene::Build() {
  RegisterAssets();

  // Services first: the controllers below reach them in their Start.
  GameObject& pool = GameObject::Create("MaterialPool");
  pool.AddComponent<MaterialPool>().initialSize = GameController::kTopId + 1;
  GameObject::Create("NumManager").AddComponent<NumManager>().numTextures = numberTextures();
  auto& shapes = GameObject::Create("ShapeManager").AddComponent<ShapeManager>();
  for (int i = 0; i < BallTemplates::kShapeCount; ++i) {
    shapes.ballPrbs.push_back(engine::TemplateRegistry::Find(BallTemplates::ShapeTemplateName(i)));
    shapes.shapeSprites.push_back(std::string("shape_") + std::string(BallTemplates::ShapeTemplateName(i)));
  }
  GameObject::Create("EffectController").AddComponent<EffectController>();
  auto& manager = GameObject::Create("BallManager").AddComponent<BallManager>();
  manager.lostBelowY = L::kLostBelowY;
  manager.lostRadius = L::kLostRadius;

  GameObject& camera = GameObject::Create("Main Camera");
  camera.SetTag("MainCamera");
  camera.transform().SetPosition(L::kCamera);
  camera.transform().SetEulerAngles({45.0f, 0.0f, 0.0f});

  // The board: everything that turns with it is under the platform.
  GameObject& platform = GameObject::Create("platform");
  GameObject& bottom = buildFloor(platform.transform());
  buildRim(platform.transform());
  GameObject& ballArea = child("ballArea", &platform.transform());

  GameObject& magnetic = GameObject::Create("Magnetic");
  magnetic.SetTag("Magnetic");
  auto& drift = magnetic.AddComponent<Magnetic>();
  drift.m_MagneticLayers = 1 << BoardLayers::kBall;
  drift.m_Radius = L::kMagneticRadius;

  GameObject& birth = child("birth", nullptr, L::kBirth);
  GameObject& firstPos = child("firstPos", nullptr, L::kFirstPos);
  child("MoveManager", nullptr).AddComponent<MoveManager>().platform = &platform.transform();

  GameObject& poleRoot = child("poleRoot", nullptr, L::kPoleRoot);
  GameObject& pole = child("pole", &poleRoot.transform(), L::kPoleStart);
  pole.AddComponent<MeshLook>().mesh = "pole";
  GameObject& flag = child("flag", &pole.transform(), {0.6f, 2.2f, 0.0f});
  flag.AddComponent<MeshLook>().mesh = "flag";
  GameObject& map = child("map", &pole.transform(), {0.0f, 3.2f, 0.0f});
  map.SetLayer(BoardLayers::kGoal);
  map.AddComponent<MeshLook>().mesh = "goalBall";
  child("num", &map.transform(), {0.0f, 1.0f, 0.0f}).AddComponent<NumberProjector>();
  map.SetActive(false);

  GameObject& text = GameObject::Create("textPrb");
  text.AddComponent<FloatText>();
  text.SetActive(false);

  auto& game = GameObject::Create("GameController").AddComponent<GameController>();
  game.birth = &birth.transform();
  game.firstPos = &firstPos.transform();
  game.pole = &pole.transform();
  game.colorMaterials = MakeColorMaterials();
  game.ballArea = &ballArea.transform();
  game.flag = &flag;
  game.map = &map;
  game.bottom = &bottom;
  game.freeBall = engine::TemplateRegistry::Find("FreeBall");
  game.BombBall = engine::TemplateRegistry::Find("BombBall");
  game.magnetBall = engine::TemplateRegistry::Find("MagnetBall");
  game.coinPrb = engine::TemplateRegistry::Find("CoinBall");
  game.textPrb = &text;
  game.canMove = false;
  game.needMagnet = true;  // board physics live from the start
}

void MainScene::Register(engine::Engine& engine) {
  engine.RegisterScene(kName, [] { Build(); });
}
