#include "game/scene/BallTemplates.h"

#include <array>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "game/board/Ball.h"
#include "game/board/BoardLook.h"
#include "game/scene/BoardLayers.h"
#include "game/scene/BoardLayout.h"

namespace {

using engine::GameObject;
using engine::Transform;

struct ShapeInfo {
  const char* templateName;
  const char* mesh;
  bool box;
};
constexpr std::array<ShapeInfo, BallTemplates::kShapeCount> kShapes = {{
    {"Ball", "sphere", false},
    {"Ball1", "flatSphere", false},  // drawn 0.2 lower than wide (calcSize of shape 1)
    {"Ball2", "roundedCube", true},
}};

BoardMaterialPtr plainMaterial(const char* name, glm::vec4 colour) {
  auto m = std::make_shared<BoardMaterial>();
  m->name = name;
  m->shader = "Standard";
  m->color = colour;
  return m;
}

// Body, collider, look and the number projector child; the caller sets the state and id.
Ball& buildBody(const char* name, const char* mesh, bool box, Transform* parent) {
  GameObject& o = GameObject::Create(name);
  if (parent) o.transform().SetParent(parent, false);
  o.SetTag("ball");
  o.SetLayer(BoardLayers::kBall);
  auto& body = o.AddComponent<engine::Rigidbody>();
  body.SetMass(BoardLayout::kBallMass);
  body.SetDrag(BoardLayout::kBallDrag);
  body.SetAngularDrag(BoardLayout::kBallAngularDrag);
  const engine::PhysicMaterial surface{.friction = BoardLayout::kBallFriction, .bounciness = 0.0f};
  if (box) {
    auto& c = o.AddComponent<engine::BoxCollider>();
    c.SetSize(glm::vec3(0.9f));
    c.SetMaterial(surface);
  } else {
    auto& c = o.AddComponent<engine::SphereCollider>();
    c.SetRadius(0.5f);
    c.SetMaterial(surface);
  }
  o.AddComponent<MeshLook>().mesh = mesh;

  // The number is projected from above, onto the face the camera sees.
  GameObject& pro = GameObject::Create("pro");
  pro.transform().SetParent(&o.transform(), false);
  pro.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  pro.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  pro.AddComponent<NumberProjector>();

  Ball& ball = o.AddComponent<Ball>();
  ball.pro = &pro;
  ball.baseScale = BoardLayout::kBaseScale;
  ball.addScale = BoardLayout::kAddScale;
  return ball;
}

GameObject& buildShape(int shapeId, Transform* parent) {
  const ShapeInfo& s = kShapes[shapeId];
  return buildBody(s.templateName, s.mesh, s.box, parent).gameObject();
}

// Prop and coin balls keep their template's look: modifiedSelf leaves negative ids alone.
GameObject& buildSpecial(const char* name, BallState state, int id, glm::vec4 colour, float scale,
                         Transform* parent) {
  Ball& ball = buildBody(name, "sphere", false, parent);
  ball.state = state;
  ball.id = id;
  ball.material = plainMaterial(name, colour);
  ball.gameObject().GetComponent<MeshLook>()->material = ball.material;
  ball.transform().SetLocalScale(glm::vec3(scale));
  return ball.gameObject();
}

}  // namespace

std::string_view BallTemplates::ShapeTemplateName(int shapeId) {
  return shapeId >= 0 && shapeId < kShapeCount ? kShapes[shapeId].templateName : "";
}

void BallTemplates::Register() {
  for (int i = 0; i < kShapeCount; ++i)
    engine::TemplateRegistry::Register(
        {kShapes[i].templateName, [i](Transform* p) -> GameObject& { return buildShape(i, p); }});
  engine::TemplateRegistry::Register({"FreeBall", [](Transform* p) -> GameObject& {
                                        return buildSpecial("FreeBall", BallState::FREE,
                                                            BoardLayout::kFreeBallId,
                                                            {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, p);
                                      }});
  engine::TemplateRegistry::Register({"BombBall", [](Transform* p) -> GameObject& {
                                        return buildSpecial("BombBall", BallState::BOMB,
                                                            BoardLayout::kBombBallId,
                                                            {0.18f, 0.18f, 0.22f, 1.0f}, 1.0f, p);
                                      }});
  engine::TemplateRegistry::Register({"MagnetBall", [](Transform* p) -> GameObject& {
                                        return buildSpecial("MagnetBall", BallState::MAGNET,
                                                            BoardLayout::kMagnetBallId,
                                                            {0.85f, 0.2f, 0.25f, 1.0f}, 1.0f, p);
                                      }});
  // The coin is not tagged "ball": touching it does not turn a launched ball into a settled one, so the
  // ball that hits it collects it whichever contact handler runs first.
  engine::TemplateRegistry::Register({"CoinBall", [](Transform* p) -> GameObject& {
                                        GameObject& coin =
                                            buildSpecial("CoinBall", BallState::COIN, BoardLayout::kCoinId,
                                                         {1.0f, 0.78f, 0.2f, 1.0f}, 1.0f, p);
                                        coin.SetTag("coin");
                                        coin.GetComponent<MeshLook>()->mesh = "coin";
                                        return coin;
                                      }});
}
