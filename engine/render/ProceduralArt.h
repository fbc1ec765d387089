#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace engine {

// The game's pictures, drawn in code (shapes, and glyphs of the interface font); nothing is downloaded.
// Every function makes its picture once and hands out the same texture afterwards.
namespace ProceduralArt {

constexpr int kNumberPictureCount = 12;  // 2 … 4096
constexpr int kBallColorCount = 10;

// The number 2^(id + 1) in white bold digits with a dark outline, centred on a clear 256 × 256 picture.
// Absent (and an error in the log) for an id outside 0 … 11.
TexturePtr NumberPicture(int id);
// The ten ball colours, one per id % 10: distinct in hue and in brightness, so neighbours on the ladder
// stay apart also for weak colour vision.
const std::array<Color, kBallColorCount>& BallColors();
Color BallColor(int id);
// Ten "Standard" materials in the ball colours, with a gloss highlight (the game's colour table).
std::vector<MaterialPtr> MakeBallMaterials();

// Alpha along u, full near the projector and fading out towards its far plane.
TexturePtr FalloffTexture();
// Particle textures: a soft round dot, a four-pointed sparkle.
TexturePtr SoftDot();
TexturePtr Sparkle();
// Rounded dashes along u, repeating: the aiming guide.
TexturePtr GuideLine();

// Icons, 128 × 128: "universal", "bomb", "magnet", "shake" (the four props), "coin", "gear", and the ball
// shapes "shape_sphere", "shape_cube", "shape_brick", "shape_capsule", "shape_star". An unknown name gives
// null and an error in the log.
TexturePtr Icon(std::string_view name);
SpritePtr IconSprite(std::string_view name);
std::vector<std::string> IconNames();

// Interface sprites, white so an image's colour tints them, sliced at their corners.
SpritePtr RoundedRectSprite(int radius = 24);
SpritePtr SoftShadowSprite(int radius = 24, int blur = 18);
SpritePtr CircleSprite();
// A text picture (bold, centred, outlined), e.g. for banners.
TexturePtr TextPicture(const std::string& text, int width, int height, const Color& fill,
                       const Color& outline, float outlineWidth);

}  // namespace ProceduralArt
}  // namespace engine
