#pragma once

class GameController;

namespace engine {
class Transform;
}

// The parts of the Main scene that make the board playable: the aiming guide, the goal and success models
// with their camera, the danger line and the game's panels.
namespace PlayScene {
// The guide starts at the launch point and looks along the launch direction.
void BuildAiming(engine::Transform& birth);
void BuildGoals(GameController& game);
void BuildPanels();
}  // namespace PlayScene
