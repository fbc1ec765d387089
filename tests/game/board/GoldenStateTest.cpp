#include <array>
#include <cmath>
#include <cstdint>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/board/MoveManager.h"
#include "game/scene/MainScene.h"
#include "tests/game/board/BoardFixture.h"

namespace {

// FNV-1a over the ids and millimetre-rounded positions of every ball, in creation order.
std::uint64_t BoardHash() {
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xffu;
      h *= 1099511628211ull;
    }
  };
  for (const Ball* b : engine::Engine::Current().FindObjectsOfType<Ball>()) {
    const glm::vec3 p = b->transform().position();
    mix(b->id);
    for (float c : {p.x, p.y, p.z}) mix(std::llround(static_cast<double>(c) * 1000.0));
  }
  return h;
}

// A fresh engine and store, seed 7, a launch at each scripted angle as soon as a ball is ready; 600 fixed
// steps of 0.02 s.
std::uint64_t PlayScriptedGame() {
  engine::PlayerPrefs::DeleteAll();
  engine::EngineOptions options;
  options.seed = 7;
  engine::Engine engine(std::move(options));
  MainScene::Register(engine);
  engine.LoadScene(MainScene::kName);
  constexpr std::array<float, 8> kTurns = {0.0f, 35.0f, -60.0f, 120.0f, 15.0f, -150.0f, 80.0f, -20.0f};
  std::size_t shot = 0;
  for (int step = 0; step < 600; ++step) {
    const GameController* game = GameController::Instance();
    if (game->canMove && game->current) {
      auto* move = engine::FindObjectOfType<MoveManager>();
      move->turnBoard(kTurns[shot++ % kTurns.size()]);
      move->pressOnBoard();
      move->launch();
    }
    engine.Step(0.02);
  }
  return BoardHash();
}

class GoldenState : public BoardFixture {};

TEST_F(GoldenState, AScriptedGameEndsInTheSameStateEveryTime) {
  const std::uint64_t first = PlayScriptedGame();
  const std::uint64_t second = PlayScriptedGame();
  EXPECT_EQ(first, second);
#if defined(__clang__) || defined(BALLMERGE_SANITIZED)
  GTEST_SKIP() << "the recorded state is that of the g++ build; got " << first;
#else
  // Recorded with g++ 12, Release. A change to the board's rules, scene values or physics changes it: look at
  // why, then record the new value.
  constexpr std::uint64_t kRecorded = 7330011497607355298ull;
  EXPECT_EQ(first, kRecorded) << "got " << first;
#endif
}

}  // namespace
