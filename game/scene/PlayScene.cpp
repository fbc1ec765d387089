#include "game/scene/PlayScene.h"

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ProceduralArt.h"
#include "game/board/GameController.h"
#include "game/board/LineController.h"

namespace PlayScene {

void BuildAiming(engine::Transform& birth) {
  engine::GameObject& guide = engine::GameObject::Create("line");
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
}

void BuildGoals(GameController&) {}
void BuildPanels() {}

}  // namespace PlayScene
