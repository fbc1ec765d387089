/*
 * Builds the game's balls as object trees and hands one builder per template name to the engine's
 * registry. Register stores closures; when one is called with a parent, buildBall assembles body,
 * collider, mesh and projector child, and buildSpecial adds state, id and material for props and
 * the coin. Shape balls leave here with none of those three set, so whoever creates them must
 * supply them. Meshes, icon decals and the rainbow texture are made on first use, then shared by
 * later balls.
 */
#include "game/scene/BallTemplates.h"

#include <array>
#include <map>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "engine/render/Meshes.h"
#include "engine/render/ProceduralArt.h"
#include "engine/render/Projector.h"
#include "engine/render/Renderer.h"
#include "game/board/Ball.h"
#include "game/board/BoardLayers.h"
#include "game/scene/BallLook.h"
#include "game/scene/BoardLayout.h"
#include "game/scene/GameArt.h"

namespace {

using engine::GameObject;
using engine::MeshPtr;
using engine::Transform;
namespace Meshes = engine::Meshes;

// The order is a contract: meshOf uses the value as an index into its array, so a new body needs
// its mesh at the same position there and its own case in addCollider.
enum class Body { Sphere, Box, Brick, Capsule, Star };

// Both strings point at literals, so a copy captured by a builder closure stays valid after
// Register has returned.
struct ShapeInfo {
  const char* templateName;
  const char* icon;
  Body body;
};
// Shape 1 is drawn 0.2 lower than wide (calcSize), which suits the cube.
constexpr std::array<ShapeInfo, BallTemplates::kShapeCount> kShapes = {{
    {"Ball", "shape_sphere", Body::Sphere},
    {"Ball1", "shape_cube", Body::Box},
    {"Ball2", "shape_brick", Body::Brick},
    {"Ball3", "shape_capsule", Body::Capsule},
    {"Ball4", "shape_star", Body::Star},
}};

// One mesh per body, shared by every ball of that shape so they draw instanced.
const MeshPtr& meshOf(Body body) {
  // Listed in the order of Body. Being local to the function, the meshes are built on the first
  // call and not during program start-up.
  static const std::array<MeshPtr, 5> meshes = {
      Meshes::Shared(engine::PrimitiveType::Sphere),
      Meshes::RoundedBox(glm::vec3(0.9f), 0.2f),
      Meshes::Brick(glm::vec3(1.0f, 0.6f, 1.0f), 2, 2),
      Meshes::Capsule(0.4f, 1.0f),
      Meshes::Star(0.55f, 0.28f, 0.5f),
  };
  return meshes[static_cast<int>(body)];
}

// Put on the coin in place of the sphere mesh that buildBall gave it.
const MeshPtr& coinMesh() {
  static const MeshPtr mesh = Meshes::RoundedCylinder(0.5f, 0.16f, 0.06f);
  return mesh;
}

// The sizes repeat those passed to the mesh makers in meshOf (box 0.9, brick 1 by 0.6 by 1,
// capsule 0.4 and 1.0). Change both together, or balls will touch where they are not drawn.
void addCollider(GameObject& o, Body body, const engine::PhysicMaterial& surface) {
  switch (body) {
    case Body::Sphere: {
      auto& c = o.AddComponent<engine::SphereCollider>();
      c.SetRadius(0.5f);
      c.SetMaterial(surface);
      return;
    }
    case Body::Box:
    case Body::Brick: {
      auto& c = o.AddComponent<engine::BoxCollider>();
      c.SetSize(body == Body::Box ? glm::vec3(0.9f) : glm::vec3(1.0f, 0.6f, 1.0f));
      c.SetMaterial(surface);
      return;
    }
    case Body::Capsule: {
      auto& c = o.AddComponent<engine::CapsuleCollider>();
      c.SetRadius(0.4f);
      c.SetHeight(1.0f);
      c.SetMaterial(surface);
      return;
    }
    case Body::Star: {
      auto& c = o.AddComponent<engine::MeshCollider>();
      // Contacts use the convex hull of the star's vertices, so for physics the notches between
      // its points are filled in. A hull needs points alone, hence the empty second list.
      c.SetConvex(true);
      c.SetMesh(meshOf(Body::Star)->vertices(), {});
      c.SetMaterial(surface);
      return;
    }
  }
}

// Makes a new material on each call. That lets the FreeBall builder set a texture on its ball's
// material without changing other balls.
engine::MaterialPtr plainMaterial(const char* name, glm::vec4 colour) {
  auto m = std::make_shared<engine::Material>("Standard");
  m->SetName(name);
  m->SetColor(colour);
  m->SetFloat(engine::Material::kGlossiness, 0.65f);
  return m;
}

// Body, collider, mesh and the number projector child; the caller sets the state and id.
Ball& buildBall(const char* name, Body body, Transform* parent) {
  GameObject& o = GameObject::Create(name);
  if (parent) o.transform().SetParent(parent, false);
  o.SetTag("ball");
  o.SetLayer(BoardLayers::kBall);
  auto& rb = o.AddComponent<engine::Rigidbody>();
  rb.SetMass(BoardLayout::kBallMass);
  rb.SetDrag(BoardLayout::kBallDrag);
  rb.SetAngularDrag(BoardLayout::kBallAngularDrag);
  addCollider(o, body, {.friction = BoardLayout::kBallFriction, .bounciness = 0.0f});
  o.AddComponent<engine::MeshFilter>().SetSharedMesh(meshOf(body));
  // No material is set at this stage: buildSpecial assigns one for props and the coin.
  o.AddComponent<engine::MeshRenderer>();

  // The number is projected onto the ball's own face, the one the camera sees, from the camera's side.
  GameObject& pro = GameObject::Create("pro");
  pro.transform().SetParent(&o.transform(), false);
  // A starting pose: one unit above the ball, turned so that forward (+z) points down at it.
  // BallLook::Pose replaces position and rotation once there is a camera to aim from.
  pro.transform().SetLocalPosition({0.0f, 1.0f, 0.0f});
  pro.transform().SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
  auto& look = pro.AddComponent<BallLook>();
  look.shadowBelowY = 5.0f;
  // 0.7 + 0.25 = 0.95. A kinematic ball whose centre is higher than that casts no shadow, while a
  // free one still does up to the 5.0 set above.
  look.carriedShadowBelowY = BoardLayout::kBirth.y + 0.25f;
  auto& projector = pro.AddComponent<engine::Projector>();
  projector.orthographic = true;
  projector.nearClipPlane = 0.01f;
  projector.farClipPlane = 3.0f;
  // Balls in a pile lie close enough to fall inside each other's projection box; this keeps a
  // number on the ball it belongs to.
  projector.paintOwnTreeOnly = true;

  Ball& ball = o.AddComponent<Ball>();
  // buildSpecial reaches the projector through this pointer, so it must be set before the ball is
  // returned.
  ball.pro = &pro;
  ball.baseScale = BoardLayout::kBaseScale;
  ball.addScale = BoardLayout::kAddScale;
  return ball;
}

// The picture of a prop ball: its icon, painted like a number.
engine::MaterialPtr iconDecal(const char* icon) {
  auto m = std::make_shared<engine::Material>("Decal/ProjectorDecal");
  m->SetTexture(engine::Material::kDecalTex, GameArt::Icon(icon));
  m->SetTexture(engine::Material::kFalloffTex, engine::ProceduralArt::FalloffTexture());
  return m;
}

// Prop and coin balls keep their template's look: modifiedSelf leaves negative ids alone. A prop ball shows
// its prop's icon where an ordinary ball shows its number.
GameObject& buildSpecial(const char* name, BallState state, int id, glm::vec4 colour, Transform* parent,
                         const char* icon = nullptr) {
  // Specials start as spheres, the coin included, so they share the sphere's collider of radius
  // 0.5.
  Ball& ball = buildBall(name, Body::Sphere, parent);
  ball.state = state;
  ball.id = id;
  ball.material = plainMaterial(name, colour);
  ball.GetComponent<engine::MeshRenderer>()->SetSharedMaterial(ball.material);
  if (icon && ball.pro) {
    static std::map<std::string, engine::MaterialPtr> decals;
    // operator[] inserts an empty pointer for a new icon, and the next line fills it through the
    // reference. Later balls with the same icon share that decal, so changing it for one ball
    // changes it for the others too.
    engine::MaterialPtr& decal = decals[icon];
    if (!decal) decal = iconDecal(icon);
    ball.pro->GetComponent<engine::Projector>()->SetMaterial(decal);
    // A value above 0 makes BallLook::Pose set the projector's size from the ball's scale on each
    // call: a ball of scale 1.5 gets 0.42 × 1.5 = 0.63.
    ball.pro->GetComponent<BallLook>()->pictureSize = 0.42f;
  }
  return ball.gameObject();
}

// The universal ball's rainbow, around it.
engine::TexturePtr rainbow() {
  static engine::TexturePtr t = [] {
    auto texture = std::make_shared<engine::Texture2D>(256, 4, engine::TextureFormat::RGBA32, "Rainbow");
    // The hue runs from 0 to 255/256 and stops one step short of a full turn, so under the Repeat
    // wrap the last column meets the first without a doubled colour.
    for (int x = 0; x < 256; ++x)
      for (int y = 0; y < 4; ++y) texture->SetPixel(x, y, engine::ColorFromHSV(x / 256.0f, 0.55f, 1.0f));
    texture->wrapMode = engine::TextureWrapMode::Repeat;
    return texture;
  }();
  return t;
}

template <class Build>
void registerTemplate(const char* name, Build build) {
  // The build closure is copied into the registry entry, because it is called after Register's
  // locals are gone.
  engine::TemplateRegistry::Register({name, [build](Transform* p) -> GameObject& { return build(p); }});
}

}  // namespace

// The range is tested before the table is read: 4 gives "Ball4", while -1 and 5 give an empty
// name.
std::string_view BallTemplates::ShapeTemplateName(int shapeId) {
  return shapeId >= 0 && shapeId < kShapeCount ? kShapes[shapeId].templateName : "";
}

// Keeps the same range rule as ShapeTemplateName, so an id has either both names or neither.
std::string_view BallTemplates::ShapeIconName(int shapeId) {
  return shapeId >= 0 && shapeId < kShapeCount ? kShapes[shapeId].icon : "";
}

// The loop covers the selectable shapes from kShapes, so a row added there, with kShapeCount
// raised, is registered without further code. Props and the coin are written out because each has
// its own state, id and colour.
void BallTemplates::Register() {
  for (const ShapeInfo& s : kShapes)
    registerTemplate(s.templateName, [s](Transform* p) -> GameObject& {
      return buildBall(s.templateName, s.body, p).gameObject();
    });
  registerTemplate("FreeBall", [](Transform* p) -> GameObject& {
    GameObject& ball = buildSpecial("FreeBall", BallState::FREE, BoardLayout::kFreeBallId,
                                    {1.0f, 1.0f, 1.0f, 1.0f}, p, "universal");
    // The base colour is white so that the texture's own hues show; a tinted base would be
    // multiplied into them.
    ball.GetComponent<Ball>()->material->SetMainTexture(rainbow());
    return ball;
  });
  registerTemplate("BombBall", [](Transform* p) -> GameObject& {
    return buildSpecial("BombBall", BallState::BOMB, BoardLayout::kBombBallId, {0.2f, 0.2f, 0.25f, 1.0f}, p,
                        "bomb");
  });
  registerTemplate("MagnetBall", [](Transform* p) -> GameObject& {
    return buildSpecial("MagnetBall", BallState::MAGNET, BoardLayout::kMagnetBallId,
                        {0.78f, 0.83f, 0.9f, 1.0f}, p, "magnet");
  });
  // The coin is not tagged "ball": touching it does not make a launched ball a settled one, so the ball that
  // hits it collects it whichever contact handler runs first.
  registerTemplate("CoinBall", [](Transform* p) -> GameObject& {
    GameObject& coin =
        buildSpecial("CoinBall", BallState::COIN, BoardLayout::kCoinId, {1.0f, 0.78f, 0.2f, 1.0f}, p);
    // Must follow buildSpecial, since buildBall has already tagged the object "ball".
    coin.SetTag("coin");
    // Swaps the drawn mesh and leaves the collider alone: the coin looks like a disc but is
    // touched as a sphere of radius 0.5.
    coin.GetComponent<engine::MeshFilter>()->SetSharedMesh(coinMesh());
    return coin;
  });
}
