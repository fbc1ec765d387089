#include "tests/game/board/BoardFixture.h"

#include "engine/core/Templates.h"
#include "engine/physics/Physics.h"
#include "game/scene/BoardLayout.h"
#include "game/scene/MainScene.h"

void BoardFixture::StartBoard() {
  MainScene::Build();
  Frames(1);
}

void BoardFixture::StartBoardWithoutDrift() {
  StartBoard();
  Seconds(1.1);
  game().canMagnet = false;
}

float BoardFixture::RestingHeight(int id) {
  return 0.5f * (BoardLayout::kBaseScale + BoardLayout::kAddScale * static_cast<float>(id % 10));
}

Ball& BoardFixture::PlaceBall(int id, glm::vec3 position, BallState state) {
  engine::GameObject& o = engine::Instantiate(engine::TemplateRegistry::Find("Ball"), game().ballArea);
  o.transform().SetPosition(position);
  Ball& b = *o.GetComponent<Ball>();
  b.id = id;
  b.state = state;
  b.modifiedSelf();
  b.rigidbody()->SetConstraints(engine::kFreezeRotation);
  manager().addBalls(b);
  return b;
}

Ball& BoardFixture::PlaceTemplate(std::string_view name, glm::vec3 position) {
  engine::GameObject& o = engine::Instantiate(engine::TemplateRegistry::Find(name), game().ballArea);
  o.transform().SetPosition(position);
  Ball& b = *o.GetComponent<Ball>();
  b.rigidbody()->SetConstraints(engine::kFreezeRotation);
  manager().addBalls(b);
  return b;
}
