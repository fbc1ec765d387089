#pragma once
#include <string_view>

// The ball templates: one per selectable shape ("Ball", "Ball1" … "Ball4": sphere, cube, brick, capsule,
// star), the three prop balls ("FreeBall", "BombBall", "MagnetBall") and the coin ("CoinBall"),
// registered with the engine's template registry.
namespace BallTemplates {
inline constexpr int kShapeCount = 5;
void Register();
std::string_view ShapeTemplateName(int shapeId);
// The icon of a shape (a ProceduralArt icon name).
std::string_view ShapeIconName(int shapeId);
}  // namespace BallTemplates
