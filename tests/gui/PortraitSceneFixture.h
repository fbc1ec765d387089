#pragma once
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "game/board/GameController.h"
#include "game/scene/MainScene.h"
#include "tests/gui/GuiFixture.h"

namespace gui_testing {

// The Main scene drawn by the real renderer on a 720 × 1280 phone screen, a fresh store per test.
class PortraitSceneFixture : public GuiFixture {
 protected:
  void SetUp() override {
    GuiFixture::SetUp();
    if (IsSkipped()) return;
    engine::Screen::SetSize(720, 1280);
  }
  // Builds the scene and plays frames of `dt` until the pole has risen and the first ball is ready in hand,
  // for at most five seconds of game time.
  void Start(double dt) {
    MainScene::Build();
    const int frames = static_cast<int>(5.0 / dt + 0.5);
    for (int i = 0; i < frames && !BallReady(); ++i) StepFrames(1, dt);
    ASSERT_TRUE(BallReady());
  }
  GameController& game() { return *GameController::Instance(); }

 private:
  bool BallReady() { return game().canMove && game().current; }
};

}  // namespace gui_testing
