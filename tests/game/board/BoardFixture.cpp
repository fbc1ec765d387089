/*
 * Builds the main scene, steps it to a known state and passes ball placement on to the shared
 * board_testing helpers.
 */
#include "tests/game/board/BoardFixture.h"

#include "game/scene/BoardLayout.h"
#include "game/scene/MainScene.h"
#include "tests/game/board/PlacedBall.h"

void BoardFixture::StartBoard() {
  MainScene::Build();
  Frames(1);
}

void BoardFixture::StartBoardWithoutDrift() {
  StartBoard();
  Seconds(1.1);
  game().canMagnet = false;
}

// Half the ball's diameter. Sizes repeat every ten ids, so 12 rests as high as 2.
float BoardFixture::RestingHeight(int id) {
  return 0.5f * (BoardLayout::kBaseScale + BoardLayout::kAddScale * static_cast<float>(id % 10));
}

Ball& BoardFixture::PlaceBall(int id, glm::vec3 position, BallState state) {
  return board_testing::PlaceBall(id, position, state);
}

Ball& BoardFixture::PlaceTemplate(std::string_view name, glm::vec3 position) {
  return board_testing::PlaceOnBoard(name, position);
}
