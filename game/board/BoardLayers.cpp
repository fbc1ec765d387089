/*
 * Gives the board's three layer numbers their names in the engine's layer table.
 */
#include "game/board/BoardLayers.h"

#include "engine/core/Layers.h"

void BoardLayers::Register() {
  engine::LayerMask::SetLayerName(kBall, "Ball");
  engine::LayerMask::SetLayerName(kPlatformAndFloor, "platformAndFloor");
  engine::LayerMask::SetLayerName(kGoal, "Goal");
}
