#pragma once

// The game's named layers.
namespace BoardLayers {
inline constexpr int kBall = 8;
inline constexpr int kPlatformAndFloor = 9;
inline constexpr int kGoal = 10;

// Names them "Ball", "platformAndFloor" and "Goal".
void Register();
}  // namespace BoardLayers
