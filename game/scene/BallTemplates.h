#pragma once
#include <string_view>

// The ball templates: one per selectable shape ("Ball", "Ball1", "Ball2"), the three prop balls ("FreeBall",
// "BombBall", "MagnetBall") and the coin ("CoinBall"), registered with the engine's template registry.
namespace BallTemplates {
inline constexpr int kShapeCount = 3;
void Register();
std::string_view ShapeTemplateName(int shapeId);
}  // namespace BallTemplates
