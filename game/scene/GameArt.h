#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

// The game's own pictures, painted in code with the engine's painter: the numbers, the ball colours and the
// icons. Each is made once and handed out the same afterwards.
namespace GameArt {

constexpr int kNumberPictureCount = 12;  // 2 … 4096
constexpr int kBallColorCount = 10;

// The number 2^(id + 1) in white bold digits with a dark outline, centred on a clear 256 × 256 picture.
// Absent (and an error in the log) for an id outside 0 … 11.
engine::TexturePtr NumberPicture(int id);
// The ten ball colours, one per id % 10: distinct in hue and in brightness, so neighbours on the ladder
// stay apart also for weak colour vision.
const std::array<engine::Color, kBallColorCount>& BallColors();
engine::Color BallColor(int id);
// Ten "Standard" materials in the ball colours, with a gloss highlight (the game's colour table).
std::vector<engine::MaterialPtr> MakeBallMaterials();

// Icons, 128 × 128: "universal", "bomb", "magnet", "shake" (the four props), "coin", "gear", and the ball
// shapes "shape_sphere", "shape_cube", "shape_brick", "shape_capsule", "shape_star". An unknown name gives
// null and an error in the log.
engine::TexturePtr Icon(std::string_view name);
engine::SpritePtr IconSprite(std::string_view name);
std::vector<std::string> IconNames();

}  // namespace GameArt
