#pragma once
#include <array>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "game/board/GameController.h"
#include "game/scene/HudLayout.h"
#include "game/screens/GameWindow.h"
#include "game/screens/UIManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ProcessState.h"

// The heads-up display as the scene builds it, over a game controller with no board, on a 720 × 1280
// screen. The props' actions record what they are asked for.
class HudFixture : public testing_support::EngineFixture, private testing_support::FreshProcessState {
 protected:
  void SetUp() override { engine::Screen::SetSize(720, 1280); }

  // Builds the controller and the display, and runs their Start (call after arranging the store).
  void Build() {
    game_ = &engine::GameObject::Create("GameController").AddComponent<GameController>();
    built_ = HudLayout::Build();
    GameWindow& w = window();
    for (std::size_t i = 0; i < w.props.use.size(); ++i)
      w.props.use[i] = [this, i] {
        used.push_back(static_cast<PropType>(i));
        return takeProps;
      };
    w.props.currType = [this] { return propWindowType; };
    w.props.reducePropNum = [this] { ++refunds; };
    ui().propWindowShown.Add([this](PropType type) { propWindowOpened.push_back(type); });
    ui().settingWindowShown.Add([this] { ++settingsOpened; });
    ui().legoWindowShown.Add([this] { ++collectionOpened; });
    StepFrames(1);
  }

  GameController& game() { return *game_; }
  GameWindow& window() { return *built_.window; }
  UIManager& ui() { return *built_.ui; }

  std::vector<PropType> used;  // prop actions called, in order
  bool takeProps = true;       // what the prop actions answer
  PropType propWindowType = PropType::FREE;
  int refunds = 0;
  std::vector<PropType> propWindowOpened;
  int settingsOpened = 0, collectionOpened = 0;

 private:
  GameController* game_ = nullptr;
  HudLayout::Built built_;
};
